/*
 * Holds the GLSL text for meshes, shadow depth and sprites, and turns a vertex and fragment pair
 * into a linked GL program. BuildProgram compiles both stages through Compile, which joins the
 * platform header, the caller's define lines and the source in that order, then links them. The
 * same defines go to both stages, so the conditional outputs of a vertex shader match the inputs
 * of its fragment shader. The calls need a current GL context, and the caller owns the program
 * that comes back.
 */
#include "engine/render/detail/Shaders.h"

#include <vector>

namespace engine::detail {

// SHADING is defined per program (kShadingDefines): 0 lit, 1 unlit, 2 backdrop, 3 blob shadow; SLOPE_MARKS
// adds the chevrons to a lit program. A software rasteriser runs every side of a branch for every pixel, so
// each program gets only its own code.
const char* const kShadingDefines[kShadingCount] = {"#define SHADING 0\n", "#define SHADING 0\n#define SLOPE_MARKS\n",
                                                    "#define SHADING 1\n", "#define SHADING 2\n",
                                                    "#define SHADING 3\n"};

const char* const kMeshVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
#if SHADING == 2
// The viewport in pixels (x, y, width, height).
uniform vec4 uViewport;
// The phase of the backdrop's dither: linear in the pixel position, so interpolated rather than every pixel
// reading its window position.
out float vDitherPhase;
#endif
#if SHADING == 0
uniform mat4 uLightViewProjection;
// Where the point is looked up in the shadow map: a little off the surface, so a face never shadows itself.
// The light's projection is orthographic and a face's normal is constant, so this is linear across a
// triangle and the rasteriser interpolates it rather than every pixel transforming it.
out vec3 vShadowCoord;
#endif
void main() {
  vUv = aUv;
  vNormal = uNormalMatrix * aNormal;
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
#if SHADING == 2
  // Backdrop: the unit quad stretched over the whole viewport, at the far plane.
  gl_Position = vec4(aPosition.xy * 2.0, 0.0, 1.0);
  vUv = aPosition.xy + 0.5;
  vDitherPhase = dot(uViewport.xy + vUv * uViewport.zw, vec2(0.06711056, 0.00583715));
#else
  gl_Position = uViewProjection * world;
#endif
#if SHADING == 0
  vec4 p = uLightViewProjection * vec4(world.xyz + normalize(vNormal) * 0.06, 1.0);
  vShadowCoord = p.xyz / p.w * 0.5 + 0.5;
#endif
}
)";

// Points outside the shadow map count as lit, and full shadow still leaves 0.3 of the diffuse
// term. SlopeBand's -1 is a marker that main tests with band >= 0; its n.y limit also keeps
// normalize away from a zero n.xz on flat faces. Chevrons repeat every 1.4 world units along the
// slope, and about 0.28 of each period is band, where wave falls below 0.28. The blob shadow
// squares its falloff: halfway through the fade, at r = 0.575, a is 0.5 and alpha is scaled by
// 0.25.
const char* const kMeshFragmentShader = R"(
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
uniform vec4 uColor;
out vec4 fragColor;

#if SHADING == 0
in vec3 vShadowCoord;
uniform vec4 uEmission;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform int uShadowOn;
uniform highp sampler2DShadow uShadowMap;

// 1 where the light reaches the point, 0 in full shadow; the map's filtered compare softens the edge.
float LightReaching() {
  if (uShadowOn == 0) return 1.0;
  vec3 c = vShadowCoord;
  if (any(lessThan(c, vec3(0.0))) || any(greaterThan(c, vec3(1.0)))) return 1.0;
  return texture(uShadowMap, c);
}

#ifdef SLOPE_MARKS
uniform mat4 uModel;

// Chevrons pointing downhill across a tilted face: 1 on a band, 0 between, and -1
// off slopes (flat faces, sides).
float SlopeBand(vec3 n) {
  if (n.y > 0.995 || n.y < 0.3) return -1.0;
  vec2 down = normalize(n.xz);
  // Along the slope from the world's origin, so ramps laid end to end keep one rhythm; across it from the
  // mesh's middle, so the chevrons are centred on each ramp.
  float along = dot(vWorld.xz, down), across = dot(vWorld.xz - uModel[3].xz, vec2(-down.y, down.x));
  float x = (along + abs(across) * 0.7) / 1.4;
  float wave = abs(fract(x) - 0.5) * 2.0;
  float w = max(fwidth(x) * 2.0, 0.02);
  return 1.0 - smoothstep(0.28 - w, 0.28 + w, wave);
}
#endif

void main() {
  vec3 n = normalize(vNormal);
  float diffuse = max(dot(n, uToLight), 0.0) * mix(0.3, 1.0, LightReaching());
  vec3 base = uColor.rgb;
#ifdef SLOPE_MARKS
  float band = SlopeBand(n);
  // A slope is a shade darker than a flat face of its colour, its chevrons lighter.
  if (band >= 0.0) base = mix(base * 0.82, min(base * 1.25 + 0.12, vec3(1.0)), band);
#endif
  fragColor = vec4(base * (uAmbient + uLightColor * diffuse) + uEmission.rgb, uColor.a);
}
#elif SHADING == 1
uniform vec4 uEmission;
void main() { fragColor = vec4(uColor.rgb + uEmission.rgb, uColor.a); }
#elif SHADING == 2
uniform vec4 uColor2;
in float vDitherPhase;
void main() {
  vec4 c = mix(uColor, uColor2, clamp(vUv.y, 0.0, 1.0));
  // A little ordered noise keeps dark gradients from banding.
  float noise = fract(52.9829189 * fract(vDitherPhase));
  fragColor = vec4(c.rgb + (noise - 0.5) / 255.0, 1.0);
}
#else
void main() {
  float r = length(vUv * 2.0 - 1.0);
  float a = 1.0 - smoothstep(0.15, 1.0, r);
  fragColor = vec4(uColor.rgb, uColor.a * a * a);
}
#endif
)";

