// Reading scripted taps.
#include "engine/ui/TapScript.h"

#include <gtest/gtest.h>

#include <fstream>

#include "../../support/HeadlessRun.h"
#include "UiTestScene.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// Writes small tap files into a temporary directory and checks what the loader makes of them, both
// called directly and through a full headless run of the game. A good file gives a list sorted by
// time; a bad one gives no list and an error naming the file and the fault. The last test skips
// the files and hands taps straight to the system that plays them, to check how a path picks a
// button.
std::string Write(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name;
  std::ofstream(path) << text;
  return path;
}

TEST(TapScript, LoadsTapsSortedByTime) {
  const std::string dir = testing_support::MakeTempDir();
  std::string error;
  const auto taps = LoadTaps(Write(dir, "taps.json", R"([{"t": 2, "button": "B"}, {"t": 0.5, "button": "A"}])"), &error);
  ASSERT_TRUE(taps) << error;
  ASSERT_EQ(taps->size(), 2u);
  EXPECT_EQ((*taps)[0].button, "A");
  EXPECT_DOUBLE_EQ((*taps)[0].t, 0.5);
  EXPECT_EQ((*taps)[1].button, "B");
}

TEST(TapScript, BadFilesNameTheFileAndTheFault) {
  const std::string dir = testing_support::MakeTempDir();
  // Each pair is a file's text and a part of the message it must cause. The first text lacks its
  // closing brackets; the third has no button, and its message counts entries from 1.
  const std::pair<const char*, const char*> cases[] = {
      {"[{\"t\": 1, \"button\": \"A\"", "not valid JSON"},
      {"{\"t\": 1}", "must hold a list"},
      {"[{\"t\": 1}]", "entry 1"},
      {"[{\"t\": -1, \"button\": \"A\"}]", "\"t\" must be a number"},
      {"[{\"t\": \"soon\", \"button\": \"A\"}]", "\"t\" must be a number"},
      {"[{\"t\": 1, \"button\": 3}]", "\"button\" must be an object name"},
      {"[{\"t\": 1, \"button\": \"A\", \"x\": 2}]", "unknown key 'x'"},
  };
  int i = 0;
  for (const auto& [text, fault] : cases) {
    const std::string path = Write(dir, "bad" + std::to_string(i++) + ".json", text);
    std::string error;
    EXPECT_FALSE(LoadTaps(path, &error)) << text;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(fault), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(LoadTaps(dir + "/missing.json", &error));
  EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

TEST(TapScript, ABadTapsFileStopsTheRunBeforeItStarts) {
  const std::string dir = testing_support::MakeTempDir();
  const std::string path = Write(dir, "taps.json", "[{\"t\": 1}]");
  // The one entry has no button, so the run must end with exit code 2 and name the file on the
  // error output.
  const auto run = testing_support::RunGame({"--headless", "--taps", path});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find(path), std::string::npos) << run.err;
}

// Two screens with a button of the same name, one of them nested a level deeper: a path tells them apart.
TEST(TapScript, APathPicksTheButtonBelowTheNamedParent) {
  Engine engine;
  engine.StartEmptyScene("Taps");
  UiSystem::Install(engine);
  int menuClicks = 0, tutorialClicks = 0;
  SceneObject& menu = ui_test::Canvas(engine, "PauseMenu", 1);
  SceneObject& column = ui_test::Rect(engine, "Column", menu, {0, 0}, {400, 400});
  ui_test::PlainButton(engine, "BtnCalibrate", column, {0, 100}, {200, 80}, &menuClicks);
  SceneObject& tutorial = ui_test::Canvas(engine, "Tutorial", 2);
  ui_test::PlainButton(engine, "BtnCalibrate", tutorial, {0, -300}, {200, 80}, &tutorialClicks);
  ui_test::PlainButton(engine, "BtnHidden", tutorial, {0, 300}).object().SetActive(false);
  // All five taps are due at 0.0, so one frame plays them. The first path leaves out Column and
  // still finds the button below PauseMenu. The fourth finds nothing, as Tutorial has no Column,
  // and the fifth names an inactive button. That leaves one click for the menu and two for the
  // tutorial.
  engine.AddSystem(std::make_unique<TapScript>(std::vector<ScriptedTap>{
      {0.0, "PauseMenu/BtnCalibrate"}, {0.0, "Tutorial/BtnCalibrate"}, {0.0, "Tutorial/BtnCalibrate"},
      {0.0, "Tutorial/Column/BtnCalibrate"}, {0.0, "Tutorial/BtnHidden"}}));
  engine.RunFrame(1.0f / 60.0f);
  EXPECT_EQ(menuClicks, 1);
  EXPECT_EQ(tutorialClicks, 2);
}

}  // namespace
}  // namespace engine::ui
