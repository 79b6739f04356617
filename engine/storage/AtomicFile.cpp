#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>

namespace engine {
namespace {

std::string Reason(int err) { return std::strerror(err); }

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

// Flushes a folder so that a rename or link inside it survives a power cut. Some file systems refuse
// to open or sync folders; the data itself is already on the device then, so that is not an error.
void SyncFolder(const std::filesystem::path& folder) {
  const std::string name = folder.empty() ? std::string(".") : folder.string();
  int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool WriteAll(int fd, std::string_view bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// Temporary files are "<target name>.tmp-<process id>-<counter>": a name no other writer (thread or
// process) uses at the same time, and one that says which process made it.
constexpr std::string_view kTemporaryInfix = ".tmp-";

std::atomic<unsigned> writesStarted{0};
std::atomic<int> writesInFlight{0};

std::filesystem::path TemporaryPathFor(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  name += kTemporaryInfix;
  name += std::to_string(::getpid()) + "-" + std::to_string(writesStarted.fetch_add(1));
  return path.parent_path() / name;
}

// Digits only, no sign or spaces.
bool ReadDigits(std::string_view text, unsigned long& value) {
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, value);
  return problem == std::errc() && stop == end;
}

// The process id in a temporary name of `target`, or 0 when `name` is not one.
pid_t WriterOfTemporary(std::string_view name, std::string_view target) {
  if (!name.starts_with(target) || !name.substr(target.size()).starts_with(kTemporaryInfix)) return 0;
  const std::string_view rest = name.substr(target.size() + kTemporaryInfix.size());
  const std::size_t dash = rest.find('-');
  unsigned long pid = 0, counter = 0;
  if (dash == std::string_view::npos || !ReadDigits(rest.substr(0, dash), pid) ||
      !ReadDigits(rest.substr(dash + 1), counter)) {
    return 0;
  }
  return pid <= static_cast<unsigned long>(std::numeric_limits<pid_t>::max()) ? static_cast<pid_t>(pid) : 0;
}

bool WriterIsGone(pid_t pid) {
  if (pid == ::getpid()) return writesInFlight.load() == 0;
  // EPERM: the process exists but belongs to someone else.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Counts a write as in flight from the moment its temporary file may exist until it is gone.
struct InFlight {
  InFlight() { writesInFlight.fetch_add(1); }
  ~InFlight() { writesInFlight.fetch_sub(1); }
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
};

}  // namespace

FileReadResult ReadWholeFile(const std::filesystem::path& path) {
  FileReadResult result;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      result.status = FileReadResult::Status::Missing;
    } else {
      result.error = Reason(errno);
    }
    return result;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    result.error = "not a regular file";
    ::close(fd);
    return result;
  }
  char buffer[16384];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.error = Reason(errno);
      result.bytes.clear();
      ::close(fd);
      return result;
    }
    if (got == 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  result.status = FileReadResult::Status::Ok;
  return result;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  const InFlight inFlight;
  const std::filesystem::path temporary = TemporaryPathFor(path);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, "cannot create " + temporary.string() + ": " + Reason(errno));
    return false;
  }
  auto fail = [&](const char* step) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    SetError(error, std::string(step) + " " + temporary.string() + ": " + Reason(err));
    return false;
  };
  if (!WriteAll(fd, bytes)) return fail("cannot write");
  if (::fsync(fd) != 0) return fail("cannot flush");
  const int closing = fd;
  fd = -1;
  if (::close(closing) != 0) return fail("cannot close");
  if (::rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot rename over the target");
  SyncFolder(path.parent_path());
#ifdef __EMSCRIPTEN__
  // In a page the data folder is browser storage (browser/pre.js): the write goes through to it now.
  EM_ASM({ Module.saveData(); });
#endif
  return true;
}

std::vector<std::filesystem::path> RemoveInterruptedWrites(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> removed;
  const std::string target = path.filename().string();
  const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& candidate = it->path();
    const pid_t writer = WriterOfTemporary(candidate.filename().string(), target);
    if (writer == 0 || !WriterIsGone(writer)) continue;
    struct stat info {};
    if (::lstat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(candidate.c_str()) == 0) removed.push_back(candidate);
  }
  if (!removed.empty()) SyncFolder(folder);
  return removed;
}

std::filesystem::path MoveFileAside(const std::filesystem::path& path, std::string* error) {
  constexpr int kMaxTries = 10000;
  for (int n = 1; n <= kMaxTries; ++n) {
    std::filesystem::path aside = path;
    aside += ".damaged-" + std::to_string(n);
    // A hard link fails when the new name exists, so nothing is ever replaced; the unlink then
    // frees the original name. File systems without hard links get an exists-check and a rename.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      if (::unlink(path.c_str()) != 0) {
        const int err = errno;
        ::unlink(aside.c_str());
        SetError(error, "cannot remove " + path.string() + ": " + Reason(err));
        return {};
      }
      SyncFolder(path.parent_path());
      return aside;
    }
    if (errno == EEXIST) continue;
    if (errno == ENOENT) {
      SetError(error, path.string() + " does not exist");
      return {};
    }
    struct stat info {};
    if (::lstat(aside.c_str(), &info) == 0) continue;
    if (::rename(path.c_str(), aside.c_str()) == 0) {
      SyncFolder(path.parent_path());
      return aside;
    }
    SetError(error, "cannot move " + path.string() + " to " + aside.string() + ": " + Reason(errno));
    return {};
  }
  SetError(error, "no free name to move " + path.string() + " aside");
  return {};
}

}  // namespace engine
