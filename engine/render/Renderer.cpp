/*
 * Draws frames with OpenGL by queueing first and drawing when a pass ends. Between BeginCamera and
 * EndCamera the draw calls resolve materials and append meshes and quads to the lists in Impl;
 * EndCamera then draws backdrops, the shadow map, opaque meshes and sorted transparent items, in
 * that order. An overlay pass fills the same sprite lists but draws them in submission order, in
 * pixel coordinates. Since the passes share one set of queues they cannot nest, and both belong
 * between BeginFrame and EndFrame. Mesh and texture handles are slot numbers plus one, and freed
 * slots are used again.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/detail/Gl.h"
#include "engine/render/detail/Shaders.h"

namespace engine {
namespace {

// One vertex of every quad, whatever its kind. Renderer::Create describes this layout to GL field
// by field, so a field added or resized here needs its attribute changed there. Text reuses rect
// for its outline colour.
struct SpriteVertex {
  Vec3 position;
  Vec2 uv;
  Vec4 color;
  Vec4 rect;    // rectangle-local position and half size, for rounded corners
  Vec4 params;  // corner radius or softness; text outline width
};

// Which sprite program draws a quad (the index into kSpriteKindDefines).
enum class SpriteKind { Rect, Text, Particle, Image };

// The shadow map: square, low resolution (cheap in software GL), covering what the camera sees.
constexpr int kShadowMapSize = 1024;
// Its side in world units is rounded up to kShadowSpanStep, its corner and depth range to kShadowSnap: the
// map's grid stays put while the camera glides (shadow edges do not crawl), and a map whose casters and
// window have not changed since the last frame is kept rather than drawn again.
constexpr float kShadowSpanStep = 8.0f;
constexpr float kShadowSnap = 4.0f;
// Caps the side of the map, and so the coarseness of its texels: at 160 units each of the 1024
// texels covers about 0.16 units. Casters beyond a capped side leave no depth in the map.
constexpr float kShadowMaxSpan = 160.0f;

// FNV-1a over raw bytes: a cheap fingerprint of what went into the shadow map.
void HashBytes(std::uint64_t& hash, const void* data, std::size_t size) {
  // Every byte counts, so callers hash single fields rather than whole structs, whose padding
  // bytes could differ between equal values. The result also depends on the order of the calls.
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
}

// GL objects of one mesh slot, with the bounds in mesh space. A vao of 0 marks a free slot, which
// FindMesh treats as no mesh.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
  Aabb bounds;
};

// One shading's mesh program and its uniforms (-1 for those that shading does not use).
struct MeshProgram {
  // GL ignores a uniform call with location -1, so DrawMeshItem can set the full list for any
  // program without asking which ones it has.
  GLuint id = 0;
  GLint uModel = -1, uViewProjection = -1, uNormalMatrix = -1, uColor = -1, uColor2 = -1, uEmission = -1,
        uToLight = -1, uLightColor = -1, uAmbient = -1, uViewport = -1;
  GLint uShadowOn = -1, uLightViewProjection = -1, uShadowMap = -1;
};

struct SpriteProgram {
  GLuint id = 0;
  GLint uViewProjection = -1, uTexture = -1;
};

// One texture slot; an id of 0 marks it free.
struct GpuTexture {
  GLuint id = 0;
};

// The values of a Material copied out at submission, so drawing at the end of the pass neither
// looks up properties by name nor needs the Material to be alive still.
struct ResolvedMaterial {
  Shading shading = Shading::Lit;
  BlendMode blend = BlendMode::Opaque;
  bool doubleSided = false;
  bool castsShadow = false;
  bool slopeMarks = false;
  Color color{1.0f}, color2{0.0f}, emission{0.0f};
};

// One queued mesh draw. It keeps the handle id, not a pointer, so a mesh destroyed before the pass
// ends is skipped when the id is looked up again.
struct MeshItem {
  std::uint32_t mesh = 0;
  ResolvedMaterial material;
  Mat4 model{1.0f};
  // Stays 0 for backdrops and shadow-only casters, whose lists are not sorted.
  float depth = 0.0f;  // of the mesh's centre along the camera
};

// A run of quads drawn with one call. firstIndex counts indices, not bytes, and texture holds the
// GL name itself, so that texture must live until the pass has been drawn.
struct SpriteRange {
  std::uint32_t firstIndex = 0, indexCount = 0;
  GLuint texture = 0;
  BlendMode blend = BlendMode::Alpha;
  SpriteKind kind = SpriteKind::Rect;
};

// Puts transparent meshes and sprite ranges into one list, so that both can be sorted against each
// other by depth.
struct TransparentItem {
  float depth = 0.0f;
  bool isMesh = false;
  std::uint32_t index = 0;  // into transparentMeshes or sprites
};

// The mesh program of a material (the index into kShadingDefines).
constexpr int kLitProgram = 0, kLitSlopeMarksProgram = 1;
// Lit is the one shading with two programs, so slope marks cost nothing where they are off. The
// numbers must follow the order of kShadingDefines, from which Create builds the programs.
int MeshProgramIndex(const ResolvedMaterial& m) {
  switch (m.shading) {
    case Shading::Lit: return m.slopeMarks ? kLitSlopeMarksProgram : kLitProgram;
    case Shading::Unlit: return 2;
    case Shading::Backdrop: return 3;
    case Shading::BlobShadow: return 4;
  }
  return kLitProgram;
}

void SetBlend(BlendMode blend) {
  if (blend == BlendMode::Opaque) {
    gl::Disable(GL_BLEND);
    return;
  }
  gl::Enable(GL_BLEND);
  if (blend == BlendMode::Additive) {
    // Adds colour scaled by its alpha and leaves the target's alpha alone: 1.0 at alpha 0.25 over
    // 0.4 gives 0.25 + 0.4 = 0.65.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
  } else {
    // Colour is weighted by its alpha, but alpha itself is added unweighted, since weighting would
    // square it. Alpha 0.25 over 0.5 gives 0.25 + 0.5 * 0.75 = 0.625.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  }
}

}  // namespace

// GL names, the queues of the current pass and the state set by BeginCamera. Names start at 0, so
// the destructor can clean up after a Create that stopped halfway.
struct Renderer::Impl {
  MeshProgram meshPrograms[detail::kShadingCount];  // by MeshProgramIndex
  SpriteProgram spritePrograms[detail::kSpriteKindCount];  // by SpriteKind
  GLuint shadowProgram = 0, shadowFbo = 0, shadowTexture = 0;
  GLint uShadowModel = -1, uShadowLightViewProjection = -1;
  bool shadowsActive = false;  // the current camera's opaque pass samples the shadow map
  // Maps world space to the shadow map. The caster pass and the lit programs must use the same
  // matrix, or shadows would land away from their casters.
  Mat4 lightViewProjection{1.0f};
  std::uint64_t shadowContent = 0;  // fingerprint of the map's window and casters; 0 when nothing is drawn in it
  GLuint spriteVao = 0, spriteVbo = 0, spriteIbo = 0;
  std::uint32_t backdropQuad = 0;

  std::vector<GpuMesh> meshes;  // handle id - 1; a destroyed slot has vao 0
  std::vector<std::uint32_t> freeMeshes;
  std::vector<GpuTexture> textures;
  std::vector<std::uint32_t> freeTextures;
  // By font id. Entries stay until the renderer is destroyed.
  std::map<std::uint64_t, GLuint> fontTextures;

  glm::ivec2 drawable{0};
  glm::ivec4 cameraViewport{0};
  bool inCamera = false, inOverlay = false;
  OrthoCamera camera;
  Mat4 view{1.0f}, viewProjection{1.0f};
  // True when the view matrix flips handedness; DrawMeshItem then turns the front face around.
  bool viewMirrored = false;
  // Filled by DrawMesh and drawn by EndCamera, each list with its own depth and blend state.
  std::vector<MeshItem> background, opaque, transparentMeshes;
  std::vector<MeshItem> shadowOnly;  // casters out of view
  std::vector<SpriteRange> sprites;
  std::vector<TransparentItem> transparent;
  std::vector<SpriteVertex> spriteVertices;
  std::vector<std::uint32_t> spriteIndices;

  GpuMesh* FindMesh(std::uint32_t id) {
    // Rejects 0, ids past the end and freed slots. The pointer holds until CreateMesh next grows
    // the vector. A stale id whose slot was taken again finds the new mesh.
    if (id == 0 || id > meshes.size() || meshes[id - 1].vao == 0) return nullptr;
    return &meshes[id - 1];
  }
  GLuint FindTexture(TextureHandle t) const {
    // Gives 0 for an unknown handle and also for a destroyed one, whose slot holds 0. DrawRect
    // relies on this to fall back to a plain rectangle.
    if (t.id == 0 || t.id > textures.size()) return 0;
    return textures[t.id - 1].id;
  }

  // Uploads the font's atlas on first use and finds it by font id afterwards; a later change to
  // the atlas under the same id would not be picked up.
  GLuint FontTexture(const Font& font) {
    auto it = fontTextures.find(font.id());
    if (it != fontTextures.end()) return it->second;
    GLuint tex = 0;
    gl::GenTextures(1, &tex);
    gl::BindTexture(GL_TEXTURE_2D, tex);
    // The atlas has one byte per pixel with no row padding. With the default alignment of 4, a 5
    // pixel wide row would be read as 8 bytes, so the default is put back only after the upload.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.atlasWidth(), font.atlasHeight(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   font.atlasPixels().data());
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    fontTextures.emplace(font.id(), tex);
    return tex;
  }

  // Appends a quad (corners in order top left, top right, bottom right, bottom left) to the sprite
  // buffers, merging it into the last range when texture, blend and kind match.
  void AddQuad(const SpriteVertex (&v)[4], GLuint texture, BlendMode blend, SpriteKind kind, bool allowMerge) {
    const auto base = static_cast<std::uint32_t>(spriteVertices.size());
    spriteVertices.insert(spriteVertices.end(), v, v + 4);
    const auto first = static_cast<std::uint32_t>(spriteIndices.size());
    // Two triangles sharing the diagonal from top left to bottom right. With base 4 the indices
    // are 4, 5, 6 and 4, 6, 7.
    spriteIndices.insert(spriteIndices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // Callers in a camera pass forbid merging for their first quad, because each submission needs
    // a range of its own to be sorted by depth. Overlay quads may always merge: only the last
    // range is considered, so the drawing order is kept.
    if (allowMerge && !sprites.empty()) {
      SpriteRange& last = sprites.back();
      if (last.texture == texture && last.blend == blend && last.kind == kind &&
          last.firstIndex + last.indexCount == first) {
        last.indexCount += 6;
        return;
      }
    }
    sprites.push_back({first, 6, texture, blend, kind});
  }

  void UploadSprites() {
    if (spriteVertices.empty()) return;
    // The index buffer binding belongs to the bound vertex array. Bound without this line, the
    // sprite indices would attach to whichever mesh's array was bound last.
    gl::BindVertexArray(spriteVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    // Hands over fresh storage on each pass, so draws still pending from an earlier pass keep the
    // data they were issued with.
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteVertices.size() * sizeof(SpriteVertex)),
                   spriteVertices.data(), GL_STREAM_DRAW);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, spriteIbo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteIndices.size() * sizeof(std::uint32_t)),
                   spriteIndices.data(), GL_STREAM_DRAW);
  }

  // Draws one range from the shared buffers, so UploadSprites must have run for this pass. The
  // matrix is the camera's for scene sprites and a pixel projection for overlays.
  void DrawSpriteRange(const SpriteRange& range, const Mat4& viewProj, RenderStats& stats) {
    const SpriteProgram& p = spritePrograms[static_cast<int>(range.kind)];
    gl::UseProgram(p.id);
    gl::UniformMatrix4fv(p.uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProj));
    if (range.texture) {  // plain rectangles and particles sample nothing
      gl::ActiveTexture(GL_TEXTURE0);
      gl::BindTexture(GL_TEXTURE_2D, range.texture);
    }
    gl::BindVertexArray(spriteVao);
    SetBlend(range.blend);
    // The last argument is a byte offset into the index buffer: a range starting at index 6 begins
    // at byte 24, with 4 bytes per index.
    gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(static_cast<std::uintptr_t>(range.firstIndex) * 4u));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(range.indexCount / 3);
  }

  // Draws one mesh with the state it needs, apart from blending and the depth settings, which
  // EndCamera sets beforehand. A mesh destroyed since it was queued is skipped.
  void DrawMeshItem(const MeshItem& item, const DirectionalLight& light, RenderStats& stats) {
    const GpuMesh* mesh = FindMesh(item.mesh);
    if (!mesh) return;
    const ResolvedMaterial& m = item.material;
    const MeshProgram& p = meshPrograms[MeshProgramIndex(m)];
    gl::UseProgram(p.id);
    gl::UniformMatrix4fv(p.uModel, 1, GL_FALSE, glm::value_ptr(item.model));
    gl::UniformMatrix4fv(p.uViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const glm::mat3 linear(item.model);
    // The inverse transpose keeps normals at right angles to the surface under uneven scale: a
    // scale of (2, 1, 1) becomes (0.5, 1, 1) for normals. The model's linear part must be
    // invertible.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    gl::UniformMatrix3fv(p.uNormalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    gl::Uniform4fv(p.uColor, 1, glm::value_ptr(m.color));
    gl::Uniform4fv(p.uColor2, 1, glm::value_ptr(m.color2));
    gl::Uniform4fv(p.uEmission, 1, glm::value_ptr(m.emission));
    // light.direction is the way the light travels; the shader gets the unit vector pointing back
    // to the source.
    const Vec3 toLight = -glm::normalize(light.direction);
    gl::Uniform3fv(p.uToLight, 1, glm::value_ptr(toLight));
    const Vec3 lightColor(light.color), ambient(light.ambient);
    gl::Uniform3fv(p.uLightColor, 1, glm::value_ptr(lightColor));
    gl::Uniform3fv(p.uAmbient, 1, glm::value_ptr(ambient));
    gl::Uniform1i(p.uShadowOn, shadowsActive ? 1 : 0);
    gl::Uniform4f(p.uViewport, static_cast<float>(cameraViewport.x), static_cast<float>(cameraViewport.y),
                  static_cast<float>(cameraViewport.z), static_cast<float>(cameraViewport.w));
    // A backdrop is drawn whatever the winding of its quad, so a mirrored view cannot cull it.
    if (m.doubleSided || m.shading == Shading::Backdrop) {
      gl::Disable(GL_CULL_FACE);
    } else {
      // Meshes wind counter-clockwise in a right-handed frame; a mirroring view or model flips that.
      const bool mirrored = viewMirrored != (glm::determinant(linear) < 0.0f);
      gl::Enable(GL_CULL_FACE);
      gl::FrontFace(mirrored ? GL_CW : GL_CCW);
    }
    gl::BindVertexArray(mesh->vao);
    gl::DrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
    stats.triangles += mesh->indexCount / 3;
  }

  // One caster into the bound shadow map, far faces only (double-sided ones whole).
  void DrawCasterDepth(const MeshItem& item, RenderStats& stats) {
    // Opaque meshes that cast nothing share the queue with casters, so they are sorted out here,
    // just as the fingerprint loop leaves them out.
    if (!item.material.castsShadow) return;
    const GpuMesh* mesh = FindMesh(item.mesh);
    if (!mesh) return;
    if (item.material.doubleSided) {
      gl::Disable(GL_CULL_FACE);
    } else {
      gl::Enable(GL_CULL_FACE);
      // The light's view comes from lookAt, which never mirrors, so only the model's own
      // handedness matters here, unlike in DrawMeshItem.
      gl::FrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CW : GL_CCW);
    }
    gl::UniformMatrix4fv(uShadowModel, 1, GL_FALSE, glm::value_ptr(item.model));
    gl::BindVertexArray(mesh->vao);
    gl::DrawElements(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.shadowDrawCalls;
  }

  // Sets up the shadow map for the queued opaque meshes: fits the light's view around what the camera
  // sees of them, then draws the casters' depth unless the map already holds exactly that. Leaves
  // shadowsActive false when nothing casts.
  void RenderShadowMap(const DirectionalLight& light, RenderStats& stats) {
    // Cleared first, so that each early return below leaves the camera's meshes unshadowed instead
    // of sampling a map made for another camera.
    shadowsActive = false;
    if (!shadowFbo) return;
    // What the camera can see, as a world box: the eight corners of its view volume.
    const Mat4 toWorld = glm::inverse(viewProjection);
    Aabb view;
    for (int i = 0; i < 8; ++i) {
      // The bits of i choose the sides: i = 5 gives x = 1, y = -1, z = 1 in clip space. The
      // inverse matrix takes that corner back to the world.
      const Vec4 p = toWorld * Vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
      view.Encapsulate(Vec3(p) / p.w);
    }
    // The lit meshes in view receive; every caster, in view or not, goes into the map.
    Aabb scene, casters;
    for (const std::vector<MeshItem>* list : {&opaque, &shadowOnly}) {
      for (const MeshItem& item : *list) {
        if (item.material.shading != Shading::Lit) continue;
        const GpuMesh* mesh = FindMesh(item.mesh);
        if (!mesh || mesh->bounds.IsEmpty()) continue;
        const Aabb bounds = mesh->bounds.Transformed(item.model);
        if (list == &opaque) {
          scene.Encapsulate(bounds.min);
          scene.Encapsulate(bounds.max);
        }
        if (item.material.castsShadow) {
          casters.Encapsulate(bounds.min);
          casters.Encapsulate(bounds.max);
        }
      }
    }
    // Without a caster or a receiver there is nothing to shade, and the corners of an empty box
    // would give no usable window.
    if (casters.IsEmpty() || scene.IsEmpty()) return;
    // The window covers just the part of the receivers inside the camera's box, so that the texels
    // are not spent on ground out of sight. If the two boxes do not meet, no shadow can be seen.
    const Vec3 lo = glm::max(scene.min, view.min), hi = glm::min(scene.max, view.max);
    if (glm::any(glm::greaterThan(lo, hi))) return;

    const Vec3 dir = glm::normalize(light.direction);
    // lookAt needs an up vector that is not parallel to the direction. For light falling straight
    // down, |dir.y| is 1 and the z axis is used instead.
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    // The eye sits at the world origin rather than following the camera. Light space then changes
    // only with the light's direction, which is what lets snapped window corners repeat from frame
    // to frame.
    const Mat4 lightView = glm::lookAt(Vec3(0.0f), dir, up);
    Aabb inLight;
    float nearest = -std::numeric_limits<float>::max();  // the casters' point closest to the light
    for (int i = 0; i < 8; ++i) {
      const Vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
      inLight.Encapsulate(Vec3(lightView * Vec4(corner, 1.0f)));
      const Vec3 casterCorner(i & 1 ? casters.max.x : casters.min.x, i & 2 ? casters.max.y : casters.min.y,
                              i & 4 ? casters.max.z : casters.min.z);
      // Casters stretch the window only towards the light, not sideways: one above the visible
      // ground must be inside the depth range for its shadow to reach it.
      nearest = std::max(nearest, (lightView * Vec4(casterCorner, 1.0f)).z);
    }
    const Vec3 size = inLight.max - inLight.min;
    // One snap step more than needed, so the snapped corner still leaves the whole box inside.
    const float span = std::min(std::ceil((std::max(size.x, size.y) + kShadowSnap) / kShadowSpanStep) * kShadowSpanStep,
                                kShadowMaxSpan);
    auto snapDown = [](float v) { return std::floor(v / kShadowSnap) * kShadowSnap; };
    const float left = snapDown(inLight.min.x), bottom = snapDown(inLight.min.y);
    // View space looks down -z: the nearest point has the largest z. The map reaches up the light to the
    // nearest caster, even one out of view.
    const float nearZ = -snapDown(std::max(inLight.max.z, nearest) + 1.0f + kShadowSnap);
    // Rounding down moves this plane further away: a lowest z of -9.5 becomes -10.5, snaps to -12
    // and gives farZ = 12.
    const float farZ = -snapDown(inLight.min.z - 1.0f);
    const Mat4 projection = glm::ortho(left, left + span, bottom, bottom + span, nearZ, farZ);
    lightViewProjection = projection * lightView;

    // Covers what decides the map's depth: its window and, for each caster, the mesh, matrix and
    // sidedness. Anything new that changes the drawn depth must be hashed too, or an outdated map
    // is kept.
    std::uint64_t content = 14695981039346656037ull;
    HashBytes(content, &lightViewProjection, sizeof lightViewProjection);
    for (const std::vector<MeshItem>* list : {&opaque, &shadowOnly}) {
      for (const MeshItem& item : *list) {
        if (!item.material.castsShadow) continue;
        HashBytes(content, &item.mesh, sizeof item.mesh);
        HashBytes(content, &item.model, sizeof item.model);
        HashBytes(content, &item.material.doubleSided, sizeof item.material.doubleSided);
      }
    }
    // Keeps 0 free as the mark for a map that must be drawn again.
    if (content == 0) content = 1;
    // There is one map for all cameras, so two cameras with different windows or casters each draw
    // it again in their turn.
    if (content != shadowContent) {
      DrawShadowMap(stats);
      shadowContent = content;
    }

    for (const int index : {kLitProgram, kLitSlopeMarksProgram}) {
      const MeshProgram& lit = meshPrograms[index];
      gl::UseProgram(lit.id);
      gl::UniformMatrix4fv(lit.uLightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    }
    // The map stays on unit 1, where Create pointed uShadowMap. Unit 0 is made active again
    // because texture uploads bind without choosing a unit and would otherwise displace the map.
    gl::ActiveTexture(GL_TEXTURE1);
    gl::BindTexture(GL_TEXTURE_2D, shadowTexture);
    gl::ActiveTexture(GL_TEXTURE0);
    shadowsActive = true;
  }

  // Draws the casters' depth into the map through lightViewProjection, then returns to the camera's viewport.
  void DrawShadowMap(RenderStats& stats) {

    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    // Both the scissor and the depth mask limit a clear. The camera's scissor would leave part of
    // the map uncleared, and EndCamera has switched depth writes off for the backdrop by now.
    gl::Disable(GL_SCISSOR_TEST);
    gl::Viewport(0, 0, kShadowMapSize, kShadowMapSize);
    gl::DepthMask(GL_TRUE);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    gl::Disable(GL_BLEND);
    // The far faces of the casters go into the map: the lit faces are then never behind their own
    // depth, so flat floors do not speckle themselves.
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_FRONT);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth slightly away from the light, more on faces steep to it, so that
    // rounding does not make surfaces shadow themselves.
    gl::PolygonOffset(1.5f, 2.0f);
    gl::UseProgram(shadowProgram);
    gl::UniformMatrix4fv(uShadowLightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    for (const MeshItem& item : opaque) DrawCasterDepth(item, stats);
    for (const MeshItem& item : shadowOnly) DrawCasterDepth(item, stats);
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    gl::CullFace(GL_BACK);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(cameraViewport.x, cameraViewport.y, cameraViewport.z, cameraViewport.w);
    gl::Scissor(cameraViewport.x, cameraViewport.y, cameraViewport.z, cameraViewport.w);
    gl::Enable(GL_SCISSOR_TEST);
  }

  // The depth texture and framebuffer of the shadow map; without them the scene is drawn unshadowed.
  void CreateShadowMap() {
    gl::GenTextures(1, &shadowTexture);
    gl::BindTexture(GL_TEXTURE_2D, shadowTexture);
    // 16 bits resolve 1/65536 of the light's depth span, far finer than the offset that keeps faces from
    // shadowing themselves; a software sampler fetches half the bytes of a 24-bit map.
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_SHORT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup return the result of comparing a reference depth with the stored one, as a
    // shadow sampler expects, instead of the depth itself. The comparison passes where the
    // reference is no farther.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &shadowFbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum none = GL_NONE;
    // The framebuffer has no colour attachment, so colour writes and reads are turned off for it.
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    const bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
      LogWarning("renderer: no shadow map (its framebuffer is incomplete); pieces cast no shadows");
      gl::DeleteFramebuffers(1, &shadowFbo);
      gl::DeleteTextures(1, &shadowTexture);
      // A zero shadowFbo is what RenderShadowMap checks to do nothing. Create still succeeds, as
      // shadows are optional.
      shadowFbo = shadowTexture = 0;
    }
  }

  // Empties the lists but keeps their memory, so that steady frames need few allocations. Sprite
  // ranges and transparent items hold positions in the other lists, so all must be cleared
  // together.
  void ResetQueues() {
    background.clear();
    opaque.clear();
    transparentMeshes.clear();
    shadowOnly.clear();
    sprites.clear();
    transparent.clear();
    spriteVertices.clear();
    spriteIndices.clear();
  }
};

// Makes no GL calls; Create does the work that can fail.
Renderer::Renderer(GraphicsDevice& device) : _device(device), _impl(std::make_unique<Impl>()) {}

// Builds programs, shadow map, sprite buffers and the backdrop quad, and returns null on the first
// failure. The half-built renderer is then destroyed, which frees what was already made. The
// device is kept by reference and must outlive the renderer.
std::unique_ptr<Renderer> Renderer::Create(GraphicsDevice& device, std::string* error) {
  std::unique_ptr<Renderer> r(new Renderer(device));
  Impl& s = *r->_impl;
  const bool gles = device.isGles();
  for (int shading = 0; shading < detail::kShadingCount; ++shading) {
    MeshProgram& p = s.meshPrograms[shading];
    p.id = detail::BuildProgram(detail::kMeshVertexShader, detail::kMeshFragmentShader, gles, error,
                                detail::kShadingDefines[shading]);
    if (!p.id) return nullptr;
  }
  for (int kind = 0; kind < detail::kSpriteKindCount; ++kind) {
    SpriteProgram& p = s.spritePrograms[kind];
    p.id = detail::BuildProgram(detail::kSpriteVertexShader, detail::kSpriteFragmentShader, gles, error,
                                detail::kSpriteKindDefines[kind]);
    if (!p.id) return nullptr;
  }
  s.shadowProgram = detail::BuildProgram(detail::kShadowVertexShader, detail::kShadowFragmentShader, gles, error);
  if (!s.shadowProgram) return nullptr;
  // Every program there is has been built: the compiler's own state is not needed again.
  if (gl::ReleaseShaderCompiler) gl::ReleaseShaderCompiler();

  auto loc = [](GLuint p, const char* name) { return gl::GetUniformLocation(p, name); };
  for (MeshProgram& p : s.meshPrograms) {
    p.uModel = loc(p.id, "uModel");
    p.uViewProjection = loc(p.id, "uViewProjection");
    p.uNormalMatrix = loc(p.id, "uNormalMatrix");
    p.uColor = loc(p.id, "uColor");
    p.uColor2 = loc(p.id, "uColor2");
    p.uEmission = loc(p.id, "uEmission");
    p.uToLight = loc(p.id, "uToLight");
    p.uLightColor = loc(p.id, "uLightColor");
    p.uAmbient = loc(p.id, "uAmbient");
    p.uShadowOn = loc(p.id, "uShadowOn");
    p.uViewport = loc(p.id, "uViewport");
    p.uLightViewProjection = loc(p.id, "uLightViewProjection");
    p.uShadowMap = loc(p.id, "uShadowMap");
    gl::UseProgram(p.id);
    // Sampler uniforms keep their value in the program, so the unit is set once here. It must
    // match the unit RenderShadowMap binds the map to.
    gl::Uniform1i(p.uShadowMap, 1);
  }
  s.uShadowModel = loc(s.shadowProgram, "uModel");
  s.uShadowLightViewProjection = loc(s.shadowProgram, "uLightViewProjection");
  s.CreateShadowMap();
  for (SpriteProgram& p : s.spritePrograms) {
    p.uViewProjection = loc(p.id, "uViewProjection");
    p.uTexture = loc(p.id, "uTexture");
    gl::UseProgram(p.id);
    gl::Uniform1i(p.uTexture, 0);
  }

  gl::GenVertexArrays(1, &s.spriteVao);
  gl::GenBuffers(1, &s.spriteVbo);
  gl::GenBuffers(1, &s.spriteIbo);
  gl::BindVertexArray(s.spriteVao);
  gl::BindBuffer(GL_ARRAY_BUFFER, s.spriteVbo);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.spriteIbo);
  const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  auto attrib = [&](GLuint index, GLint count, std::size_t offset) {
    gl::EnableVertexAttribArray(index);
    // Records the buffer bound to GL_ARRAY_BUFFER at this moment in the vertex array, which is why
    // spriteVbo is bound before the attributes are described.
    gl::VertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
  };
  attrib(0, 3, offsetof(SpriteVertex, position));
  attrib(1, 2, offsetof(SpriteVertex, uv));
  attrib(2, 4, offsetof(SpriteVertex, color));
  attrib(3, 4, offsetof(SpriteVertex, rect));
  attrib(4, 4, offsetof(SpriteVertex, params));
  gl::BindVertexArray(0);

  // Comes first of all meshes, so it has id 1. DestroyMesh refuses this id, because backdrops need
  // the quad for the renderer's whole life.
  s.backdropQuad = r->CreateMesh(MakeQuadMesh()).id;
  if (const GLenum err = gl::GetError(); err != GL_NO_ERROR) {
    if (error) *error = "renderer setup: GL error " + std::to_string(err);
    return nullptr;
  }
  return r;
}

// Deletes GL objects, so the context must still be current. Zero names are skipped, which covers a
// Create that failed early.
Renderer::~Renderer() {
  Impl& s = *_impl;
  for (GpuMesh& m : s.meshes) {
    if (m.vao == 0) continue;
    gl::DeleteVertexArrays(1, &m.vao);
    gl::DeleteBuffers(1, &m.vbo);
    gl::DeleteBuffers(1, &m.ibo);
  }
  for (GpuTexture& t : s.textures) {
    if (t.id) gl::DeleteTextures(1, &t.id);
  }
  for (auto& entry : s.fontTextures) gl::DeleteTextures(1, &entry.second);
  if (s.spriteVao) gl::DeleteVertexArrays(1, &s.spriteVao);
  if (s.spriteVbo) gl::DeleteBuffers(1, &s.spriteVbo);
  if (s.spriteIbo) gl::DeleteBuffers(1, &s.spriteIbo);
  for (const MeshProgram& p : s.meshPrograms)
    if (p.id) gl::DeleteProgram(p.id);
  for (const SpriteProgram& p : s.spritePrograms)
    if (p.id) gl::DeleteProgram(p.id);
  if (s.shadowProgram) gl::DeleteProgram(s.shadowProgram);
  if (s.shadowFbo) gl::DeleteFramebuffers(1, &s.shadowFbo);
  if (s.shadowTexture) gl::DeleteTextures(1, &s.shadowTexture);
}

// Copies the mesh into GPU buffers, so data is not needed after the call. Triangles are expected
// as 32-bit indices, wound counter-clockwise.
MeshHandle Renderer::CreateMesh(const MeshData& data) {
  Impl& s = *_impl;
  GpuMesh m;
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  m.bounds = data.bounds;
  gl::GenVertexArrays(1, &m.vao);
  gl::GenBuffers(1, &m.vbo);
  gl::GenBuffers(1, &m.ibo);
  gl::BindVertexArray(m.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, m.vbo);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  // Unbinding only the vertex array keeps its index buffer attached; unbinding the index buffer
  // first would remove it from the mesh.
  gl::BindVertexArray(0);
  // Takes a freed slot before growing the table. A new handle can therefore equal one destroyed
  // earlier, so callers must drop old handles.
  if (!s.freeMeshes.empty()) {
    const std::uint32_t id = s.freeMeshes.back();
    s.freeMeshes.pop_back();
    s.meshes[id - 1] = m;
    return MeshHandle{id};
  }
  s.meshes.push_back(m);
  return MeshHandle{static_cast<std::uint32_t>(s.meshes.size())};
}

// Does nothing for an unknown or already destroyed handle, so the id cannot get into the free list
// twice.
void Renderer::DestroyMesh(MeshHandle handle) {
  Impl& s = *_impl;
  GpuMesh* m = s.FindMesh(handle.id);
  if (!m || handle.id == s.backdropQuad) return;
  s.shadowContent = 0;  // a new mesh may take this handle: the map's fingerprint would not see the change
  gl::DeleteVertexArrays(1, &m->vao);
  gl::DeleteBuffers(1, &m->vbo);
  gl::DeleteBuffers(1, &m->ibo);
  *m = GpuMesh{};
  s.freeMeshes.push_back(handle.id);
}

Aabb Renderer::MeshBounds(MeshHandle handle) const {
  const GpuMesh* m = _impl->FindMesh(handle.id);
  return m ? m->bounds : Aabb{};
}

// Reserves the slot before uploading, because UpdateTexture finds the GL name through the handle.
TextureHandle Renderer::CreateTexture(const Image& image, TextureFilter filter, TextureWrap wrap) {
  Impl& s = *_impl;
  GpuTexture t;
  gl::GenTextures(1, &t.id);
  gl::BindTexture(GL_TEXTURE_2D, t.id);
  const GLint f = filter == TextureFilter::Smooth ? GL_LINEAR : GL_NEAREST;
  // No mipmaps are uploaded, and GL's default minifying filter wants them: without this line the
  // texture would be incomplete and could not be sampled.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
  const GLint w = wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, w);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, w);
  TextureHandle handle;
  if (!s.freeTextures.empty()) {
    handle.id = s.freeTextures.back();
    s.freeTextures.pop_back();
    s.textures[handle.id - 1] = t;
  } else {
    s.textures.push_back(t);
    handle.id = static_cast<std::uint32_t>(s.textures.size());
  }
  UpdateTexture(handle, image);
  return handle;
}

// Allocates the storage anew, so the image may differ in size from the last one while the handle
// stays valid. Rows of 4-byte pixels already suit the default unpack alignment.
void Renderer::UpdateTexture(TextureHandle handle, const Image& image) {
  const GLuint id = _impl->FindTexture(handle);
  if (!id) return;
  assert(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4);
  gl::BindTexture(GL_TEXTURE_2D, id);
  // Rows go up top first, so texture coordinate v = 0 is the top of the image.
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.empty() ? nullptr : image.pixels.data());
}

void Renderer::DestroyTexture(TextureHandle handle) {
  Impl& s = *_impl;
  // The check for a zero GL name stops a second destroy from listing the slot as free twice.
  if (handle.id == 0 || handle.id > s.textures.size() || s.textures[handle.id - 1].id == 0) return;
  gl::DeleteTextures(1, &s.textures[handle.id - 1].id);
  s.textures[handle.id - 1] = GpuTexture{};
  s.freeTextures.push_back(handle.id);
}

void Renderer::BeginFrame() {
  Impl& s = *_impl;
  assert(!s.inCamera && !s.inOverlay && "BeginFrame inside a camera or overlay pass");
  _stats = RenderStats{};
  s.drawable = _device.drawableSize();
  gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
  // A scissor or write mask left over from the last frame would also limit the clear below.
  gl::Disable(GL_SCISSOR_TEST);
  gl::Viewport(0, 0, s.drawable.x, s.drawable.y);
  gl::ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::DepthMask(GL_TRUE);
  gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Starts a pass: empties the queues and stores the matrices that submissions and EndCamera use.
// Only clearing touches the screen here; meshes and sprites wait for EndCamera.
void Renderer::BeginCamera(const OrthoCamera& camera) {
  Impl& s = *_impl;
  assert(!s.inCamera && !s.inOverlay && "BeginCamera inside another pass");
  s.inCamera = true;
  s.camera = camera;
  s.ResetQueues();
  // The viewport is given as fractions of the drawable. On 1080 x 1920 pixels, a rectangle at y
  // 0.5 with width 1 and height 0.5 becomes x 0, y 960, 1080 wide and 960 high.
  const int x = static_cast<int>(std::lround(camera.viewport.x * static_cast<float>(s.drawable.x)));
  const int y = static_cast<int>(std::lround(camera.viewport.y * static_cast<float>(s.drawable.y)));
  const int w = static_cast<int>(std::lround(camera.viewport.width * static_cast<float>(s.drawable.x)));
  const int h = static_cast<int>(std::lround(camera.viewport.height * static_cast<float>(s.drawable.y)));
  const float aspect = camera.AspectFor(s.drawable.x, s.drawable.y);
  s.view = camera.View();
  s.viewProjection = camera.Projection(aspect) * s.view;
  s.viewMirrored = glm::determinant(glm::mat3(s.view)) < 0.0f;
  s.cameraViewport = glm::ivec4(x, y, w, h);
  gl::Viewport(x, y, w, h);
  // A viewport does not limit a clear but a scissor does, so a camera covering part of the screen
  // leaves the other cameras' pixels alone.
  gl::Scissor(x, y, w, h);
  gl::Enable(GL_SCISSOR_TEST);
  gl::DepthMask(GL_TRUE);
  if (camera.clear == CameraClear::Color) {
    gl::ClearColor(camera.clearColor.r, camera.clearColor.g, camera.clearColor.b, camera.clearColor.a);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else if (camera.clear == CameraClear::DepthOnly) {
    gl::Clear(GL_DEPTH_BUFFER_BIT);
  }
  ++_stats.cameras;
}

// Sorts a mesh into the background, opaque or transparent list. An unknown handle is ignored.
// Material properties are read now, so changes made after the call do not affect this draw.
void Renderer::DrawMesh(MeshHandle mesh, const Material& material, const Mat4& model) {
  Impl& s = *_impl;
  assert(s.inCamera && "DrawMesh outside BeginCamera/EndCamera");
  if (!s.FindMesh(mesh.id)) return;
  MeshItem item;
  item.mesh = mesh.id;
  item.model = model;
  ResolvedMaterial& m = item.material;
  m.shading = material.shading();
  m.blend = material.blend();
  m.doubleSided = material.doubleSided();
  m.castsShadow = material.castsShadow();
  m.slopeMarks = material.slopeMarks();
  switch (m.shading) {
    case Shading::Lit:
    case Shading::Unlit:
      m.color = material.GetColor("_Color", Color(1.0f));
      m.emission = material.GetColor("_EmissionColor", Color(0.0f));
      break;
    case Shading::Backdrop:
      m.color = material.GetColor("_BottomColor", Color(0.0f, 0.0f, 0.0f, 1.0f));
      m.color2 = material.GetColor("_TopColor", Color(0.0f, 0.0f, 0.0f, 1.0f));
      // Backdrops ignore the mesh and matrix order used elsewhere: they always draw the built-in
      // quad, skip the depth value and keep their submission order.
      item.mesh = s.backdropQuad;
      s.background.push_back(item);
      return;
    case Shading::BlobShadow:
      m.color = material.GetColor("_Color", Color(0.0f, 0.0f, 0.0f, 0.5f));
      // A blob shadow has to let the ground show through, so a material marked opaque is blended
      // with alpha anyway.
      if (m.blend == BlendMode::Opaque) m.blend = BlendMode::Alpha;
      break;
  }
  item.depth = s.camera.DepthOf(Vec3(model * Vec4(s.FindMesh(mesh.id)->bounds.Center(), 1.0f)));
  if (material.IsTransparent()) {
    // The index is the place the mesh takes in the next statement, so these two lines must keep
    // their order.
    s.transparent.push_back({item.depth, true, static_cast<std::uint32_t>(s.transparentMeshes.size())});
    s.transparentMeshes.push_back(item);
  } else {
    s.opaque.push_back(item);
  }
}

// Queues a mesh that only adds depth to the shadow map. It is marked Lit because RenderShadowMap
// skips other shadings when it measures the casters, and it needs no depth or colours as the
// camera never draws it.
void Renderer::DrawShadowCaster(MeshHandle mesh, const Material& material, const Mat4& model) {
  Impl& s = *_impl;
  assert(s.inCamera && "DrawShadowCaster outside BeginCamera/EndCamera");
  if (!material.castsShadow() || !s.FindMesh(mesh.id)) return;
  MeshItem item;
  item.mesh = mesh.id;
  item.model = model;
  item.material.shading = Shading::Lit;
  item.material.castsShadow = true;
  item.material.doubleSided = material.doubleSided();
  s.shadowOnly.push_back(item);
}

void Renderer::DrawBackdrop(const Color& bottom, const Color& top) {
  Material m(Shading::Backdrop);
  m.SetColor("_BottomColor", bottom);
  m.SetColor("_TopColor", top);
  // The quad's handle is passed because DrawMesh drops calls with an unknown mesh before it looks
  // at the shading.
  DrawMesh(MeshHandle{_impl->backdropQuad}, m, Mat4(1.0f));
}

void Renderer::DrawParticles(const ParticleSystem& system, const Mat4& emitterToWorld) {
  Impl& s = *_impl;
  assert(s.inCamera && "DrawParticles outside BeginCamera/EndCamera");
  // The burst becomes a submission of its own, with its own range and depth. It is drawn first,
  // before the empty check, so it still shows when the parent has no particles left.
  if (const ParticleSystem* burst = system.deathBurstSystem()) DrawParticles(*burst, Mat4(1.0f));
  const std::vector<Particle>& particles = system.particles();
  if (particles.empty()) return;
  const ParticleSettings& settings = system.settings();
  const bool local = settings.space == SimulationSpace::Local;

  struct Billboard {
    Vec3 center;
    Vec3 velocity;  // world space
    float size;
    Color color;
    float depth;
  };
  std::vector<Billboard> boards;
  boards.reserve(particles.size());
  float depthSum = 0.0f;
  for (const Particle& p : particles) {
    const Vec3 world = local ? Vec3(emitterToWorld * Vec4(p.position, 1.0f)) : p.position;
    // The w of 0 leaves out the emitter's translation: a velocity is turned and scaled by the
    // matrix, but not moved.
    const Vec3 velocity = local ? Vec3(emitterToWorld * Vec4(p.velocity, 0.0f)) : p.velocity;
    const Color c = system.ColorOf(p);
    const float size = system.SizeOf(p);
    // Particles that would not show are dropped here, so they also have no share in the average
    // depth or the particle count.
    if (c.a <= 0.0f || size <= 0.0f) continue;
    const float depth = s.camera.DepthOf(world);
    boards.push_back({world, velocity, size, c, depth});
    depthSum += depth;
  }
  if (boards.empty()) return;
  // Alpha blending depends on order, so these particles are drawn farthest first within the
  // system. Additive sums come out the same in any order and skip the sort.
  if (settings.blend == BlendMode::Alpha) {
    std::stable_sort(boards.begin(), boards.end(), [](const Billboard& a, const Billboard& b) { return a.depth > b.depth; });
  }
  const Vec3 right = s.camera.Right(), up = s.camera.Up();
  const float softness = settings.softness;
  // The position the first quad's range will get. Until that range exists merging is refused;
  // afterwards all quads join it, since they agree in texture, blend and kind.
  const std::size_t rangeIndex = s.sprites.size();
  const float stretch = settings.velocityStretch;
  for (const Billboard& b : boards) {
    Vec3 r = right * (b.size * 0.5f), u = up * (b.size * 0.5f);
    if (stretch > 0.0f) {
      // Long along the motion as the camera sees it, as wide as the particle across it.
      const Vec2 onScreen(glm::dot(b.velocity, right), glm::dot(b.velocity, up));
      const float speed = glm::length(onScreen);
      // A particle moving almost straight at the camera has no usable direction on screen. It
      // stays square, and the division below is avoided.
      if (speed > 1e-4f) {
        const Vec2 axis = onScreen / speed;
        const Vec3 along = right * axis.x + up * axis.y;
        const Vec3 across = right * -axis.y + up * axis.x;
        r = across * (b.size * 0.5f);
        // Example: size 0.2, screen speed 5 and stretch 0.04 give a half length of (0.2 + 0.2) / 2
        // = 0.2 and a half width of 0.1. The swapped axes reverse the quad's winding, which does
        // not matter because sprites are drawn without culling.
        u = along * ((b.size + speed * stretch) * 0.5f);
      }
    }
    const Vec4 params(softness, 0.0f, 0.0f, 0.0f);
    const SpriteVertex v[4] = {{b.center - r + u, {0, 0}, b.color, Vec4(0.0f), params},
                               {b.center + r + u, {1, 0}, b.color, Vec4(0.0f), params},
                               {b.center + r - u, {1, 1}, b.color, Vec4(0.0f), params},
                               {b.center - r - u, {0, 1}, b.color, Vec4(0.0f), params}};
    s.AddQuad(v, 0, settings.blend == BlendMode::Opaque ? BlendMode::Alpha : settings.blend, SpriteKind::Particle,
              s.sprites.size() > rangeIndex);
  }
  // The whole system is sorted by its mean depth: particles at 4 and 6 place it at 5. A mesh
  // standing among them is therefore drawn before or after all of them.
  s.transparent.push_back({depthSum / static_cast<float>(boards.size()), false, static_cast<std::uint32_t>(rangeIndex)});
  _stats.particles += static_cast<int>(boards.size());
}

namespace {
// The outline rides in the rectangle slot of a text vertex, unused by text: its colour there (faded with the
// text), its width in distance field units (0.5 is the letter's edge) in params.y.
Vec4 OutlineColor(const TextOutline& outline, const Color& color) {
  return Vec4(outline.color.r, outline.color.g, outline.color.b, outline.color.a * color.a);
}
Vec4 TextParams(const Font& font, const TextOutline& outline) {
  const float fieldPerEm = font.bakeSize() * (128.0f / font.distanceRange()) / 255.0f;
  const float outlineField = outline.color.a > 0.0f ? std::clamp(outline.width * fieldPerEm, 0.0f, 0.45f) : 0.0f;
  return Vec4(0.0f, outlineField, 0.0f, 0.0f);
}
}  // namespace

void Renderer::DrawSceneText(const Font& font, std::string_view text, const TextLayoutOptions& options, const Color& color,
                             const Mat4& model, TextFacing facing, const TextOutline& outline) {
  Impl& s = *_impl;
  assert(s.inCamera && "DrawText outside BeginCamera/EndCamera");
  const TextLayout layout = font.Layout(text, options);
  // Without quads no range is created, and the transparent item pushed at the end would point at a
  // range that is not there.
  if (layout.quads.empty()) return;
  const GLuint texture = s.FontTexture(font);
  const Vec3 origin(model[3]);
  // Camera-facing text takes its size from the length of the model's x axis alone; the model's
  // rotation is ignored.
  const float scale = glm::length(Vec3(model[0]));
  const Vec3 right = s.camera.Right(), up = s.camera.Up();
  auto place = [&](const Vec2& p) {
    // Layout y runs down; the scene's y runs up.
    if (facing == TextFacing::Camera) return origin + (right * p.x - up * p.y) * scale;
    return Vec3(model * Vec4(p.x, -p.y, 0.0f, 1.0f));
  };
  const Vec4 outlineColor = OutlineColor(outline, color);
  const Vec4 params = TextParams(font, outline);
  const std::size_t rangeIndex = s.sprites.size();
  for (const GlyphQuad& q : layout.quads) {
    const SpriteVertex v[4] = {{place(q.min), q.uvMin, color, outlineColor, params},
                               {place({q.max.x, q.min.y}), {q.uvMax.x, q.uvMin.y}, color, outlineColor, params},
                               {place(q.max), q.uvMax, color, outlineColor, params},
                               {place({q.min.x, q.max.y}), {q.uvMin.x, q.uvMax.y}, color, outlineColor, params}};
    s.AddQuad(v, texture, BlendMode::Alpha, SpriteKind::Text, s.sprites.size() > rangeIndex);
  }
  // The whole text sorts by the depth of its origin, not by letter.
  s.transparent.push_back({s.camera.DepthOf(origin), false, static_cast<std::uint32_t>(rangeIndex)});
}

// Draws everything queued since BeginCamera. The steps build on each other: backdrops go under all
// else, the shadow map must be ready before lit meshes sample it, and transparent items need the
// finished opaque depth.
void Renderer::EndCamera() {
  Impl& s = *_impl;
  assert(s.inCamera && "EndCamera without BeginCamera");
  s.inCamera = false;

  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_BLEND);
  for (const MeshItem& item : s.background) s.DrawMeshItem(item, _light, _stats);

  // Runs before the opaque list is sorted, so the fingerprint sees casters in submission order.
  // After sorting, a turning camera could change the order and force the map to be drawn again.
  s.RenderShadowMap(_light, _stats);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  // Nearest first: a pixel hidden behind one already drawn fails the depth test before it is shaded.
  std::stable_sort(s.opaque.begin(), s.opaque.end(),
                   [](const MeshItem& a, const MeshItem& b) { return a.depth < b.depth; });
  for (const MeshItem& item : s.opaque) s.DrawMeshItem(item, _light, _stats);

  // Transparent things last, farthest first, without writing depth so they never hide each other.
  std::stable_sort(s.transparent.begin(), s.transparent.end(),
                   [](const TransparentItem& a, const TransparentItem& b) { return a.depth > b.depth; });
  // All ranges of the pass share one upload. Sorting moved only the transparent items, so the
  // indices they hold into sprites and transparentMeshes still fit.
  s.UploadSprites();
  gl::DepthMask(GL_FALSE);
  for (const TransparentItem& t : s.transparent) {
    if (t.isMesh) {
      const MeshItem& item = s.transparentMeshes[t.index];
      SetBlend(item.material.blend);
      const bool shadow = item.material.shading == Shading::BlobShadow;
      if (shadow) {
        // Lies on the ground: pull it forward in depth so it does not fight the floor.
        gl::Enable(GL_POLYGON_OFFSET_FILL);
        gl::PolygonOffset(-2.0f, -2.0f);
      }
      s.DrawMeshItem(item, _light, _stats);
      if (shadow) gl::Disable(GL_POLYGON_OFFSET_FILL);
    } else {
      gl::Disable(GL_CULL_FACE);
      // Each particle system or text submission is exactly one sprite range.
      s.DrawSpriteRange(s.sprites[t.index], s.viewProjection, _stats);
    }
  }
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_CULL_FACE);
}

// Overlay quads go through the sprite lists, so those of the camera pass must be drawn before this
// call empties them.
void Renderer::BeginOverlay() {
  Impl& s = *_impl;
  assert(!s.inCamera && !s.inOverlay && "BeginOverlay inside another pass");
  s.inOverlay = true;
  s.ResetQueues();
}

void Renderer::DrawRect(const ScreenRect& rect) {
  Impl& s = *_impl;
  assert(s.inOverlay && "DrawRect outside BeginOverlay/EndOverlay");
  if (rect.size.x <= 0.0f || rect.size.y <= 0.0f || rect.color.a <= 0.0f) return;
  const Vec2 half = rect.size * 0.5f;
  const Vec2 center = rect.position + half;
  // A radius above half the shorter side would make the corners overlap: a 100 x 40 rectangle
  // allows at most 20.
  const float radius = std::min(rect.cornerRadius, std::min(half.x, half.y));
  const float c = std::cos(rect.rotation), sn = std::sin(rect.rotation);
  auto corner = [&](float lx, float ly, Vec2 uv) {
    // Counter-clockwise on a screen whose y runs down.
    const Vec2 p = center + Vec2(lx * c + ly * sn, -lx * sn + ly * c);
    // The rectangle-local position is stored before rotation, so the shader can work out rounded
    // corners without knowing the angle.
    return SpriteVertex{Vec3(p, 0.0f), uv, rect.color, Vec4(lx, ly, half.x, half.y),
                        Vec4(radius, 0.0f, 0.0f, 0.0f)};
  };
  const SpriteVertex v[4] = {corner(-half.x, -half.y, rect.uvMin), corner(half.x, -half.y, {rect.uvMax.x, rect.uvMin.y}),
                             corner(half.x, half.y, rect.uvMax), corner(-half.x, half.y, {rect.uvMin.x, rect.uvMax.y})};
  const GLuint texture = s.FindTexture(rect.texture);
  // Merging is always allowed, so neighbouring rectangles with the same texture share a draw call,
  // while text between two rectangles splits them and keeps the layering.
  s.AddQuad(v, texture, BlendMode::Alpha, texture ? SpriteKind::Image : SpriteKind::Rect, true);
}

void Renderer::DrawScreenText(const Font& font, std::string_view text, const Vec2& anchor,
                              const TextLayoutOptions& options, const Color& color, const TextOutline& outline) {
  Impl& s = *_impl;
  assert(s.inOverlay && "DrawScreenText outside BeginOverlay/EndOverlay");
  if (color.a <= 0.0f) return;
  const TextLayout layout = font.Layout(text, options);
  const GLuint texture = s.FontTexture(font);
  const Vec4 outlineColor = OutlineColor(outline, color);
  const Vec4 params = TextParams(font, outline);
  // Quads lie at the anchor plus their layout offset, in pixels with y down, so unlike scene text
  // nothing is flipped. An empty layout adds nothing.
  for (const GlyphQuad& q : layout.quads) {
    const Vec2 a = anchor + q.min, b = anchor + q.max;
    const SpriteVertex v[4] = {{Vec3(a, 0.0f), q.uvMin, color, outlineColor, params},
                               {Vec3(b.x, a.y, 0.0f), {q.uvMax.x, q.uvMin.y}, color, outlineColor, params},
                               {Vec3(b, 0.0f), q.uvMax, color, outlineColor, params},
                               {Vec3(a.x, b.y, 0.0f), {q.uvMin.x, q.uvMax.y}, color, outlineColor, params}};
    s.AddQuad(v, texture, BlendMode::Alpha, SpriteKind::Text, true);
  }
}

// Draws the queued ranges in the order they were added, without depth, so later ones cover earlier
// ones. The viewport and scissor of the last camera are replaced first, as overlays span the whole
// drawable.
void Renderer::EndOverlay() {
  Impl& s = *_impl;
  assert(s.inOverlay && "EndOverlay without BeginOverlay");
  s.inOverlay = false;
  gl::Viewport(0, 0, s.drawable.x, s.drawable.y);
  gl::Disable(GL_SCISSOR_TEST);
  gl::Disable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_CULL_FACE);
  // Passing the height as bottom and 0 as top puts pixel (0, 0) at the top left corner, with y
  // growing downwards.
  const Mat4 pixels = glm::ortho(0.0f, static_cast<float>(s.drawable.x), static_cast<float>(s.drawable.y), 0.0f,
                                 -1.0f, 1.0f);
  s.UploadSprites();
  for (const SpriteRange& range : s.sprites) s.DrawSpriteRange(range, pixels, _stats);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
}

// Checks for GL errors but does not present the frame. The queues are emptied, so no GL texture
// names outlive the frame in them.
void Renderer::EndFrame() {
  Impl& s = *_impl;
  assert(!s.inCamera && !s.inOverlay && "EndFrame inside a pass");
  s.ResetQueues();
  gl::BindVertexArray(0);
#ifndef __EMSCRIPTEN__
  // Not in a browser: there the answer waits for a round trip to its GPU process, which would stall every frame.
  if (const GLenum err = gl::GetError(); err != GL_NO_ERROR) {
    // Static, so a lasting error is logged once per process and not on every frame, even if the
    // renderer is created again.
    static bool reported = false;
    if (!reported) LogWarning("renderer: GL error " + std::to_string(err) + " during the frame");
    reported = true;
  }
#endif
}

void Renderer::Finish() const { gl::Finish(); }

glm::ivec2 Renderer::frameSize() const { return _device.drawableSize(); }

Image Renderer::ReadPixels() const {
  const glm::ivec2 size = frameSize();
  Image image(size.x, size.y);
  if (!image.empty()) ReadRows(0, size.y, image.pixels.data());
  return image;
}

// Reads count rows starting top rows below the upper edge into rgba, which must hold width * count
// * 4 bytes. Reading in bands lets a caller avoid holding the whole frame.
void Renderer::ReadRows(int top, int count, std::uint8_t* rgba) const {
  const glm::ivec2 size = frameSize();
  assert(top >= 0 && count >= 0 && top + count <= size.y);
  if (count == 0 || size.x <= 0) return;
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  // GL counts rows from the bottom: in a 100 pixel high frame, top 10 and count 20 start at row
  // 100 - 10 - 20 = 70.
  gl::ReadPixels(0, size.y - top - count, size.x, count, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // GL rows run bottom-up; images run top-down. Flipped in place: a second copy of a whole frame would be
  // a few megabytes more at the moment of a screenshot.
  const auto rowBytes = static_cast<std::ptrdiff_t>(size.x) * 4;
  // With 5 rows this swaps 0 with 4 and 1 with 3; the middle row is already in place.
  for (int y = 0; y < count / 2; ++y)
    std::swap_ranges(rgba + y * rowBytes, rgba + (y + 1) * rowBytes, rgba + (count - 1 - y) * rowBytes);
  // Blending leaves varying alpha in the frame, which would make parts of a saved picture
  // transparent, so each pixel is set opaque.
  for (std::ptrdiff_t i = 3; i < rowBytes * count; i += 4) rgba[i] = 255;
}

}  // namespace engine
