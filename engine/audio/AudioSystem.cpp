/*
 * Loads clips by resource path, hands out voices and moves them on each frame, with an OpenAL
 * device or silently. Load reads only a clip's header and caches the result, failures included;
 * when a voice takes the clip, DeviceBuffer decodes it or marks it as streamed. Callers own the
 * voices, while _sources keeps raw pointers that CreateSource adds and a voice's destructor
 * removes through Forget. Voices that outlive the system are detached by its destructor.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/assets/ContentFile.h"
#include "engine/audio/detail/ClipFile.h"
#include "engine/audio/detail/OpenAlDevice.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

namespace engine {
namespace {
// The built-in clips ship as Ogg; WAV stays readable for mods and tests. Within one folder the Ogg wins.
const std::vector<std::string> kExtensions = {".ogg", ".wav"};
}  // namespace

AudioSystem::AudioSystem(AudioSystemOptions options) : _options(std::move(options)) {
  std::string reason = "silent mode requested";
  if (!_options.silent) {
    auto device = std::make_unique<detail::OpenAlDevice>();
    // The device is kept only if it opened, so a null _device means the silent backend in all
    // later checks.
    if (device->Open(reason)) _device = std::move(device);
  }
  if (_device) {
    _backendName = _device->Name();
    LogInfo("audio: OpenAL device '" + _backendName + "'");
  } else {
    _backendName = "silent";
    std::string line = "audio: no device (" + reason + "), using the silent backend";
    if (_options.silent) {
      LogInfo(line);
    } else {
      LogWarning(line);
    }
  }
}

AudioSystem::~AudioSystem() {
  for (AudioSource* source : _sources) {
    // Read first because Detach sets it to 0. Detach still queries the source for its state and
    // position, so the release comes last.
    unsigned deviceSource = source->_deviceSource;
    source->Detach();
    if (_device) _device->ReleaseSource(deviceSource);
  }
  // OpenAL refuses to delete a buffer that is attached to a source, so the voices are let go
  // before the buffers.
  for (auto& [path, clip] : _clips) {
    // Only DeviceBuffer sets a buffer, and only with a device, so _device is not null past this
    // check.
    if (!clip || !clip->_deviceBuffer) continue;
    _device->DeleteBuffer(clip->_deviceBuffer);
    // Others may still hold the clip through its shared_ptr; 0 tells them that it has no device
    // data any more.
    clip->_deviceBuffer = 0;
  }
}

AudioClipRef AudioSystem::Load(std::string_view resourcePath) {
  if (auto found = _clips.find(resourcePath); found != _clips.end()) return found->second;
  std::string path(resourcePath);
  // Adds a null entry before any check, so a path that fails below is found in the cache next time
  // and is not reported again.
  AudioClipRef& entry = _clips[path];
  if (const std::string fault = ResourcePathFault(path); !fault.empty()) {
    LogError("audio: '" + path + "' is not a resource path: " + fault);
    return entry;
  }
  if (_options.contentRoots.empty()) {
    // A system set up without content (tests of code that merely plays sounds): nothing can be found,
    // so say it once instead of reporting every clip.
    if (!_warnedNoContent) {
      _warnedNoContent = true;
      LogWarning("audio: no content folders; every clip plays silently");
    }
    return entry;
  }
  // The first file found is the clip; a broken override is reported, not skipped.
  const ContentFile file = FindContentFile(_options.contentRoots, path, kExtensions);
  if (file.found()) {
    entry = LoadFile(path, file.file);
  } else if (!file.fault.empty()) {
    LogError("audio: clip '" + path + "': " + file.fault);
  } else {
    LogError("audio: clip '" + path + "' not found (no .ogg or .wav under " + DescribeFolders(_options.contentRoots) +
             ")");
  }
  return entry;
}

AudioClipRef AudioSystem::LoadFile(const std::string& resourcePath, const std::filesystem::path& file) {
  // Only the header now: the samples are decoded when a voice first takes the clip (DeviceBuffer).
  detail::ClipFileData data;
  if (const std::string problem = detail::ReadClipFile(file, false, data); !problem.empty()) {
    LogError("audio: clip '" + resourcePath + "' cannot be read from " + file.string() + ": " + problem);
    return nullptr;
  }
  return std::make_shared<AudioClip>(resourcePath, file, data.frames, data.sampleRate, data.channels);
}

unsigned AudioSystem::DeviceBuffer(const AudioClip& clip) {
  // Decoding is tried once per clip: later calls get the buffer, or 0 if the clip is streamed or
  // failed.
  if (!_device || clip._decodeTried) return clip._deviceBuffer;
  // Clips made directly (not loaded here) have no file to decode and stay silent.
  const auto own = _clips.find(clip.ResourcePath());
  // Compares the address as well as the path, since a clip made directly may carry the same path
  // as a loaded one.
  if (own == _clips.end() || own->second.get() != &clip) return 0;
  clip._decodeTried = true;
  // The limit itself is still decoded whole: with a limit of 10, a 10 s clip gets a buffer and a
  // 10.5 s clip is streamed.
  if (clip.LengthSeconds() > _options.streamAboveSeconds) {
    clip._streamed = true;
    return 0;
  }
  detail::ClipFileData data;
  std::string problem = detail::ReadClipFile(clip.File(), true, data);
  // Clip length and the silent clock rest on the counts read from the header, so a file that no
  // longer matches them is refused.
  if (problem.empty() && (data.frames != clip.Frames() || data.channels != clip.Channels()))
    problem = "it changed since it was loaded";
  if (problem.empty()) clip._deviceBuffer = _device->CreateBuffer(data.samples, data.channels, data.sampleRate, problem);
  if (!problem.empty())
    LogError("audio: clip '" + clip.ResourcePath() + "' cannot be decoded from " + clip.File().string() + ": " +
             problem + "; it plays silently");
  return clip._deviceBuffer;
}

void AudioSystem::ReportStreamFault(const AudioClip& clip, const std::string& problem) {
  // Several voices may stream one clip. The first fault clears the flag and is logged; faults from
  // the others end here.
  if (!clip._streamed) return;
  clip._streamed = false;
  LogError("audio: clip '" + clip.ResourcePath() + "' cannot be streamed from " + clip.File().string() + ": " +
           problem + "; it plays silently");
}

std::unique_ptr<AudioSource> AudioSystem::CreateSource() {
  unsigned deviceSource = 0;
  if (_device) {
    deviceSource = _device->AcquireSource();
    // Running out of sources is no failure: the voice is made with source 0 and keeps time
    // silently.
    if (!deviceSource && !_warnedNoDeviceSource) {
      _warnedNoDeviceSource = true;
      LogWarning("audio: the device has no voices left; further voices play silently");
    }
  }
  // The constructor is private and open to this class as a friend; std::make_unique could not call
  // it.
  std::unique_ptr<AudioSource> source(new AudioSource(this, deviceSource));
  _sources.push_back(source.get());
  return source;
}

// Runs from a voice's destructor and erases from _sources, so no voice may be destroyed while
// Update walks that list.
void AudioSystem::Forget(AudioSource* source, unsigned deviceSource) {
  auto found = std::find(_sources.begin(), _sources.end(), source);
  assert(found != _sources.end() && "voice not made by this system");
  _sources.erase(found);
  if (_device) _device->ReleaseSource(deviceSource);
}

void AudioSystem::Update(float unscaledDt) {
  assert(unscaledDt >= 0.0f && "frame time must not be negative");
  for (AudioSource* source : _sources) source->Advance(unscaledDt);
}

void AudioSystem::SetMasterGain(float gain) {
  assert(!std::isnan(gain) && "gain is NaN");
  _masterGain = std::clamp(gain, 0.0f, 1.0f);
  // Set on the listener, so it scales device voices on top of their own volume: master 0.5 and
  // volume 0.5 give a gain of 0.25.
  if (_device) _device->SetListenerGain(_masterGain);
}

}  // namespace engine
