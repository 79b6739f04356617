#include "engine/storage/JsonFile.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine {
namespace {

// Finds where a document stops being JSON without throwing (the web build has no exceptions).
struct SyntaxErrorFinder {
  std::string message;
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(nlohmann::json::number_integer_t) { return true; }
  bool number_unsigned(nlohmann::json::number_unsigned_t) { return true; }
  bool number_float(nlohmann::json::number_float_t, const std::string&) { return true; }
  bool string(std::string&) { return true; }
  bool binary(nlohmann::json::binary_t&) { return true; }
  bool start_object(std::size_t) { return true; }
  bool key(std::string&) { return true; }
  bool end_object() { return true; }
  bool start_array(std::size_t) { return true; }
  bool end_array() { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." without the tag.
    std::string what = ex.what();
    const std::size_t tagEnd = what.find("] ");
    message = tagEnd == std::string::npos ? what : what.substr(tagEnd + 2);
    return false;
  }
};

std::string SyntaxError(const std::string& bytes) {
  SyntaxErrorFinder finder;
  nlohmann::json::sax_parse(bytes, &finder);
  return finder.message.empty() ? std::string("not valid JSON") : finder.message;
}

}  // namespace

JsonFileOpen OpenJsonFile(const std::filesystem::path& path, std::string_view description,
                          const std::function<std::string(const nlohmann::json&)>& accept) {
  for (const std::filesystem::path& leftover : RemoveInterruptedWrites(path))
    LogWarning(std::string(description) + ": removed " + leftover.string() + ", left by a write that was cut short");
  FileReadResult read = ReadWholeFile(path);
  if (read.status == FileReadResult::Status::Missing) return JsonFileOpen::Missing;

  std::string problem;
  if (read.status == FileReadResult::Status::Failed) {
    problem = "cannot be read (" + read.error + ")";
  } else {
    nlohmann::json document = nlohmann::json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
      problem = "is not valid JSON: " + SyntaxError(read.bytes);
    } else {
      problem = accept(document);
      if (problem.empty()) return JsonFileOpen::Loaded;
    }
  }

  std::string moveError;
  const std::filesystem::path aside = MoveFileAside(path, &moveError);
  std::string message(description);
  message += " file " + path.string() + " " + problem;
  if (aside.empty()) {
    message += "; it could not be moved aside (" + moveError +
               "), so it is left untouched and changes are kept in memory only";
    LogError(message);
    return JsonFileOpen::Locked;
  }
  message += "; kept it as " + aside.string() + " and started from defaults";
  LogError(message);
  return JsonFileOpen::KeptAside;
}

bool SaveJsonFile(const std::filesystem::path& path, const nlohmann::json& document, std::string* error) {
  // Replace rather than throw on text that is not UTF-8 (keys come from code, not from players).
  std::string bytes = document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  bytes += '\n';
  return WriteFileAtomically(path, bytes, error);
}

std::string JsonTypeName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a fractional number";
    case nlohmann::json::value_t::binary: return "binary data";
    case nlohmann::json::value_t::discarded: return "invalid";
  }
  return "unknown";
}

}  // namespace engine
