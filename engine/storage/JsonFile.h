#pragma once
// A JSON document stored in one file of the data directory, read once when its owner opens and
// rewritten whole (atomically) when it changes. A file that cannot be read or understood is moved
// aside with its bytes kept, reported as an error, and never overwritten.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

enum class JsonFileOpen {
  Loaded,     // the document was read and accepted
  Missing,    // no file yet: start empty
  KeptAside,  // damaged: moved aside and reported; start empty, writing is safe
  Locked,     // damaged and could not be moved aside: start empty and never write this path
};

// Reads `path` and hands the parsed document to `accept`, which takes its values into the owner's
// state and returns an empty string, or returns what is wrong with it (the owner then drops whatever it
// took). `description` names the store in the error ("stored settings"). Temporary files that cut-short
// writes of `path` left behind are removed first.
JsonFileOpen OpenJsonFile(const std::filesystem::path& path, std::string_view description,
                          const std::function<std::string(const nlohmann::json&)>& accept);

// The bytes SaveJsonFile writes for the document.
std::string JsonFileBytes(const nlohmann::json& document);

// Writes the document atomically. On failure returns false and sets `error`.
bool SaveJsonFile(const std::filesystem::path& path, const nlohmann::json& document, std::string* error);

// The name of a JSON value's type for error messages ("a string", "an array").
std::string JsonTypeName(const nlohmann::json& value);

}  // namespace engine
