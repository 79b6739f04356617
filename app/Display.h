#pragma once
// The window (or offscreen display) side of the executable: the desktop driver of windowed and screenshot
// runs.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class DesktopDriver;
class Engine;
}  // namespace engine

namespace app {

// True when the run needs a display: a windowed run, or a screenshot (not a map).
bool NeedsDisplay(const Options& options);
// Opens the window, or the offscreen context of a headless screenshot. Null with `error` set when
// there is no display to show the game on. The data folder may hold the player's controller mappings.
// `frameTimes`, when given, times the frames (a replay).
std::unique_ptr<engine::DesktopDriver> OpenDisplay(engine::Engine& engine, const Options& options,
                                                   const std::filesystem::path& dataDir, std::string& error,
                                                   std::function<std::optional<float>()> frameTimes = {});
// Runs frames until the window closes or the screenshot is saved. False when the screenshot failed.
bool RunDisplay(engine::DesktopDriver& driver);
#ifdef __EMSCRIPTEN__
// Hands the frames to the page (the browser driver) and does not return; `report` gives the page's report.
void RunInPage(engine::Engine& engine, engine::DesktopDriver& driver, const Options& options,
               std::function<std::string()> report);
#endif

}  // namespace app
