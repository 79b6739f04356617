#pragma once
// Writes a clip as 16-bit PCM mono WAV. The file appears whole or not at all: it is written under a
// temporary name next to its place and then renamed.
#include <filesystem>
#include <string>

#include "Signal.h"

namespace synth {

// False with `error` naming the file and the cause when the file could not be written.
bool WriteWav(const std::filesystem::path& path, const Signal& signal, int sampleRate, std::string& error);

}  // namespace synth
