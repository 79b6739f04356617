/*
 * Gives the fuzz targets a clean start for an input: a quiet log and one folder of the process's
 * own, emptied on request. A folder that cannot be made or an input that cannot be written aborts,
 * so it counts as a crash and not as a passed input.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"

namespace fuzz {
namespace {

std::filesystem::path MakeScratchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tiltscape-fuzz-XXXXXX";
  // mkdtemp fills in the six X's in place, so it needs the string's own writable buffer.
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

// Removes the folder when the process ends normally (a crash leaves it for the input's post-mortem).
struct ScratchDir {
  std::filesystem::path path = MakeScratchDir();
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

void BeginInput() {
  engine::SetVerboseLog(false);
  engine::ClearLoggedErrors();
}

const std::filesystem::path& EmptyScratchDir() {
  static ScratchDir dir;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path)) std::filesystem::remove_all(entry.path());
  return dir.path;
}

void WriteInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) std::abort();
}

std::filesystem::path BuiltContent() { return TILTSCAPE_CONTENT_DIR; }
std::filesystem::path FixtureContent() { return TILTSCAPE_FIXTURE_CONTENT_DIR; }

}  // namespace fuzz
