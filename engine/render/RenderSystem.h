#pragma once
// Draws the scene: every enabled camera (lowest depth first) draws the registered renderables of the
// layers it takes, then the overlay layers draw (lowest order first). Also computes visibility on the
// CPU after each frame's routines: an object with a renderable whose bounds meet some camera's view
// gets OnBecameVisible on all its components, and OnBecameInvisible once no camera sees it any more (or
// its renderables are disabled). Visibility needs no GL, so it works in headless runs too.
//
// Without a display (headless) it computes visibility and draws nothing. OpenDisplay gives it a window
// or an offscreen context; a frame is then drawn in the engine's Render hook while drawing is enabled.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Frustum.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Image.h"
#include "engine/render/MeshData.h"
#include "engine/render/RenderHandles.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class Camera;
class Font;
class OverlayLayer;
class Renderable;
class SceneObject;

class RenderSystem : public Subsystem {
 public:
  RenderSystem();
  ~RenderSystem() override;

  // Opens the window (or the offscreen context) and the renderer. False with *error set when there is
  // no display or no usable GL; the system then stays headless.
  bool OpenDisplay(const GraphicsDeviceOptions& options, std::string* error);
  // Drops the renderer and the window (GPU resources first).
  void CloseDisplay();
  GraphicsDevice* device() const { return _device.get(); }
  Renderer* renderer() const { return _renderer.get(); }

  // When false the Render hook draws nothing (a headless screenshot run draws only the frame it saves).
  void SetDrawingEnabled(bool enabled) { _drawing = enabled; }
  bool drawingEnabled() const { return _drawing; }
  // A run that will never draw a frame (headless, no screenshot): work only drawing needs may be skipped.
  void SetNeverDraws() { _neverDraws = true; }
  bool neverDraws() const { return _neverDraws; }
  // Draws the current state of the scene now (needs a display).
  void DrawFrame(Scene& engine);
  // The last frame drawn, top row first. Empty without a display.
  Image Capture() const;
  bool SaveScreenshot(const std::string& path, std::string* error) const;

  void SetLight(const DirectionalLight& light) { _light = light; }
  const DirectionalLight& light() const { return _light; }

  // Overlay layers (the UI canvases, fades) drawn after every camera. Not owned; remove before deleting.
  void AddOverlay(OverlayLayer& layer);
  void RemoveOverlay(OverlayLayer& layer);

  // The screen the cameras' aspects come from: the engine's Screen service, else a portrait default.
  static const Screen& ScreenOf(const Scene& engine);

  // --- Used by the render components -------------------------------------------------------------
  void AddRenderable(Renderable& r);
  void RemoveRenderable(Renderable& r);
  // Lists a registered part for the next visibility pass (one whose bounds follow its transform changed).
  void Wake(Renderable& r);
  void AddCamera(Camera& c);
  void RemoveCamera(Camera& c);
  // The uploaded copy of a CPU mesh (uploaded on first use; needs a display).
  MeshHandle GpuMesh(const std::shared_ptr<const MeshData>& mesh);
  // The font of scene text, read from the content folders on first use; null when it cannot be read.
  const Font* sceneFont();

  const std::vector<Renderable*>& renderables() const { return _renderables; }
  const std::vector<Camera*>& cameras() const { return _cameras; }

  // --- Subsystem hooks ---------------------------------------------------------------------------
  void AfterRoutines(Scene& engine) override;
  void ComponentDestroyed(Component& c) override;
  // Subsystem: room for the parts of builds that join later.
  void MakeRoomFor(const std::vector<std::unique_ptr<SceneObject>>& built, std::size_t count) override;
  void SceneLoaded(Scene& engine) override;
  void Render(Scene& engine) override;

 private:
  struct Tracked {
    Ref<SceneObject> object;
    SceneObject* key = nullptr;
    bool visible = false;
  };
  struct View {
    Frustum frustum;
    std::uint32_t mask;
    bool operator==(const View&) const = default;
  };
  void UpdateVisibility(Scene& engine);
  // Room in the visibility pass's lists for as many parts as the renderable list has room for.
  void ReserveVisibilityLists();
  // Tests the awake parts (every part when the views moved too far from the reference views), and lists
  // those that turned in _turned.
  void TestRenderables(bool viewsMoved);
  // Tests one part: one that kept its bounds and settled is left as it is unless the views moved; one whose
  // last exact answer still holds (HoldDrift) keeps it; any other gets an exact test.
  void Test(Renderable& r, bool viewsMoved);
  // Whether a part must be tested at the next pass even if nothing tells it changed.
  static bool KeepsAwake(const Renderable& r);

  // Whether a part's answer holds as long as the views stay within reach of the reference views.
  bool Settled(bool culled, std::uint32_t layer, const Aabb& bounds) const;
  // How far the views may drift before a part with these bounds and this answer must be tested again.
  double HoldDrift(std::uint32_t layer, const Aabb& bounds, bool inView) const;
  // Works out which objects came into or left view and tells their components: over every part after
  // parts came or went, else only over the objects of the parts that turned.
  void NotifyVisibilityChanges();
  void NotifyTurnedObjects();
  // Tells the components of each object in _changes, in order.
  void TellChanges();
  void ReleaseGpu();

  std::unique_ptr<GraphicsDevice> _device;
  std::unique_ptr<Renderer> _renderer;
  bool _drawing = true;
  bool _neverDraws = false;
  DirectionalLight _light;
  Scene* _engine = nullptr;

  std::vector<Renderable*> _renderables;  // registration order
  // The parts the next pass tests when the views stay put: those whose bounds do not follow their transform,
  // those not settled, and those whose transform or bounds changed since their last test.
  std::vector<Renderable*> _awake;
  std::vector<Camera*> _cameras;
  std::vector<OverlayLayer*> _overlays;
  std::vector<Tracked> _tracked;  // objects with a visibility state, first seen first
  bool _renderablesChanged = false;  // one registered or left since the last visibility pass
  std::size_t _preparedParts = 0;    // parts of the builds prepared while the scene loaded (see MakeRoomFor)
  // The visibility pass's working lists, kept so that a pass allocates nothing once they have grown.
  std::vector<View> _views;
  // The views the parts' settled answers were worked out against; kept while the views only slide.
  std::vector<View> _referenceViews;
  // The views of the last pass, and the sum of the views' drift from pass to pass: the drift between two
  // passes is at most the difference of the sums (Frustum::Drift obeys the triangle inequality).
  std::vector<View> _lastViews;
  double _driftOdometer = 0.0;
  std::vector<std::pair<SceneObject*, std::size_t>> _seen;  // object, index of its first visible part
  std::vector<SceneObject*> _seenSorted;
  std::vector<SceneObject*> _trackedSorted;
  std::vector<Renderable*> _turned;  // parts whose answer changed in this pass
  struct Affected {
    SceneObject* object;
    std::size_t firstVisible;  // index of its first visible part, or npos when none is
    bool tracked;              // it was in view before
  };
  std::vector<Affected> _affected;
  std::vector<std::pair<Ref<SceneObject>, bool>> _changes;
  std::vector<Ref<Component>> _notified;
  static constexpr std::size_t kNotifiedRoom = 16;  // more components than an object has

  struct CachedMesh {
    std::weak_ptr<const MeshData> source;
    MeshHandle handle;
  };
  std::unordered_map<const MeshData*, CachedMesh> _meshes;
  const Font* _font = nullptr;  // of the engine's FontLibrary
  bool _fontTried = false;
};

}  // namespace engine
