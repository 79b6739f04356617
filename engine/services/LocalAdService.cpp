/*
 * Keeps a loading clock per configured placement and at most one playing video, all moved on by
 * Update. Requests are checked against the configuration and those clocks, and change the state at
 * once. What listeners and show callbacks hear about it is posted to _queue and reaches them when
 * Pump delivers. Initialise has to come first: until then no placement is ready and Update does
 * nothing.
 */
#include "engine/services/LocalAdService.h"

#include "engine/core/Log.h"

namespace engine {
namespace {
// Sums of frame times drift by a few ulps; 180 frames of 1/60 s must count as 3 s.
constexpr double kTimeSlack = 1e-6;
}  // namespace

LocalAdService::LocalAdService(LocalAdServiceConfig config) : _config(std::move(config)) {}

void LocalAdService::Initialise(std::string_view gameId, bool testMode) {
  // A second call must not restart the loading clocks or announce placements again.
  if (_initialised) return;
  _initialised = true;
  LogInfo("Ad service: local house ads for game " + std::string(gameId) + (testMode ? " (test mode)" : ""));
  for (const auto& [id, placement] : _config.placements) {
    (void)placement;
    _loading[id] = Loading{};
  }
  Update(0.0);  // placements without a delay are ready at once
}

// Ready means loaded for at least readyDelay, within kTimeSlack. An unknown id is simply not
// ready.
bool LocalAdService::IsReady(std::string_view placementId) const {
  if (!_initialised) return false;
  auto placement = _config.placements.find(placementId);
  auto loading = _loading.find(placementId);
  if (placement == _config.placements.end() || loading == _loading.end()) return false;
  // Show has already reset this placement's clock, and with a readyDelay of 0 a fresh clock would
  // pass the test below while the video still plays.
  if (_playing && _videoPlacement == placementId) return false;
  return loading->second.loadedFor + kTimeSlack >= placement->second.readyDelay;
}

void LocalAdService::ShowBanner(std::string_view placementId) {
  auto placement = _config.placements.find(placementId);
  if (placement == _config.placements.end() || placement->second.format != AdFormat::Banner) {
    const std::string message = "\"" + std::string(placementId) + "\" is not a banner placement";
    // The lambda owns a copy of the message because it runs after this call has returned.
    NotifyListeners([message](const AdListener& l) { if (l.error) l.error(message); });
    return;
  }
  if (!IsReady(placementId)) {
    const std::string message = "banner \"" + std::string(placementId) + "\" is not ready";
    NotifyListeners([message](const AdListener& l) { if (l.error) l.error(message); });
    return;
  }
  // Replaces a banner that is already up. Its loading clock is left alone, so it can be hidden and
  // shown again without another wait.
  _banner.showing = true;
  _banner.placementId = std::string(placementId);
}

void LocalAdService::HideBanner() {
  _banner.showing = false;
  _banner.placementId.clear();
}

AdService::ListenerId LocalAdService::AddListener(AdListener listener) {
  const ListenerId id = _nextListener++;
  _listeners.emplace(id, std::move(listener));
  return id;
}

// Notices look listeners up when delivered, so this also cuts off those already queued. An unknown
// id does nothing.
void LocalAdService::RemoveListener(ListenerId id) { _listeners.erase(id); }

// Each refusal goes through Fail, so the caller gets an outcome either way. Calling before
// Initialise ends up in the not-ready branch.
void LocalAdService::Show(std::string_view placementId, ShowCallback done) {
  auto placement = _config.placements.find(placementId);
  if (placement == _config.placements.end() || placement->second.format != AdFormat::Video) {
    return Fail(placementId, "\"" + std::string(placementId) + "\" is not a video placement", std::move(done));
  }
  // Tested before IsReady, which is also false for the playing placement, so the message names the
  // real reason.
  if (_playing) {
    return Fail(placementId, "a video is already playing", std::move(done));
  }
  if (!IsReady(placementId)) {
    return Fail(placementId, "video \"" + std::string(placementId) + "\" is not ready", std::move(done));
  }
  _playing = true;
  _videoPlacement = placement->first;
  _videoElapsed = 0.0;
  _videoDone = std::move(done);
  ++_videosShown;
  // The next video of this placement starts loading once this one has ended.
  _loading[placement->first] = Loading{};
  const std::string id = placement->first;
  NotifyListeners([id](const AdListener& l) { if (l.started) l.started(id); });
}

void LocalAdService::Update(double dt) {
  if (!_initialised) return;
  for (auto& [id, loading] : _loading) {
    // The playing placement's clock stands still while the others keep loading. Playback is
    // advanced after this loop, so the placement of a video that ends in this call gains its first
    // loading time in the next Update.
    if (_playing && _videoPlacement == id) continue;
    loading.loadedFor += dt;
    // The announced flag limits the ready notice to one per load; Show clears it by resetting the
    // entry.
    if (!loading.announced && IsReady(id)) {
      loading.announced = true;
      const std::string placementId = id;
      NotifyListeners([placementId](const AdListener& l) { if (l.ready) l.ready(placementId); });
    }
  }
  if (_playing) {
    _videoElapsed += dt;
    // The lookup cannot miss, since Show took _videoPlacement from a key of this map.
    if (_videoElapsed + kTimeSlack >= _config.placements.find(_videoPlacement)->second.duration) {
      EndVideo(AdShowResult::Finished);
    }
  }
}

bool LocalAdService::Skip() {
  // A video that Update has already finished is no longer playing, so it cannot end a second time
  // as Skipped.
  if (!_playing || !Video().canSkip) return false;
  EndVideo(AdShowResult::Skipped);
  return true;
}

LocalAdService::VideoState LocalAdService::Video() const {
  VideoState state;
  if (!_playing) return state;
  const LocalAdPlacement& placement = _config.placements.find(_videoPlacement)->second;
  state.showing = true;
  state.placementId = _videoPlacement;
  state.elapsed = _videoElapsed;
  state.duration = placement.duration;
  state.canSkip = _videoElapsed + kTimeSlack >= placement.skippableAfter;
  return state;
}

const LocalAdPlacement* LocalAdService::Placement(std::string_view placementId) const {
  auto placement = _config.placements.find(placementId);
  return placement == _config.placements.end() ? nullptr : &placement->second;
}

// A video still playing counts as shown but not yet as watched or closed early; refused shows are
// not counted.
nlohmann::json LocalAdService::ReportState() const {
  return {{"bannerShown", _banner.showing},
          {"videosShown", _videosShown},
          {"videosWatched", _videosWatched},
          {"videosClosedEarly", _videosClosedEarly}};
}

// Shared end of a video for Update and Skip. Listeners are posted before the show's own callback.
void LocalAdService::EndVideo(AdShowResult result) {
  _playing = false;
  if (result == AdShowResult::Finished) ++_videosWatched;
  if (result == AdShowResult::Skipped) ++_videosClosedEarly;
  const std::string id = _videoPlacement;
  NotifyListeners([id, result](const AdListener& l) { if (l.finished) l.finished(id, result); });
  if (_videoDone) _queue.Post([done = std::move(_videoDone), result] { done(result); });
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  _videoDone = nullptr;
}

// The listener list is read at delivery, so one added after the event but before Pump still hears
// it. Ids are gathered first because callbacks may add or remove listeners while the loop runs.
void LocalAdService::NotifyListeners(std::function<void(const AdListener&)> call) {
  _queue.Post([this, call = std::move(call)] {
    std::vector<ListenerId> ids;
    for (const auto& [id, listener] : _listeners) ids.push_back(id);
    for (ListenerId id : ids) {
      auto it = _listeners.find(id);
      if (it == _listeners.end()) continue;  // removed by an earlier callback of this notice
      const AdListener listener = it->second;  // the callback may remove itself
      call(listener);
    }
  });
}

// Posts the error, then finished as Failed, then the callback; no started notice goes out.
void LocalAdService::Fail(std::string_view placementId, const std::string& message, ShowCallback done) {
  LogWarning("Ad service: cannot show: " + message);
  const std::string id(placementId);
  NotifyListeners([message](const AdListener& l) { if (l.error) l.error(message); });
  NotifyListeners([id](const AdListener& l) { if (l.finished) l.finished(id, AdShowResult::Failed); });
  if (done) _queue.Post([done = std::move(done)] { done(AdShowResult::Failed); });
}

}  // namespace engine
