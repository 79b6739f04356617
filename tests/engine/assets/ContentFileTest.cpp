// Every kind of content names its files by resource path, and one rule finds them: inside the content
// folders only, and a broken override is reported rather than replaced by the built-in file.
#include "engine/assets/ContentFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "../../support/HeadlessRun.h"
#include "engine/assets/Assets.h"
#include "engine/assets/LoadError.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Engine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kBuiltIn = TILTSCAPE_BUILD_DIR "/content";

// A mod folder searched before a built-in folder, and readable files outside both.
struct ContentFolders : ::testing::Test {
  const fs::path dir = testing_support::MakeTempDir();
  const fs::path mod = dir / "mod", builtIn = dir / "content";
  Engine engine;

  void SetUp() override {
    for (const char* folder : {"scenes", "templates/Objects", "Fonts", "Audio"}) {
      fs::create_directories(mod / folder);
      fs::create_directories(builtIn / folder);
    }
    Write(builtIn / "layers.json", R"({"layers": ["Default"]})");
    // Files a hostile name would reach: each is valid content of its kind.
    Write(dir / "SecretScene.json", R"({"objects": [{"name": "Secret"}]})");
    Write(dir / "SecretTemplate.json", R"({"name": "Secret"})");
    fs::copy_file(kBuiltIn / "Fonts/DejaVuSans-Bold.ttf", dir / "Secret.ttf");
    fs::copy_file(kBuiltIn / "Audio/Sfx/exit0.wav", dir / "Secret.wav");
    // The built-in versions of what the mod overrides.
    Write(builtIn / "scenes/Thing.json", R"({"objects": [{"name": "Thing"}]})");
    Write(builtIn / "templates/Objects/Thing.json", R"({"name": "Thing"})");
    fs::copy_file(kBuiltIn / "Fonts/DejaVuSans-Bold.ttf", builtIn / "Fonts/Thing.ttf");
    fs::copy_file(kBuiltIn / "Audio/Sfx/exit0.wav", builtIn / "Audio/Thing.wav");
    engine.SetAssets(std::make_unique<Assets>(engine, std::vector<fs::path>{mod, builtIn}));
    engine.assets().LoadLayers();
    SetVerboseLog(false);
    ClearLoggedErrors();
  }
  void TearDown() override {
    ClearLoggedErrors();
    fs::remove_all(dir);
  }
  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

  // What went wrong loading it: the errors logged, or the load error thrown; empty when it loaded.
  std::string Refusal(const std::function<bool()>& load) {
    ClearLoggedErrors();
    std::string said;
    try {
      if (load()) return {};
    } catch (const LoadError& e) {
      said = e.what();
    }
    for (const auto& e : LoggedErrors()) said += e + "\n";
    return said.empty() ? "(refused without a word)" : said;
  }

  // Writes a new scene (files are read once) and loads it.
  std::string LoadWritten(const std::string& text) {
    const std::string name = "Written" + std::to_string(++_written);
    Write(builtIn / "scenes" / (name + ".json"), text);
    return Refusal([&] { return engine.LoadSceneNow(name); });
  }
  int _written = 0;

  struct Kind {
    const char* name;
    std::function<std::string(const std::string& path)> load;  // the refusal, empty when it loaded
  };
  // Each kind of resource with the name a hostile path of it gives to a file outside the folders.
  std::vector<Kind> Kinds() {
    return {
        {"scene", [this](const std::string& n) { return Refusal([&] { return engine.LoadSceneNow(n); }); }},
        {"template", [this](const std::string& n) { return Refusal([&] { return engine.Instantiate(n) != nullptr; }); }},
        {"template of a scene object",
         [this](const std::string& n) {
           return LoadWritten(R"({"objects": [{"name": "User", "template": ")" + n + "\"}]}");
         }},
        {"font of a text",
         [this](const std::string& n) {
           return LoadWritten(R"({"objects": [{"name": "Label", "components": [{"type": "Text", "font": ")" + n + "\"}]}]}");
         }},
        {"font file",
         [this](const std::string& n) {
           const ContentFile file = engine.assets().Find(n);
           return file.found() ? std::string() : file.fault.empty() ? "(not found)" : file.fault;
         }},
        {"clip",
         [this](const std::string& n) {
           AudioSystem audio(AudioSystemOptions{true, engine.assets().roots()});
           return Refusal([&] { return audio.Load(n) != nullptr; });
         }},
    };
  }
};

