/*
 * Loads and saves a JSON document as one whole file. OpenJsonFile clears leftover temporary files,
 * reads, parses and passes the document to `accept`; a failed read, a parse error and a refusal by
 * `accept` all meet in one place that moves the file aside and logs why. JsonFileBytes makes the
 * text apart from the write, so an owner can hand it to another writer, while SaveJsonFile writes
 * it before returning.
 */
#include "engine/storage/JsonFile.h"

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine {

JsonFileOpen OpenJsonFile(const std::filesystem::path& path, std::string_view description,
                          const std::function<std::string(const nlohmann::json&)>& accept) {
  for (const std::filesystem::path& leftover : RemoveInterruptedWrites(path))
    LogWarning(std::string(description) + ": removed " + leftover.string() + ", left by a write that was cut short");
  FileReadResult read = ReadWholeFile(path);
  // Returns before the move below, as there is nothing to keep and nothing to report.
  if (read.status == FileReadResult::Status::Missing) return JsonFileOpen::Missing;

  std::string problem;
  if (read.status == FileReadResult::Status::Failed) {
    problem = "cannot be read (" + read.error + ")";
  } else {
    const std::optional<nlohmann::json> document = ParseJson(read.bytes, problem);
    if (document) {
      // A refusal text lands in the log right after the file's path, so it should read on from
      // there.
      problem = accept(*document);
      if (problem.empty()) return JsonFileOpen::Loaded;
    } else {
      problem = "is " + problem;
    }
  }

  std::string moveError;
  const std::filesystem::path aside = MoveFileAside(path, &moveError);
  // With description "stored settings", path a.json and a read error "Input/output error", the log
  // begins "stored settings file a.json cannot be read (Input/output error)".
  std::string message(description);
  message += " file " + path.string() + " " + problem;
  if (aside.empty()) {
    message += "; it could not be moved aside (" + moveError +
               "), so it is left untouched and changes are kept in memory only";
    LogError(message);
    // Locked tells the owner not to save: an atomic write would replace the damaged file, whose
    // bytes exist nowhere else.
    return JsonFileOpen::Locked;
  }
  message += "; kept it as " + aside.string() + " and started from defaults";
  LogError(message);
  return JsonFileOpen::KeptAside;
}

std::string JsonFileBytes(const nlohmann::json& document) {
  // Replace rather than throw on text that is not UTF-8 (keys come from code, not from players).
  std::string bytes = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  // dump ends without a line break, so one is added to make this a normal text file.
  bytes += '\n';
  return bytes;
}

bool SaveJsonFile(const std::filesystem::path& path, const nlohmann::json& document, std::string* error) {
  return WriteFileAtomically(path, JsonFileBytes(document), error);
}

std::string JsonTypeName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    // The library keeps signed and unsigned integers as separate types; both get one name, so 5
    // and -5 read alike in messages.
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a fractional number";
    case nlohmann::json::value_t::binary: return "binary data";
    case nlohmann::json::value_t::discarded: return "invalid";
  }
  return "unknown";
}

}  // namespace engine
