// The service pump keeps the local ad service going on real time, whatever the game does with its time scale.
#include "engine/services/ServicePump.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Engine.h"
#include "engine/services/LocalAdService.h"

namespace engine {
namespace {

// The frame counts match the placement's times: 60 frames of 1/60 second cover the 1.0 second
// load, and 120 more cover the 2.0 seconds of play. With a time scale of 0, scaled time would
// stand still and the video would never become ready.
TEST(ServicePump, TheLocalAdServiceLoadsAndPlaysWhileTheGameIsPaused) {
  SetVerboseLog(false);
  LocalAdServiceConfig config;
  config.placements["Video"] = LocalAdPlacement{AdFormat::Video, 1.0, 2.0, 0.0};
  // Declared before the engine, which holds plain pointers to it, so that it is destroyed after
  // the engine.
  LocalAdService ads(config);
  Engine engine;
  engine.Provide<AdService>(&ads);
  engine.Provide<LocalAdService>(&ads);
  engine.AddSystem(std::make_unique<ServicePump>());
  engine.StartEmptyScene("Paused");
  engine.SetTimeScale(0.0f);
  std::vector<AdShowResult> outcomes;
  ads.AddListener(AdListener{{}, {}, {}, [&](std::string_view, AdShowResult r) { outcomes.push_back(r); }});

  ads.Initialise("1234567", false);
  for (int i = 0; i < 60; ++i) engine.RunFrame(1.0f / 60.0f);
  ASSERT_TRUE(ads.IsReady("Video")) << "loaded on unscaled time";
  ads.Show("Video", {});
  for (int i = 0; i < 120; ++i) engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(outcomes, std::vector<AdShowResult>{AdShowResult::Finished}) << "played and reported in the same frame";
}

}  // namespace
}  // namespace engine
