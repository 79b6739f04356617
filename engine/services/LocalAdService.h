#pragma once
// An ad service that works without a network: a house banner and a short house "clip" per video
// placement. Placements load for a configurable time after Initialise (and again after each video),
// a video plays for its duration and finishes, or is skipped once skipping is allowed. Time advances
// only through Update, so runs are deterministic. Drawing is left to the UI (LocalAdView), which reads
// Banner() and Video() each frame and calls Skip() from its close button.
//
// The app provides one instance twice: as AdService (the game's calls) and as LocalAdService (the service
// pump advances it on unscaled time; the view draws it).
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/services/AdService.h"
#include "engine/services/detail/CallbackQueue.h"

namespace engine {

enum class AdFormat { Banner, Video };

struct LocalAdPlacement {
  AdFormat format = AdFormat::Video;
  double readyDelay = 0.0;      // seconds of loading before the placement is ready
  double duration = 5.0;        // seconds a video plays before it finishes
  double skippableAfter = 0.0;  // seconds into a video from which Skip() is allowed
  // What the house ad shows: the advertised name and one line about it.
  std::string title;
  std::string message;
};

struct LocalAdServiceConfig {
  std::map<std::string, LocalAdPlacement, std::less<>> placements;
};

class LocalAdService final : public AdService {
 public:
  explicit LocalAdService(LocalAdServiceConfig config);
  LocalAdService(const LocalAdService&) = delete;
  LocalAdService& operator=(const LocalAdService&) = delete;

  void Initialise(std::string_view gameId, bool testMode) override;
  bool IsInitialised() const override { return _initialised; }
  bool IsReady(std::string_view placementId) const override;
  void SetBannerPosition(BannerPosition position) override { _banner.position = position; }
  void ShowBanner(std::string_view placementId) override;
  void HideBanner() override;
  ListenerId AddListener(AdListener listener) override;
  void RemoveListener(ListenerId id) override;
  void Show(std::string_view placementId, ShowCallback done) override;
  void Pump() override { _queue.Deliver(); }
  nlohmann::json ReportState() const override;

  // Advances loading and playback. Pass the unscaled frame time: a paused game still plays videos.
  void Update(double dt);
  // Ends the playing video as Skipped when skipping is allowed yet; returns whether it did.
  bool Skip();

  struct BannerState {
    bool showing = false;
    std::string placementId;
    BannerPosition position = BannerPosition::BottomCenter;
  };
  struct VideoState {
    bool showing = false;
    std::string placementId;
    double elapsed = 0.0;
    double duration = 0.0;
    bool canSkip = false;
  };
  const BannerState& Banner() const { return _banner; }
  VideoState Video() const;
  // The configured placement, or null.
  const LocalAdPlacement* Placement(std::string_view placementId) const;

 private:
  struct Loading {
    double loadedFor = 0.0;
    bool announced = false;  // listeners were told it is ready
  };

  void EndVideo(AdShowResult result);
  void NotifyListeners(std::function<void(const AdListener&)> call);
  void Fail(std::string_view placementId, const std::string& message, ShowCallback done);

  LocalAdServiceConfig _config;
  bool _initialised = false;
  std::map<std::string, Loading, std::less<>> _loading;
  std::map<ListenerId, AdListener> _listeners;
  ListenerId _nextListener = 1;
  BannerState _banner;
  bool _playing = false;
  std::string _videoPlacement;
  double _videoElapsed = 0.0;
  ShowCallback _videoDone;
  int _videosShown = 0;
  int _videosWatched = 0;
  int _videosClosedEarly = 0;
  detail::CallbackQueue _queue;
};

}  // namespace engine
