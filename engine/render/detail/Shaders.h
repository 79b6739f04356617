#pragma once
// Shader sources (written once; the #version line is chosen per platform) and program building.
// Internal to engine/render.
#include <string>

#include "engine/render/detail/Gl.h"

namespace engine::detail {

// Meshes: lit (with the shadow map), lit with slope marks, unlit, backdrop gradient and blob shadow, one
// program each, built with its line of kShadingDefines.
constexpr int kShadingCount = 5;
extern const char* const kShadingDefines[kShadingCount];
extern const char* const kMeshVertexShader;
extern const char* const kMeshFragmentShader;
// Depth of shadow casters as the light sees them.
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;
// Quads: overlay rectangles (plain or with a picture), distance-field text and particles, one program each,
// built with its line of kSpriteKindDefines.
constexpr int kSpriteKindCount = 4;
extern const char* const kSpriteKindDefines[kSpriteKindCount];
extern const char* const kSpriteVertexShader;
extern const char* const kSpriteFragmentShader;

// Compiles and links, with `defines` (preprocessor lines) after the #version line of both stages; 0 with
// *error set (holding the driver's log) on failure.
GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, bool gles, std::string* error,
                    const char* defines = "");

}  // namespace engine::detail
