#pragma once
// What the fuzz targets share: a scratch folder of the process's own for inputs that must be files, and the
// content folders of the build.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzz {

// Quiets the log (info lines off) and empties the kept errors, so that a long run does not grow. Call at the
// start of each input.
void BeginInput();

// This process's scratch folder, emptied: under $TMPDIR, made at the first call and removed at exit.
const std::filesystem::path& EmptyScratchDir();

// Writes the input as the file at `path`, making its folders.
void WriteInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size);

// The built content folder (scenes, templates, layers, font and audio) and the test fixtures' content folder.
std::filesystem::path BuiltContent();
std::filesystem::path FixtureContent();

}  // namespace fuzz
