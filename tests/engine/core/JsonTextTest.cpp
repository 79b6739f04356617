/*
 * Checks that ParseJson refuses broken, too deep or out-of-range text with a short message saying
 * where, and that the readers built on JSON files pass such refusals on with the file's path. Two
 * tests call ParseJson directly; the last runs each Reader over each hostile Document in a fresh
 * directory. Readers report through the error log, an exception or an out-parameter, so the
 * table's lambdas reduce them to one error string. The error log is shared by the whole process,
 * so it has to be cleared before a reader that logs is run.
 */
#include "engine/core/JsonText.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/Assets.h"
#include "engine/assets/LoadError.h"
#include "engine/core/Log.h"
#include "engine/input/TiltTimeline.h"
#include "engine/platform/Engine.h"
#include "engine/services/LocalGamesService.h"
#include "engine/storage/Settings.h"
#include "engine/ui/TapScript.h"
#include "tests/engine/storage/TempDir.h"

namespace engine {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Repeats the brackets around the inner text without recursion, so a depth of 100000 costs the
// test no stack: depth 2 around 7 with square brackets is [[7]].
std::string Nested(char open, const std::string& inner, char close, int depth) {
  return std::string(depth, open) + inner + std::string(depth, close);
}

// A depth of 2 gives {"a": {"a": 1}}: the number sits inside exactly that many objects.
std::string DeepObject(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "{\"a\": ";
  return text + "1" + std::string(depth, '}');
}

TEST(JsonText, RefusesWhatItCannotReadSayingWhatAndWhere) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> mentions;
  };
  // Lines and columns count from 1. In the syntax case the third line starts with a space, so the
  // brace that cuts off "tru" is at column 10. A double ends near 1.8e308, which puts 1e400 and
  // the 501-digit number out of range.
  const Case cases[] = {
      {"truncated", "{\"a\": [1,\n 2,", {"not valid JSON at line 2", "unexpected end of input"}},
      {"syntax", "{\"a\": 1,\n\n \"b\": tru}", {"not valid JSON at line 3, column 10", "syntax error"}},
      {"trailing text", "[1] [2]", {"not valid JSON at line 1", "expected end of input"}},
      {"empty", "", {"not valid JSON"}},
      {"long unterminated string", "[\"" + std::string(100000, 'x'), {"not valid JSON at line 1", "..."}},
      {"number beyond a double", "[0,\n 1e400]", {"number out of range at line 2, column 2", "(1e400)"}},
      {"negative number beyond a double", "{\"a\": -1e400}", {"number out of range at line 1", "(-1e400)"}},
      {"long number quoted short", "[1" + std::string(500, '0') + "]", {"number out of range", "...)"}},
      {"array one level too deep", Nested('[', "", ']', MAX_JSON_DEPTH + 1), {"nested deeper than 256 levels"}},
      {"deep array", Nested('[', "", ']', 100000), {"nested deeper than 256 levels"}},
      {"deep object", DeepObject(100000), {"nested deeper than 256 levels"}},
      {"deep and unclosed", std::string(100000, '['), {"nested deeper than 256 levels"}},
      {"comment where none is allowed", "// note\n[1]", {"not valid JSON at line 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    EXPECT_FALSE(ParseJson(c.text, problem));
    for (const std::string& m : c.mentions) EXPECT_NE(problem.find(m), std::string::npos) << problem;
    // Some inputs are 100000 characters long, so a message that quoted its input whole would fail
    // here.
    EXPECT_LT(problem.size(), 200u) << "the message quotes no more than it needs";
  }
}

TEST(JsonText, ReadsDocumentsUpToTheLimitAndCommentsWhenAllowed) {
  std::string problem;
  // Exactly MAX_JSON_DEPTH levels must be accepted; together with the refused case of one level
  // more, this pins the limit from both sides.
  const auto deepest = ParseJson(Nested('[', "7", ']', MAX_JSON_DEPTH), problem);
  ASSERT_TRUE(deepest) << problem;
  const nlohmann::json* inner = &*deepest;
  // Each step enters one array, so after MAX_JSON_DEPTH steps the pointer stands on the 7 in the
  // middle.
  for (int i = 0; i < MAX_JSON_DEPTH; ++i) inner = &(*inner)[0];
  EXPECT_EQ(*inner, 7);

  EXPECT_TRUE(ParseJson(DeepObject(MAX_JSON_DEPTH), problem)) << problem;
  // The escaped quote does not end the string, so the brackets after it are still text; a depth
  // count has to follow escapes as well as quotes.
  EXPECT_EQ(ParseJson(R"({"s": "[[[[ {{{{ \" ]]"})", problem).value()["s"], "[[[[ {{{{ \" ]]")
      << "brackets inside strings do not count";
  const auto commented = ParseJson("// a note [[[[\n{\"a\": /* [[[[ */ 1}", problem, JsonComments::Allowed);
  ASSERT_TRUE(commented) << problem;
  EXPECT_EQ((*commented)["a"], 1);
}

// Each reader of a file of JSON, given the text of that file; returns the error it reported ("" if it
// took the file) and the path of the file it read.
struct Reader {
  const char* name;
  // The lambda sets file to the path it wrote, so the test can look for that path in the error and
  // check afterwards what became of the file.
  std::function<std::string(const TempDir& dir, const std::string& text, std::filesystem::path& file)> read;
  bool movesAside;  // a data file: refused files are kept aside intact
};

// What a content file does: loading a scene logs the refusal, reading the layers throws it.
std::string LoadScene(const TempDir& dir, const std::string& scene) {
  Engine engine;
  engine.SetAssets(std::make_unique<Assets>(engine, std::vector<std::filesystem::path>{dir.Path()}));
  // Cleared after the engine is set up, so that the first logged error belongs to this load.
  ClearLoggedErrors();
  if (engine.LoadSceneNow(scene)) return "";
  // A refusal that logged nothing still returns text, so it is not mistaken for success; the text
  // names no path, and the test then fails on that.
  return LoggedErrors().empty() ? "refused without an error" : LoggedErrors()[0];
}

// Callers clear the log first; otherwise this returns an error left by an earlier reader.
std::string FirstError() { return LoggedErrors().empty() ? "" : LoggedErrors()[0]; }

const Reader kReaders[] = {
    {"scene",
     [](const TempDir& dir, const std::string& text, std::filesystem::path& file) {
       std::filesystem::create_directories(dir / "scenes");
       WriteFile(file = dir / "scenes/Hostile.json", text);
       return LoadScene(dir, "Hostile");
     },
     false},
    {"template",
     [](const TempDir& dir, const std::string& text, std::filesystem::path& file) {
       std::filesystem::create_directories(dir / "scenes");
       std::filesystem::create_directories(dir / "templates/Objects");
       // The scene itself is well formed and only the template it uses is hostile, so the error
       // has to name the template's file and not the scene's.
       WriteFile(dir / "scenes/Uses.json", R"({"objects": [{"name": "A", "template": "Objects/Hostile"}]})");
       WriteFile(file = dir / "templates/Objects/Hostile.json", text);
       return LoadScene(dir, "Uses");
     },
     false},
    {"layers",
     [](const TempDir& dir, const std::string& text, std::filesystem::path& file) {
       WriteFile(file = dir / "layers.json", text);
       Engine engine;
       try {
         // Only LoadError counts as a refusal; another exception type leaves the lambda and fails
         // the test.
         Assets(engine, {dir.Path()}).LoadLayers();
       } catch (const LoadError& e) {
         return std::string(e.what());
       }
       return std::string();
     },
     false},
    {"settings",
     [](const TempDir& dir, const std::string& text, std::filesystem::path& file) {
       WriteFile(file = dir / Settings::FILE_NAME, text);
       ClearLoggedErrors();
       // Constructing the object is what reads the file, so the error is in the log as soon as the
       // constructor returns.
       Settings settings(dir.Path());
       return FirstError();
     },
     true},
    {"games service",
     [](const TempDir& dir, const std::string& text, std::filesystem::path& file) {
       WriteFile(file = dir / LocalGamesService::FILE_NAME, text);
       ClearLoggedErrors();
       LocalGamesService service(dir.Path(), {});
       return FirstError();
     },
     true},
    {"tilt script",
     [](const TempDir& dir, const std::string& text, std::filesystem::path& file) {
       WriteFile(file = dir / "tilt.json", text);
       std::string error;
       return TiltTimeline::Load(file, error) ? std::string() : error;
     },
     false},
    {"tap script",
     [](const TempDir& dir, const std::string& text, std::filesystem::path& file) {
       WriteFile(file = dir / "taps.json", text);
       std::string error;
       return ui::LoadTaps(file.string(), &error) ? std::string() : error;
     },
     false},
};

TEST(JsonText, EveryReaderRefusesHostileTextNamingTheFile) {
  SetVerboseLog(false);
  struct Document {
    const char* name;
    std::string text;
    std::string mention;  // "" where each reader words it its own way
  };
  // The third row buries the nesting under ordinary keys, so a look at the outermost value is not
  // enough to refuse it. The last row is valid JSON of the wrong kind, so the refusal has to come
  // from the reader and not from the syntax.
  const Document documents[] = {
      {"deep array", Nested('[', "", ']', 100000), "nested deeper than 256 levels"},
      {"deep object", DeepObject(100000), "nested deeper than 256 levels"},
      {"deep value inside", "{\"achievements\": {\"a\": {\"steps\": " + Nested('[', "", ']', 100000) + "}}}",
       "nested deeper than 256 levels"},
      {"number beyond a double", "{\"objects\": [],\n \"a\": 1e400}", "number out of range at line 2"},
      {"negative number beyond a double", "[-1e400]", "number out of range at line 1"},
      {"truncated", "{\"objects\": [", "not valid JSON at line 1"},
      {"wrong top type", "\"text\"", ""},
  };
  for (const Reader& reader : kReaders) {
    for (const Document& document : documents) {
      SCOPED_TRACE(std::string(reader.name) + ", " + document.name);
      // Each pair gets its own directory, so no file set aside earlier is in the way and the first
      // kept copy ends in .damaged-1.
      TempDir dir;
      std::filesystem::path file;
      const std::string error = reader.read(dir, document.text, file);
      // One accepted document ends the whole test, since the checks below need an error to look
      // into.
      ASSERT_FALSE(error.empty()) << "taken";
      EXPECT_NE(error.find(file.string()), std::string::npos) << error;
      EXPECT_NE(error.find(document.mention), std::string::npos) << error;
      if (reader.movesAside) {
        // The refused file must be gone from its own name, with its bytes unchanged under the new
        // one.
        EXPECT_FALSE(std::filesystem::exists(file));
        EXPECT_EQ(ReadFile(file.string() + ".damaged-1"), document.text) << "kept aside intact";
      } else {
        EXPECT_EQ(ReadFile(file), document.text) << "content and scripts are never touched";
      }
    }
  }
  // Leaves no hostile-file errors behind for later tests in the same process.
  ClearLoggedErrors();
}

}  // namespace
}  // namespace engine
