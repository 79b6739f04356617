/*
 * Gives the pointers declared in the header their single definitions, null at first, and fills
 * them in list order from SDL, stopping at the first name that does not resolve; those before it
 * stay set.
 */
#include "engine/render/detail/Gl.h"

#include <SDL.h>

namespace engine::gl {

#define TILTSCAPE_GL_DEFINE(UPPER, Name) PFNGL##UPPER##PROC Name = nullptr;
TILTSCAPE_GL_FUNCTIONS(TILTSCAPE_GL_DEFINE)
#undef TILTSCAPE_GL_DEFINE
PFNGLRELEASESHADERCOMPILERPROC ReleaseShaderCompiler = nullptr;

bool Load(const char** missing) {
#define TILTSCAPE_GL_LOAD(UPPER, Name)                                                   \
  Name = reinterpret_cast<PFNGL##UPPER##PROC>(SDL_GL_GetProcAddress("gl" #Name));        \
  if (!Name) {                                                                           \
    if (missing) *missing = "gl" #Name;                                                  \
    return false;                                                                        \
  }
  // A listed name that is absent returns from inside this expansion, before the optional lookup
  // below runs.
  TILTSCAPE_GL_FUNCTIONS(TILTSCAPE_GL_LOAD)
#undef TILTSCAPE_GL_LOAD
  ReleaseShaderCompiler =
      reinterpret_cast<PFNGLRELEASESHADERCOMPILERPROC>(SDL_GL_GetProcAddress("glReleaseShaderCompiler"));
  return true;
}

}  // namespace engine::gl
