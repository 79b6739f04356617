#pragma once
// The one way the engine turns JSON text from a file into a document: it never throws, and it refuses
// text nested deeper than the walks over a document (dump, copy, compare) can safely follow.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deepest nesting of arrays and objects a document may have. Content and stored data nest fewer than
// ten levels, and a file of objects nested as deep as the scene loader allows (64) about 130; the limit
// only stops text made to exhaust the stack.
inline constexpr int MAX_JSON_DEPTH = 256;

enum class JsonComments { Refused, Allowed };

// Parses `text` as one JSON document. On failure returns nothing and sets `problem` to what is wrong,
// worded to follow "<file> is": "not valid JSON at line 2, column 13: syntax error ...",
// "not valid JSON: number out of range at line 1, column 9 (1e400)", "nested deeper than 256 levels".
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string& problem,
                                        JsonComments comments = JsonComments::Refused);

}  // namespace engine