TEST_F(ContentFolders, NamesThatLeaveTheFoldersAreRefusedForEveryKind) {
  // Per kind: the file it names is relative to this folder and gets this extension.
  const std::map<std::string, std::pair<fs::path, std::string>> naming = {
      {"scene", {builtIn / "scenes", "Scene"}},       {"template", {builtIn / "templates", "Template"}},
      {"template of a scene object", {builtIn / "templates", "Template"}},
      {"font of a text", {builtIn, ".ttf"}},          {"font file", {builtIn, ".ttf"}},
      {"clip", {builtIn, ""}},
  };
  for (const Kind& kind : Kinds()) {
    const auto& [folder, suffix] = naming.at(kind.name);
    // "SecretScene" names dir/SecretScene.json from scenes/, "Secret.ttf" names dir/Secret.ttf from the root.
    const std::string secret = "Secret" + suffix;
    const std::string up = fs::relative(dir, folder).string();  // "../.." or ".."
    for (const std::string& name : {up + "/" + secret, "Objects/../" + up + "/" + secret, (dir / secret).string(),
                                    std::string()}) {
      SCOPED_TRACE(std::string(kind.name) + " '" + name + "'");
      const std::string refusal = kind.load(name);
      EXPECT_NE(refusal.find("not a resource path"), std::string::npos) << refusal;
      EXPECT_NE(refusal.find("'" + name + "'"), std::string::npos) << refusal;
      EXPECT_EQ(engine.Find("Secret"), nullptr) << "the file outside the folders was read";
    }
  }
}

TEST_F(ContentFolders, AnOverrideThatIsNoFileIsReportedInsteadOfTheBuiltInFileUsed) {
  const struct {
    const char* kind;
    fs::path entry;  // in the mod folder, in front of the built-in file
    std::function<std::string()> load;
  } kinds[] = {
      {"scene", mod / "scenes/Thing.json", [this] { return Refusal([&] { return engine.LoadSceneNow("Thing"); }); }},
      {"template", mod / "templates/Objects/Thing.json",
       [this] { return Refusal([&] { return engine.Instantiate("Objects/Thing") != nullptr; }); }},
      {"font", mod / "Fonts/Thing.ttf", [this] { return engine.assets().Find("Fonts/Thing.ttf").fault; }},
      {"clip", mod / "Audio/Thing.wav",
       [this] {
         AudioSystem audio(AudioSystemOptions{true, engine.assets().roots()});
         return Refusal([&] { return audio.Load("Audio/Thing") != nullptr; });
       }},
      {"layer table", mod / "layers.json",
       [this] {
         Engine fresh;
         fresh.SetAssets(std::make_unique<Assets>(fresh, std::vector<fs::path>{mod, builtIn}));
         return Refusal([&] {
           fresh.assets().LoadLayers();
           return true;
         });
       }},
  };
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* says;
  } entries[] = {
      {"a folder", [](const fs::path& p) { fs::create_directories(p); }, "is a folder"},
      {"a symbolic link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }, "cannot be resolved"},
      {"a symbolic link to nothing", [this](const fs::path& p) { fs::create_symlink(dir / "nothing", p); },
       "symbolic link to nothing"},
  };
  for (const auto& kind : kinds) {
    for (const auto& entry : entries) {
      SCOPED_TRACE(std::string(kind.kind) + " as " + entry.name);
      entry.make(kind.entry);
      const std::string refusal = kind.load();
      EXPECT_NE(refusal.find(kind.entry.string()), std::string::npos) << refusal;
      EXPECT_NE(refusal.find(entry.says), std::string::npos) << refusal;
      EXPECT_EQ(engine.Find("Thing"), nullptr) << "the built-in file was used instead";
      fs::remove_all(kind.entry);
    }
  }
}

TEST(ResourcePath, RelativePathsInsideTheFoldersOnly) {
  for (const char* good : {"Fonts/DejaVuSans-Bold.ttf", "Objects/Player", "Level1", "a..b/c.."})
    EXPECT_EQ(ResourcePathFault(good), "") << good;
  for (const char* bad : {"", "/etc/passwd", "../x", "Objects/../../x", "Objects/..", "Fonts/"})
    EXPECT_NE(ResourcePathFault(bad), "") << bad;
}

}  // namespace
