/*
 * Keeps one list of GL calls and expands it with different row macros: declarations here, then
 * null definitions and the lookups of Load in Gl.cpp, so the three cannot drift apart. The
 * pointers are namespace globals shared by whatever includes this header. They are null at start,
 * so a GL context must be current and Load must have returned true before the first call; after a
 * false return some may still be null. ReleaseShaderCompiler stays outside the list because a
 * missing row makes Load fail, while its absence must not; test it for null before calling.
 */
#pragma once
// The GL entry points the renderer uses, loaded at run time through SDL. Only calls that OpenGL ES 3.0
// (WebGL2) also has are listed. Internal to engine/render.
#ifdef __EMSCRIPTEN__
// The browser's GL is OpenGL ES 3.0, whose header declares the same function-pointer types.
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

// A row gives the name twice because the preprocessor cannot change case: the first spelling
// builds the type, the second the variable and the string to look up. X(CLEARCOLOR, ClearColor)
// yields PFNGLCLEARCOLORPROC, ClearColor and "glClearColor". The two must name the same call: Load
// casts whatever address it gets to the row's type, so a mix-up of two valid names compiles and
// then calls with the wrong signature. A new call needs just one row here, and a backslash after
// each row but the last, or the list ends early. Order only decides which missing name is reported
// first.
#define TILTSCAPE_GL_FUNCTIONS(X)                                                                          \
  X(ACTIVETEXTURE, ActiveTexture)                                                                          \
  X(ATTACHSHADER, AttachShader)                                                                            \
  X(BINDATTRIBLOCATION, BindAttribLocation)                                                                \
  X(BINDBUFFER, BindBuffer)                                                                                \
  X(BINDFRAMEBUFFER, BindFramebuffer)                                                                      \
  X(BINDTEXTURE, BindTexture)                                                                              \
  X(BINDVERTEXARRAY, BindVertexArray)                                                                      \
  X(BLENDFUNCSEPARATE, BlendFuncSeparate)                                                                  \
  X(BUFFERDATA, BufferData)                                                                                \
  X(BUFFERSUBDATA, BufferSubData)                                                                          \
  X(CHECKFRAMEBUFFERSTATUS, CheckFramebufferStatus)                                                        \
  X(CLEAR, Clear)                                                                                          \
  X(CLEARCOLOR, ClearColor)                                                                                \
  X(COLORMASK, ColorMask)                                                                                  \
  X(CLIENTWAITSYNC, ClientWaitSync)                                                                        \
  X(COMPILESHADER, CompileShader)                                                                          \
  X(CREATEPROGRAM, CreateProgram)                                                                          \
  X(CREATESHADER, CreateShader)                                                                            \
  X(CULLFACE, CullFace)                                                                                    \
  X(DELETEBUFFERS, DeleteBuffers)                                                                          \
  X(DELETEFRAMEBUFFERS, DeleteFramebuffers)                                                                \
  X(DELETEPROGRAM, DeleteProgram)                                                                          \
  X(DELETESHADER, DeleteShader)                                                                            \
  X(DELETESYNC, DeleteSync)                                                                                \
  X(DELETETEXTURES, DeleteTextures)                                                                        \
  X(DELETEVERTEXARRAYS, DeleteVertexArrays)                                                                \
  X(DEPTHFUNC, DepthFunc)                                                                                  \
  X(DEPTHMASK, DepthMask)                                                                                  \
  X(DISABLE, Disable)                                                                                      \
  X(DRAWBUFFERS, DrawBuffers)                                                                              \
  X(DRAWELEMENTS, DrawElements)                                                                            \
  X(ENABLE, Enable)                                                                                        \
  X(ENABLEVERTEXATTRIBARRAY, EnableVertexAttribArray)                                                      \
  X(FENCESYNC, FenceSync)                                                                                  \
  X(FINISH, Finish)                                                                                        \
  X(FRAMEBUFFERTEXTURE2D, FramebufferTexture2D)                                                            \
  X(FRONTFACE, FrontFace)                                                                                  \
  X(GENBUFFERS, GenBuffers)                                                                                \
  X(GENERATEMIPMAP, GenerateMipmap)                                                                        \
  X(GENFRAMEBUFFERS, GenFramebuffers)                                                                      \
  X(GENTEXTURES, GenTextures)                                                                              \
  X(GENVERTEXARRAYS, GenVertexArrays)                                                                      \
  X(GETERROR, GetError)                                                                                    \
  X(GETINTEGERV, GetIntegerv)                                                                              \
  X(GETPROGRAMINFOLOG, GetProgramInfoLog)                                                                  \
  X(GETPROGRAMIV, GetProgramiv)                                                                            \
  X(GETSHADERINFOLOG, GetShaderInfoLog)                                                                    \
  X(GETSHADERIV, GetShaderiv)                                                                              \
  X(GETSTRING, GetString)                                                                                  \
  X(GETUNIFORMLOCATION, GetUniformLocation)                                                                \
  X(LINKPROGRAM, LinkProgram)                                                                              \
  X(PIXELSTOREI, PixelStorei)                                                                              \
  X(POLYGONOFFSET, PolygonOffset)                                                                          \
  X(READBUFFER, ReadBuffer)                                                                                \
  X(READPIXELS, ReadPixels)                                                                                \
  X(SCISSOR, Scissor)                                                                                      \
  X(SHADERSOURCE, ShaderSource)                                                                            \
  X(TEXIMAGE2D, TexImage2D)                                                                                \
  X(TEXPARAMETERI, TexParameteri)                                                                          \
  X(TEXSUBIMAGE2D, TexSubImage2D)                                                                          \
  X(UNIFORM1F, Uniform1f)                                                                                  \
  X(UNIFORM1I, Uniform1i)                                                                                  \
  X(UNIFORM4F, Uniform4f)                                                                                  \
  X(UNIFORM3FV, Uniform3fv)                                                                                \
  X(UNIFORM4FV, Uniform4fv)                                                                                \
  X(UNIFORMMATRIX3FV, UniformMatrix3fv)                                                                    \
  X(UNIFORMMATRIX4FV, UniformMatrix4fv)                                                                    \
  X(USEPROGRAM, UseProgram)                                                                                \
  X(VERTEXATTRIBPOINTER, VertexAttribPointer)                                                              \
  X(VIEWPORT, Viewport)