// Takes only the position, at the same attribute location as the mesh shader, so a mesh's vertex
// layout serves both passes.
const char* const kShadowVertexShader = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// Depth is written by the fixed pipeline without a colour output, so main has nothing to do.
const char* const kShadowFragmentShader = R"(
void main() {}
)";

// There is no model matrix: positions must arrive already in the space that uViewProjection
// expects. aRect and aParams pass through untouched, and SPRITE_KIND decides how the fragment
// shader reads them.
const char* const kSpriteVertexShader = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRect;
layout(location = 4) in vec4 aParams;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vRect;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vRect = aRect;
  vParams = aParams;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// SPRITE_KIND is defined per program (kSpriteKindDefines): 0 plain rectangle, 1 text, 2 particle, 3 rectangle
// with a picture, each only its own code for the reason above. aParams: x corner radius (rectangles) or softness (particles), y the outline
// width of text in distance units (its colour in aRect).
const char* const kSpriteKindDefines[kSpriteKindCount] = {"#define SPRITE_KIND 0\n", "#define SPRITE_KIND 1\n",
                                                          "#define SPRITE_KIND 2\n", "#define SPRITE_KIND 3\n"};

// For text, the glyph edge sits at 0.502; with an outline of 0.1 the outer edge moves to 0.402, so
// a sample of 0.45 shows the outline colour. For rectangles, vRect holds the position from the
// centre and the half size. With half size 50 by 20 and radius 8, the middle of the right edge has
// dist 0 and alpha 0.5, while the sharp corner has dist about 3.3 and vanishes. The lower limits
// on w and soft keep the two smoothstep edges apart, as equal edges are undefined.
const char* const kSpriteFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vRect;
in vec4 vParams;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 c = vColor;
#if SPRITE_KIND == 1
  float d = texture(uTexture, vUv).r;
  float w = max(fwidth(d) * 0.7, 1.0 / 255.0);
  float fill = smoothstep(0.502 - w, 0.502 + w, d);
  if (vParams.y > 0.0) {
    float outer = smoothstep(0.502 - vParams.y - w, 0.502 - vParams.y + w, d);
    c = vec4(mix(vRect.rgb, vColor.rgb, fill), mix(vRect.a * outer, vColor.a, fill));
  } else {
    c.a *= fill;
  }
#elif SPRITE_KIND == 2
  float r = length(vUv * 2.0 - 1.0);
  float soft = clamp(vParams.x, 0.02, 1.0);
  float a = 1.0 - smoothstep(1.0 - soft, 1.0, r);
  c.a *= a;
#else
#if SPRITE_KIND == 3
  c *= texture(uTexture, vUv);
#endif
  float radius = vParams.x;
  if (radius > 0.0) {
    vec2 q = abs(vRect.xy) - (vRect.zw - vec2(radius));
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    c.a *= clamp(0.5 - dist, 0.0, 1.0);
  }
#endif
  if (c.a <= 0.0) discard;
  fragColor = c;
}
)";

namespace {

// The #version line must precede everything but blanks and comments. GLSL ES gives fragment
// shaders no default float precision, so the precision lines are required there; using them in
// both stages also keeps shared uniforms such as uModel at matching precision.
const char* Header(bool gles) {
  return gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

// Returns a shader the caller must delete, or 0 after deleting it here and storing the driver's
// log.
GLuint Compile(GLenum type, const char* source, const char* defines, bool gles, std::string* error) {
  const GLuint shader = gl::CreateShader(type);
  const char* parts[] = {Header(gles), defines, source};
  // A null length array tells GL that the three strings are null-terminated.
  gl::ShaderSource(shader, 3, parts, nullptr);
  gl::CompileShader(shader);
  GLint ok = 0;
  gl::GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl::GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char is kept, so log.data() is a valid empty string even when the driver
    // reports no log.
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    gl::GetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    gl::DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GLuint BuildProgram(const char* vertexSource, const char* fragmentSource, bool gles, std::string* error,
                    const char* defines) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, defines, gles, error);
  if (!vs) return 0;
  const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, defines, gles, error);
  if (!fs) {
    // The vertex shader already exists when the fragment stage fails, so it has to be released on
    // this path.
    gl::DeleteShader(vs);
    return 0;
  }
  const GLuint program = gl::CreateProgram();
  gl::AttachShader(program, vs);
  gl::AttachShader(program, fs);
  gl::LinkProgram(program);
  // Deleting an attached shader only marks it; GL frees it once the program goes, so both outcomes
  // of the link are covered here.
  gl::DeleteShader(vs);
  gl::DeleteShader(fs);
  GLint ok = 0;
  gl::GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl::GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1));
    gl::GetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    if (error) *error = std::string("shader link: ") + log.data();
    gl::DeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace engine::detail
