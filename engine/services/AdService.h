#pragma once
// A video-ad service: banners and full-screen rewarded videos, each shown by placement id.
//
// Every call returns at once; listener callbacks and show outcomes are queued and delivered from
// Pump(), which the engine calls once per frame on the main thread, never inside the call itself.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

enum class AdShowResult { Failed, Skipped, Finished };
enum class BannerPosition { BottomCenter, TopCenter };

// Receives the service's notices; any member may be left empty.
struct AdListener {
  std::function<void(std::string_view placementId)> ready;
  std::function<void(std::string_view message)> error;
  std::function<void(std::string_view placementId)> started;
  std::function<void(std::string_view placementId, AdShowResult result)> finished;
};

class AdService {
 public:
  using ListenerId = int;
  using ShowCallback = std::function<void(AdShowResult result)>;

  virtual ~AdService() = default;

  // Starts the service with the game's registration id. Placements begin loading now.
  virtual void Initialise(std::string_view gameId, bool testMode) = 0;
  virtual bool IsInitialised() const = 0;
  // Whether the placement has content loaded and can be shown now.
  virtual bool IsReady(std::string_view placementId) const = 0;

  virtual void SetBannerPosition(BannerPosition position) = 0;
  // Shows the banner placement (it stays up across scenes until hidden); fails with an error notice
  // when the placement is not ready.
  virtual void ShowBanner(std::string_view placementId) = 0;
  virtual void HideBanner() = 0;

  // Listeners hear about every placement. Removing one, even from inside its own callback, stops
  // all further calls to it.
  virtual ListenerId AddListener(AdListener listener) = 0;
  virtual void RemoveListener(ListenerId id) = 0;

  // Shows a full-screen video placement. Listeners get started and then finished; `done` (may be
  // empty) gets the same outcome. A placement that is not ready finishes at once as Failed.
  virtual void Show(std::string_view placementId, ShowCallback done) = 0;

  // Delivers the notices queued since the last call. The engine calls it once per frame.
  virtual void Pump() = 0;

  // State for the run's report: {"bannerShown", "videosShown", "videosWatched", "videosClosedEarly"}.
  virtual nlohmann::json ReportState() const = 0;
};

}  // namespace engine