namespace engine::gl {

// Turns one row into a declaration: X(VIEWPORT, Viewport) becomes extern PFNGLVIEWPORTPROC
// Viewport; and is then called as gl::Viewport(...), like a plain function. Without extern, each
// source file that includes this header would define its own copy of the pointer and the link
// would fail on duplicates; the one definition is in Gl.cpp. The semicolon belongs to this macro,
// which is why the rows carry none. The helper is undefined right after use so that it does not
// reach includers, while TILTSCAPE_GL_FUNCTIONS has to stay defined, since Gl.cpp expands it again
// for the definitions and the loading.
#define TILTSCAPE_GL_DECLARE(UPPER, Name) extern PFNGL##UPPER##PROC Name;
// The helper is passed by bare name: a function-like macro is not expanded until parentheses
// follow it, so it arrives whole as X and is applied to the rows one by one. The result is a
// single long source line, so a compile error in one row, such as a type that the chosen GL header
// does not declare, is reported here and not at the row itself. Look for the type's name in the
// message to find the row. Leaving the gl prefix off the variables keeps them apart from functions
// such as glClear that a GL header may declare itself.
TILTSCAPE_GL_FUNCTIONS(TILTSCAPE_GL_DECLARE)
#undef TILTSCAPE_GL_DECLARE

// Optional: null where the driver lacks it. Frees what the shader compiler keeps between compiles (on
// Mesa, its built-in functions: about 5.5 MB), once every program is built.
extern PFNGLRELEASESHADERCOMPILERPROC ReleaseShaderCompiler;

// Loads every entry point from the current context. False (naming the first missing one in *missing)
// when a listed one is absent.
bool Load(const char** missing);

}  // namespace engine::gl
