#pragma once
// Whole-file reads and crash-safe whole-file writes. A reader of the target path sees either the old
// contents or the new ones, never a mixture, whatever moment the process or the machine stops.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct FileReadResult {
  enum class Status { Ok, Missing, Failed };
  Status status = Status::Failed;
  std::string bytes;  // the whole file when Ok
  std::string error;  // what went wrong when Failed (the OS's reason)
};

// Reads the whole file. A file that does not exist is Missing, not Failed.
FileReadResult ReadWholeFile(const std::filesystem::path& path);

// Replaces the file with `bytes`: writes a new temporary file in the same folder, flushes it to the
// device, renames it over the target and flushes the folder. On failure the target is untouched, the
// temporary file is removed, false is returned and `error` (if given) says why.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);

// Removes the temporary files that writes of `path` stopped midway (a killed process, a power cut) left
// beside it, and returns their names. Only this path's own temporary names are touched, only regular
// files, and only those of a writer that is gone: a process that no longer runs, or this one while it
// has no write in flight. Called when a store opens its file.
std::vector<std::filesystem::path> RemoveInterruptedWrites(const std::filesystem::path& path);

// Moves a file out of the way under "<name>.damaged-N" with the lowest N that names nothing yet; never
// replaces an existing file, and keeps the bytes as they were. Returns the new path, or an empty path
// (with `error` set) when the file could not be moved.
std::filesystem::path MoveFileAside(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace engine
