#pragma once
// Writes a clip as mono 16-bit WAV or Ogg Vorbis. The file appears whole or not at all: it is written
// under a temporary name next to its place and then renamed.
#include <filesystem>
#include <string>

#include "Signal.h"

namespace synth {

// Songs ship as Ogg Vorbis (a tenth of the size). Effects stay WAV: they are small, and their sharp
// attacks right at the start would click through Vorbis's pre-echo.
enum class ClipFormat { Wav, OggVorbis };

// ".wav" or ".ogg".
const char* Extension(ClipFormat format);

// False with `error` naming the file and the cause when the file could not be written.
bool WriteClip(const std::filesystem::path& path, const Signal& signal, int sampleRate, ClipFormat format,
               std::string& error);

}  // namespace synth
