#pragma once
// Draws a frame through OpenGL: camera passes of meshes, particles and text in the scene, then an
// overlay of screen-space rectangles and text for the interface. It knows nothing of scene objects;
// the caller walks its scene and hands over what to draw.
//
// A frame, in order:
//   BeginFrame()
//   for each camera, lowest depth first:
//     SetLight(...)                       (optional; the light stays until changed)
//     BeginCamera(camera)                 clears as the camera says, within its viewport
//     DrawMesh / DrawParticles / DrawSceneText ...   queued, any order
//     EndCamera()                         backdrop, opaque, then transparent back to front
//   BeginOverlay()
//     DrawRect / DrawScreenText ...       drawn in call order (later on top)
//   EndOverlay()
//   EndFrame()
//   ReadPixels() for a screenshot, then GraphicsDevice::Present()
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/render/OrthoCamera.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/MeshData.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderHandles.h"

namespace engine {

class GraphicsDevice;

struct DirectionalLight {
  // The way the light travels, world space. Mostly down and to the left, hardly along z: seen by a camera
  // pitched down from -z, a shadow then falls down and left of its caster on screen, clear of it, where
  // a light from behind the camera would hide it behind the caster's own image.
  Vec3 direction = glm::normalize(Vec3(-0.5f, -1.0f, 0.15f));
  // Scaled so that a flat top face is as bright as under the earlier, steeper light.
  Color color{0.915f, 0.897f, 0.842f, 1.0f};
  Color ambient{0.36f, 0.36f, 0.44f, 1.0f};
};

enum class TextureFilter { Smooth, Pixelated };
// Clamp stretches the edge pixels past the image; Repeat tiles it (for uvMax beyond 1).
enum class TextureWrap { Clamp, Repeat };

// How 3D text is turned: in the model's XY plane (readable from -Z), or towards the camera.
enum class TextFacing { Plane, Camera };

// A screen-space rectangle of the overlay, in pixels from the top left of the drawable.
struct ScreenRect {
  Vec2 position{0.0f};  // top left corner (before rotation)
  Vec2 size{0.0f};
  Color color{1.0f};
  float cornerRadius = 0.0f;  // pixels; 0 for square corners
  TextureHandle texture;      // none: plain colour
  Vec2 uvMin{0.0f, 0.0f};     // texture coordinates of the top left corner...
  Vec2 uvMax{1.0f, 1.0f};     // ...and of the bottom right one
  float rotation = 0.0f;      // radians about the centre, counter-clockwise on screen
};

struct RenderStats {
  int drawCalls = 0;        // of the cameras' own passes
  int shadowDrawCalls = 0;  // of the shadow map's depth pass
  int triangles = 0;
  int cameras = 0;
  int particles = 0;
};

class Renderer {
 public:
  // Needs the device's context to be current. Null with *error set when the shaders do not build.
  static std::unique_ptr<Renderer> Create(GraphicsDevice& device, std::string* error);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // GPU resources. Destroying a handle that is already gone is harmless.
  MeshHandle CreateMesh(const MeshData& mesh);
  void DestroyMesh(MeshHandle mesh);
  // Local bounds of an uploaded mesh (empty for an unknown handle).
  Aabb MeshBounds(MeshHandle mesh) const;
  TextureHandle CreateTexture(const Image& image, TextureFilter filter = TextureFilter::Smooth,
                              TextureWrap wrap = TextureWrap::Clamp);
  // Replaces the pixels; the size may change.
  void UpdateTexture(TextureHandle texture, const Image& image);
  void DestroyTexture(TextureHandle texture);

  void BeginFrame();
  void SetLight(const DirectionalLight& light) { _light = light; }
  void BeginCamera(const OrthoCamera& camera);
  // The material is read at the call; it need not outlive it.
  void DrawMesh(MeshHandle mesh, const Material& material, const Mat4& model);
  // A mesh that is off screen but whose shadow may fall in view: drawn into the shadow map only (and only
  // when its material casts shadows).
  void DrawShadowCaster(MeshHandle mesh, const Material& material, const Mat4& model);
  // Full-viewport vertical gradient behind everything else of the camera.
  void DrawBackdrop(const Color& bottom, const Color& top);
  void DrawParticles(const ParticleSystem& system, const Mat4& emitterToWorld);
  // Text in the scene; options.size is the em height in world units (before the model's scale).
  // The outline's alpha is scaled by the text colour's, so fading text fades its outline too.
  void DrawSceneText(const Font& font, std::string_view text, const TextLayoutOptions& options, const Color& color,
                     const Mat4& model, TextFacing facing = TextFacing::Plane, const TextOutline& outline = {});
  void EndCamera();

  void BeginOverlay();
  void DrawRect(const ScreenRect& rect);
  // Text on the overlay; anchor in pixels from the top left; options.size is the em size in pixels. The outline
  // fades with the text colour's alpha, as in the scene.
  void DrawScreenText(const Font& font, std::string_view text, const Vec2& anchor, const TextLayoutOptions& options,
                      const Color& color, const TextOutline& outline = {});
  void EndOverlay();
  void EndFrame();

  // The frame drawn so far, top row first, alpha forced opaque.
  Image ReadPixels() const;
  // Rows top .. top + count - 1 of that frame (top row 0), width * 4 bytes each, to `rgba`.
  void ReadRows(int top, int count, std::uint8_t* rgba) const;
  // The frame's size in pixels.
  glm::ivec2 frameSize() const;
  // Waits until everything queued is drawn (timing frames in benchmarks).
  void Finish() const;
  const RenderStats& stats() const { return _stats; }

 private:
  struct Impl;
  explicit Renderer(GraphicsDevice& device);

  GraphicsDevice& _device;
  std::unique_ptr<Impl> _impl;
  DirectionalLight _light;
  RenderStats _stats;
};

}  // namespace engine
