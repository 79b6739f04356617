#pragma once
// How edges are smoothed: the player's choice, and what "auto" means on the device at hand. Multisampling
// is nearly free on a GPU but costs a software rasteriser (llvmpipe, softpipe, SwiftShader) about 2.5x the
// frame, so "auto" multisamples on hardware only.
#include <optional>
#include <string_view>

namespace engine {

// The values are the ones stored in settings (and the sample counts where there are samples).
enum class Antialiasing { Auto = 0, Off = 1, Msaa2 = 2, Msaa4 = 4 };

// "auto", "off", "msaa2", "msaa4"; nullopt for anything else.
std::optional<Antialiasing> AntialiasingFromName(std::string_view name);
// A stored value (0, 1, 2 or 4); nullopt for anything else.
std::optional<Antialiasing> AntialiasingFromStored(int value);
const char* AntialiasingName(Antialiasing mode);
// The player's choice: the command line's, else the stored value, else auto. A stored value that is none
// of the modes gives auto and sets *damaged (for the caller to report).
Antialiasing ChooseAntialiasing(std::optional<Antialiasing> commandLine, std::optional<int> stored, bool* damaged);

// True for the GL_RENDERER strings of the software rasterisers.
bool IsSoftwareRenderer(std::string_view glRenderer);
// Samples per pixel to ask for: 0 for none.
int MsaaSamples(Antialiasing mode, std::string_view glRenderer);

}  // namespace engine
