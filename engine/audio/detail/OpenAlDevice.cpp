#include "engine/audio/detail/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/efx.h>
#endif

#include <cassert>

namespace engine::detail {
namespace {
// Only one context can be current per process; a second system would steal it from the first.
bool g_deviceInUse = false;

ALCdevice* Device(void* handle) { return static_cast<ALCdevice*>(handle); }
ALCcontext* Context(void* handle) { return static_cast<ALCcontext*>(handle); }
}  // namespace

OpenAlDevice::~OpenAlDevice() {
  if (!_device) return;
  if (!_allSources.empty()) alDeleteSources(static_cast<ALsizei>(_allSources.size()), _allSources.data());
  alcMakeContextCurrent(nullptr);
  if (_context) alcDestroyContext(Context(_context));
  alcCloseDevice(Device(_device));
  g_deviceInUse = false;
}

bool OpenAlDevice::Open(std::string& reason) {
  assert(!_device && "device already open");
  if (g_deviceInUse) {
    reason = "another audio system holds the device";
    return false;
  }
  _device = alcOpenDevice(nullptr);
  if (!_device) {
    reason = "the default OpenAL device does not open";
    return false;
  }
#ifdef __EMSCRIPTEN__
  // The browser's OpenAL has no effects, so no sends to turn off (and it refuses the attribute).
  const ALCint attributes[] = {0};
#else
  // No effect sends: the game uses no environmental effects, and each send makes every one of the
  // library's 256 voices larger (0.75 MB for its default of two).
  const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
#endif
  _context = alcCreateContext(Device(_device), attributes);
  if (!_context || !alcMakeContextCurrent(Context(_context))) {
    reason = "no OpenAL context on the default device";
    if (_context) alcDestroyContext(Context(_context));
    _context = nullptr;
    alcCloseDevice(Device(_device));
    _device = nullptr;
    return false;
  }
  g_deviceInUse = true;
  // The plain device specifier names the library; the "all devices" one names the actual output.
  const ALCchar* name = nullptr;
  if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT")) {
    name = alcGetString(Device(_device), ALC_ALL_DEVICES_SPECIFIER);
  }
  if (!name || !*name) name = alcGetString(Device(_device), ALC_DEVICE_SPECIFIER);
  _name = name ? name : "unnamed";
  alGetError();
  return true;
}

unsigned OpenAlDevice::AcquireSource() {
  assert(_device && "device not open");
  ALuint source = 0;
  if (!_freeSources.empty()) {
    source = _freeSources.back();
    _freeSources.pop_back();
  } else {
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    _allSources.push_back(source);
  }
  // Sounds are not placed in space: relative to the listener, at its position, no distance fall-off.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  return source;
}

void OpenAlDevice::ReleaseSource(unsigned source) {
  if (!source) return;
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
  alSourcei(source, AL_LOOPING, AL_FALSE);
  alSourcef(source, AL_GAIN, 1.0f);
  alSourcef(source, AL_PITCH, 1.0f);
  _freeSources.push_back(source);
}

unsigned OpenAlDevice::CreateBuffer(const std::vector<int16_t>& samples, int channels, int sampleRate,
                                    std::string& reason) {
  assert(_device && "device not open");
  assert((channels == 1 || channels == 2) && "mono or stereo only");
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) {
    reason = "no device buffer left";
    return 0;
  }
  alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(int16_t)), sampleRate);
  if (ALenum error = alGetError(); error != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    const ALchar* text = alGetString(error);
    reason = std::string("device refused the samples: ") + (text ? text : "unknown error");
    return 0;
  }
  return buffer;
}

void OpenAlDevice::DeleteBuffer(unsigned buffer) {
  if (buffer) alDeleteBuffers(1, &buffer);
}

void OpenAlDevice::SetListenerGain(float gain) { alListenerf(AL_GAIN, gain); }

}  // namespace engine::detail
