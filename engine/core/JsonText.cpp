#include "engine/core/JsonText.h"

#include <algorithm>

namespace engine {
namespace {

using json = nlohmann::json;

// The parser's id of "number overflow": a number beyond the range of a double, such as 1e400.
constexpr int NUMBER_OVERFLOW = 406;
// The parser quotes the text it was reading, which can be as long as the file: keep messages short.
constexpr std::size_t MAX_QUOTED_TOKEN = 40;
constexpr std::size_t MAX_PARSER_MESSAGE = 120;

std::string Shortened(std::string text, std::size_t length) {
  if (text.size() > length) text = text.substr(0, length) + "...";
  return text;
}

// Where the character at `offset` stands, counted from 1.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
  const std::size_t end = std::min(offset, text.size());
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

// Builds the document in one walk of the text, and stops at the first place where the text stops being a
// document ParseJson accepts. The parser keeps its own nesting on the heap, so the walk is safe at any depth;
// the depth limit keeps the document built shallow enough for the walks over it.
class Reader {
 public:
  Reader(std::string_view text, json& document) : _text(text), _dom(document, /*allow_exceptions=*/false) {}

  bool null() { return _dom.null(); }
  bool boolean(bool value) { return _dom.boolean(value); }
  bool number_integer(json::number_integer_t value) { return _dom.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return _dom.number_unsigned(value); }
  bool number_float(json::number_float_t value, const std::string& text) { return _dom.number_float(value, text); }
  bool string(std::string& value) { return _dom.string(value); }
  bool binary(json::binary_t& value) { return _dom.binary(value); }
  bool key(std::string& value) { return _dom.key(value); }
  bool start_object(std::size_t elements) { return Enter() && _dom.start_object(elements); }
  bool end_object() { return Leave() && _dom.end_object(); }
  bool start_array(std::size_t elements) { return Enter() && _dom.start_array(elements); }
  bool end_array() { return Leave() && _dom.end_array(); }

  // `position` counts the characters read: the parser stopped at the one before it, just after `token`.
  bool parse_error(std::size_t position, const std::string& token, const json::exception& ex) {
    if (ex.id == NUMBER_OVERFLOW) {
      const std::string where = LineAndColumn(_text, position - std::min(position, token.size()));
      problem = "not valid JSON: number out of range at " + where + " (" + Shortened(token, MAX_QUOTED_TOKEN) + ")";
      return false;
    }
    const std::string where = LineAndColumn(_text, position > 0 ? position - 1 : 0);
    // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." keeps only
    // the part after the parser's own position, which is given in the same words above.
    std::string what = ex.what();
    if (const std::size_t tag = what.find("] "); tag != std::string::npos) what.erase(0, tag + 2);
    if (what.rfind("parse error", 0) == 0) {
      if (const std::size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    }
    problem = "not valid JSON at " + where + ": " + Shortened(what, MAX_PARSER_MESSAGE);
    return false;
  }

  std::string problem;

 private:
  bool Enter() {
    if (++_depth <= MAX_JSON_DEPTH) return true;
    problem = "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
    return false;
  }
  bool Leave() {
    --_depth;
    return true;
  }

  std::string_view _text;
  nlohmann::detail::json_sax_dom_parser<json> _dom;
  int _depth = 0;
};

}  // namespace

std::optional<json> ParseJson(std::string_view text, std::string& problem, JsonComments comments) {
  const bool ignoreComments = comments == JsonComments::Allowed;
  json document;
  Reader reader(text, document);
  if (!json::sax_parse(text, &reader, json::input_format_t::json, /*strict=*/true, ignoreComments)) {
    problem = reader.problem.empty() ? std::string("not valid JSON") : reader.problem;
    return std::nullopt;
  }
  return document;
}

}  // namespace engine
