#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OverlayLayer.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"

namespace engine {
namespace {

constexpr const char* kSceneFontPath = "Fonts/DejaVuSans-Bold.ttf";

template <class T>
void EraseOne(std::vector<T*>& list, T* item) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

// How far up the light a part out of view may be and still shadow what is in it: above the tallest drop
// from a piece to the floor under it in a level.
constexpr float kShadowReach = 16.0f;

// A part farther than this inside or outside every view's edge keeps its visibility until a view has slid
// or zoomed half this far from where the part was last classified, so the camera following the ball
// re-tests only the parts near the edges of the screen.
constexpr float kSettledMargin = 2.0f;

std::uint32_t LayerBit(const SceneObject& o) { return o.layer() >= 0 && o.layer() < 32 ? 1u << o.layer() : 0u; }

// Cameras in drawing order: lowest depth first, registration order among equals.
std::vector<Camera*> ActiveCamerasByDepth(const std::vector<Camera*>& cameras) {
  std::vector<Camera*> sorted;
  for (Camera* c : cameras)
    if (c->isActiveAndEnabled()) sorted.push_back(c);
  std::stable_sort(sorted.begin(), sorted.end(), [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return sorted;
}

}  // namespace

RenderSystem::RenderSystem() = default;

RenderSystem::~RenderSystem() { CloseDisplay(); }

bool RenderSystem::OpenDisplay(const GraphicsDeviceOptions& options, std::string* error) {
  CloseDisplay();
  _device = GraphicsDevice::Create(options, error);
  if (!_device) return false;
  _renderer = Renderer::Create(*_device, error);
  if (!_renderer) {
    _device.reset();
    return false;
  }
  return true;
}

void RenderSystem::CloseDisplay() {
  ReleaseGpu();
  _renderer.reset();
  _device.reset();
}

void RenderSystem::ReleaseGpu() {
  if (_renderer)
    for (auto& [key, cached] : _meshes) _renderer->DestroyMesh(cached.handle);
  _meshes.clear();
}

const Screen& RenderSystem::ScreenOf(const Scene& engine) {
  static const Screen kPortrait;
  const Screen* screen = engine.service<Screen>();
  return screen ? *screen : kPortrait;
}

void RenderSystem::AddRenderable(Renderable& r) {
  if (r._registered) return;
  r._registered = true;
  r._tested = false;
  _renderables.push_back(&r);
  _renderablesChanged = true;
  r._system = this;
  if (r.boundsFollowTransform()) r.transform().AddWatcher(r);
  Wake(r);
  ReserveVisibilityLists();
}

void RenderSystem::MakeRoomFor(const std::vector<std::unique_ptr<SceneObject>>& built, std::size_t count) {
  std::size_t parts = 0;
  for (const auto& o : built)
    for (const auto& c : o->components()) parts += dynamic_cast<const Renderable*>(c.get()) != nullptr;
  // Builds prepared earlier for this scene may not have joined yet: room for theirs too.
  _preparedParts += parts * count;
  _renderables.reserve(_renderables.size() + _preparedParts);
  ReserveVisibilityLists();
}

void RenderSystem::SceneLoaded(Scene&) {
  // A scene's builds are prepared while it loads; the room made for them is counted afresh for the next one.
  _preparedParts = 0;
}

void RenderSystem::ReserveVisibilityLists() {
  // The visibility pass's lists hold at most one entry per part (changes: one going, one coming), so room
  // for all of them at once stops them growing in play once the parts stop growing.
  if (_seen.capacity() >= _renderables.capacity()) return;
  const std::size_t parts = _renderables.capacity();
  _seen.reserve(parts);
  _awake.reserve(parts);
  _seenSorted.reserve(parts);
  _tracked.reserve(parts);
  _trackedSorted.reserve(parts);
  _turned.reserve(parts);
  _affected.reserve(parts);
  _changes.reserve(2 * parts);
  _notified.reserve(kNotifiedRoom);
}

void RenderSystem::RemoveRenderable(Renderable& r) {
  if (!r._registered) return;
  r._registered = false;
  r._visible = false;
  r._tested = false;
  EraseOne(_renderables, &r);
  _renderablesChanged = true;
  r._system = nullptr;
  if (r.boundsFollowTransform()) r.transform().RemoveWatcher(r);
  if (r._awake) {
    r._awake = false;
    EraseOne(_awake, &r);
  }
}

void RenderSystem::Wake(Renderable& r) {
  if (r._awake || !r.reportsVisibility()) return;
  r._awake = true;
  _awake.push_back(&r);
}

void RenderSystem::AddCamera(Camera& c) {
  if (std::find(_cameras.begin(), _cameras.end(), &c) == _cameras.end()) _cameras.push_back(&c);
}

void RenderSystem::RemoveCamera(Camera& c) { EraseOne(_cameras, &c); }

void RenderSystem::AddOverlay(OverlayLayer& layer) {
  if (std::find(_overlays.begin(), _overlays.end(), &layer) == _overlays.end()) _overlays.push_back(&layer);
}

void RenderSystem::RemoveOverlay(OverlayLayer& layer) { EraseOne(_overlays, &layer); }

void RenderSystem::ComponentDestroyed(Component& c) {
  // Components unregister when disabled; this catches one destroyed without ever being disabled.
  if (auto* r = dynamic_cast<Renderable*>(&c)) RemoveRenderable(*r);
  if (auto* cam = dynamic_cast<Camera*>(&c)) RemoveCamera(*cam);
  if (auto* overlay = dynamic_cast<OverlayLayer*>(&c)) RemoveOverlay(*overlay);
}

void RenderSystem::AfterRoutines(Scene& engine) { UpdateVisibility(engine); }

void RenderSystem::UpdateVisibility(Scene& engine) {
  const Screen& screen = ScreenOf(engine);
  _views.clear();
  for (Camera* c : _cameras) {
    if (!c->isActiveAndEnabled()) continue;
    const OrthoCamera oc = c->View();
    const float aspect = oc.AspectFor(static_cast<int>(screen.size.x), static_cast<int>(screen.size.y));
    _views.push_back({oc.ViewFrustum(aspect), c->LayerMask()});
  }
  bool viewsMoved = _views.size() != _referenceViews.size();
  for (std::size_t i = 0; i < _views.size() && !viewsMoved; ++i)
    viewsMoved = _views[i].mask != _referenceViews[i].mask ||
                 !(_views[i].frustum.Drift(_referenceViews[i].frustum) <= kSettledMargin * 0.5f);
  if (viewsMoved) _referenceViews.assign(_views.begin(), _views.end());
  // A change of the views' number or masks counts as a drift beyond every part's hold (HoldDrift).
  constexpr double kViewsChanged = 1.0e9;
  double drift = _lastViews.size() == _views.size() ? 0.0 : kViewsChanged;
  for (std::size_t i = 0; i < _views.size() && drift < kViewsChanged; ++i) {
    drift = _views[i].mask != _lastViews[i].mask
                ? kViewsChanged
                : std::max(drift, static_cast<double>(_views[i].frustum.Drift(_lastViews[i].frustum)));
  }
  _driftOdometer += drift;
  _lastViews.assign(_views.begin(), _views.end());
  TestRenderables(viewsMoved);
  // Nothing came into or left view unless a part turned, or parts (or their objects) came or went.
  if (_renderablesChanged) {
    _renderablesChanged = false;
    NotifyVisibilityChanges();
  } else if (!_turned.empty()) {
    NotifyTurnedObjects();
  }
}

bool RenderSystem::Settled(bool culled, std::uint32_t layer, const Aabb& bounds) const {
  if (!culled) return true;
  bool missesAll = true;
  for (const View& v : _referenceViews) {
    if (!(v.mask & layer)) continue;
    const Frustum::Side side = v.frustum.Classify(bounds, kSettledMargin);
    if (side == Frustum::Side::Meets) return true;
    missesAll &= side == Frustum::Side::Misses;
  }
  return missesAll;
}

double RenderSystem::HoldDrift(std::uint32_t layer, const Aabb& bounds, bool inView) const {
  // Never more than the reach, so that a change of the views' number or masks ends every hold.
  constexpr double kLongest = Frustum::kSettleReach;
  if (bounds.IsEmpty()) return kLongest;  // never in any view
  const Vec3 reach = glm::max(glm::abs(bounds.min), glm::abs(bounds.max));
  if (glm::any(glm::greaterThan(reach, Vec3(Frustum::kSettleReach)))) return 0.0;  // Classify's Near
  // Seen: while one view that sees it keeps it; unseen: while every view that could see it misses it.
  // Classify's promise for a margin of |clearance| holds while the views drift at most half of it.
  double hold = inView ? 0.0 : std::numeric_limits<double>::infinity();
  for (const View& v : _views) {
    if (!(v.mask & layer)) continue;
    const double clearance = v.frustum.Clearance(bounds);
    if (inView && clearance >= 0.0) hold = std::max(hold, clearance * 0.5);
    if (!inView) hold = std::min(hold, -clearance * 0.5);
  }
  return std::min(hold, kLongest);
}

void RenderSystem::TestRenderables(bool viewsMoved) {
  _turned.clear();
  if (viewsMoved) {
    for (Renderable* r : _awake) r->_awake = false;
    _awake.clear();
    for (Renderable* r : _renderables) {
      if (!r->reportsVisibility()) continue;
      Test(*r, true);
      if (KeepsAwake(*r)) Wake(*r);
    }
    return;
  }
  // The order of the tests does not matter: the notifications follow the registration order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < _awake.size(); ++i) {
    Renderable* r = _awake[i];
    Test(*r, false);
    if (KeepsAwake(*r)) _awake[kept++] = r;
    else r->_awake = false;
  }
  _awake.resize(kept);
}

bool RenderSystem::KeepsAwake(const Renderable& r) { return !r.boundsFollowTransform() || !r._settled; }

void RenderSystem::Test(Renderable& r, bool viewsMoved) {
  const std::uint32_t bit = LayerBit(r.object());
  Aabb bounds;
  bool culled = r._testedCulled;
  bool same = true;
  // A part whose bounds follow its transform has the bounds it was tested with until it is told otherwise.
  if (!r._tested || r._changed || !r.boundsFollowTransform()) {
    culled = r.WorldBounds(bounds);
    same = r._tested && culled == r._testedCulled && bit == r._testedLayer && bounds == r._testedBounds;
  } else {
    bounds = r._testedBounds;
  }
  r._changed = false;
  if (same && r._settled && !viewsMoved) return;
  // The last exact answer still holds while the views and the bounds drifted less than its margin.
  const bool held = r._tested && culled && r._testedCulled && bit == r._testedLayer &&
                    _driftOdometer - r._heldFrom + (same ? 0.0 : Frustum::BoxDrift(r._heldBounds, bounds)) < r._holdDrift;
  if (held && !viewsMoved) {
    if (!same) {
      r._classified = false;
      r._settled = false;
      r._testedBounds = bounds;
    }
    return;
  }
  bool inView = held && r._visible;
  if (!held) {
    for (const View& v : _views) {
      if (!(v.mask & bit)) continue;
      if (!culled || (!bounds.IsEmpty() && v.frustum.Intersects(bounds))) {
        inView = true;
        break;
      }
    }
    r._holdDrift = culled ? HoldDrift(bit, bounds, inView) : 0.0;
    r._heldFrom = _driftOdometer;
    r._heldBounds = bounds;
  }
  // A part that keeps moving, or rests near an edge, is tested every frame; one that comes to rest is
  // classified once, and settles when it lies clear of the edges.
  if (!same && !viewsMoved) {
    r._classified = false;
    r._settled = false;
  } else if (!r._classified || viewsMoved) {
    r._classified = true;
    r._settled = Settled(culled, bit, bounds);
  }
  r._tested = true;
  r._testedCulled = culled;
  r._testedLayer = bit;
  r._testedBounds = bounds;
  if (inView != r._visible) _turned.push_back(&r);
  r._visible = inView;
}

void RenderSystem::NotifyVisibilityChanges() {
  // Objects seen now, in the order their first visible renderable registered.
  _seen.clear();
  for (std::size_t i = 0; i < _renderables.size(); ++i) {
    const Renderable* r = _renderables[i];
    if (r->reportsVisibility() && r->_visible) _seen.emplace_back(&r->object(), i);
  }
  std::sort(_seen.begin(), _seen.end());
  _seen.erase(std::unique(_seen.begin(), _seen.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
              _seen.end());
  _seenSorted.clear();
  for (const auto& [object, index] : _seen) _seenSorted.push_back(object);
  std::sort(_seen.begin(), _seen.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  const auto seenNow = [this](SceneObject* o) { return std::binary_search(_seenSorted.begin(), _seenSorted.end(), o); };

  _changes.clear();
  for (auto it = _tracked.begin(); it != _tracked.end();) {
    SceneObject* o = it->object.get();
    if (!o) {
      it = _tracked.erase(it);  // destroyed: nothing to tell
    } else if (!seenNow(o)) {
      _changes.emplace_back(it->object, false);
      it = _tracked.erase(it);
    } else {
      ++it;
    }
  }
  _trackedSorted.clear();
  for (const Tracked& t : _tracked) _trackedSorted.push_back(t.key);
  std::sort(_trackedSorted.begin(), _trackedSorted.end());
  for (const auto& [o, index] : _seen) {
    if (std::binary_search(_trackedSorted.begin(), _trackedSorted.end(), o)) continue;
    _tracked.push_back({Ref<SceneObject>(o), o, true});
    _changes.emplace_back(Ref<SceneObject>(o), true);
  }

  TellChanges();
}

void RenderSystem::NotifyTurnedObjects() {
  // No part came or went, so every other object's answer stands and _tracked holds it: the same outcome
  // as NotifyVisibilityChanges, worked out for the turned parts' objects only.
  _affected.clear();
  for (const Renderable* r : _turned) {
    SceneObject* o = &r->object();
    if (std::none_of(_affected.begin(), _affected.end(), [o](const Affected& a) { return a.object == o; }))
      _affected.push_back({o, std::string::npos, false});
  }
  for (std::size_t i = 0; i < _renderables.size(); ++i) {
    const Renderable* r = _renderables[i];
    if (!r->reportsVisibility() || !r->_visible) continue;
    for (Affected& a : _affected)
      if (a.object == &r->object() && a.firstVisible == std::string::npos) a.firstVisible = i;
  }
  const auto find = [this](const SceneObject* o) {
    return std::find_if(_affected.begin(), _affected.end(), [o](const Affected& a) { return a.object == o; });
  };
  _changes.clear();
  for (auto it = _tracked.begin(); it != _tracked.end();) {
    // A destroyed object's entry waits for the next full pass (its parts left, so that comes next).
    const SceneObject* o = it->object.get();
    const auto a = o ? find(o) : _affected.end();
    if (a == _affected.end()) {
      ++it;
      continue;
    }
    a->tracked = true;
    if (a->firstVisible == std::string::npos) {
      _changes.emplace_back(it->object, false);
      it = _tracked.erase(it);
    } else {
      ++it;
    }
  }
  std::sort(_affected.begin(), _affected.end(),
            [](const Affected& a, const Affected& b) { return a.firstVisible < b.firstVisible; });
  for (const Affected& a : _affected) {
    if (a.tracked || a.firstVisible == std::string::npos) continue;
    _tracked.push_back({Ref<SceneObject>(a.object), a.object, true});
    _changes.emplace_back(Ref<SceneObject>(a.object), true);
  }
  TellChanges();
}

void RenderSystem::TellChanges() {
  // Walked by index, each entry copied before its handlers run: a handler that brings new parts (particles
  // taken from a pool) may give these lists more room, which moves them.
  for (std::size_t i = 0; i < _changes.size(); ++i) {
    const bool visible = _changes[i].second;
    SceneObject* o = _changes[i].first.get();
    if (!o) continue;
    // Handlers may add or destroy components: walk a checked copy of the list.
    _notified.clear();
    for (const auto& c : o->components()) _notified.emplace_back(c.get());
    for (std::size_t k = 0; k < _notified.size(); ++k) {
      if (Component* comp = _notified[k].get()) {
        if (visible) comp->OnBecameVisible();
        else comp->OnBecameInvisible();
      }
    }
  }
}

void RenderSystem::Render(Scene& engine) {
  if (_renderer && _drawing) DrawFrame(engine);
}

void RenderSystem::DrawFrame(Scene& engine) {
  if (!_renderer) return;
  _engine = &engine;
  // Forget uploads whose CPU mesh is gone (a generated shape of a destroyed object).
  for (auto it = _meshes.begin(); it != _meshes.end();) {
    if (it->second.source.expired()) {
      _renderer->DestroyMesh(it->second.handle);
      it = _meshes.erase(it);
    } else {
      ++it;
    }
  }

  const glm::ivec2 drawable = _device->drawableSize();
  Renderer& renderer = *_renderer;
  renderer.BeginFrame();
  renderer.SetLight(_light);
  for (Camera* camera : ActiveCamerasByDepth(_cameras)) {
    const OrthoCamera view = camera->View();
    const Frustum frustum = view.ViewFrustum(view.AspectFor(drawable.x, drawable.y));
    const std::uint32_t mask = camera->LayerMask();
    renderer.BeginCamera(view);
    DrawContext context{renderer, *this, view};
    const Vec3 upTheLight = -glm::normalize(_light.direction) * kShadowReach;
    for (Renderable* r : _renderables) {
      if (!(mask & LayerBit(r->object()))) continue;
      Aabb bounds;
      if (r->WorldBounds(bounds) && (bounds.IsEmpty() || !frustum.Intersects(bounds))) {
        if (bounds.IsEmpty()) continue;
        // Its shadow falls down the light from it: the box swept that way may reach into view.
        Aabb swept = bounds;
        swept.Encapsulate(bounds.min - upTheLight);
        swept.Encapsulate(bounds.max - upTheLight);
        if (frustum.Intersects(swept)) r->DrawShadow(context);
        continue;
      }
      r->Draw(context);
    }
    renderer.EndCamera();
  }

  renderer.BeginOverlay();
  std::vector<OverlayLayer*> overlays = _overlays;
  std::stable_sort(overlays.begin(), overlays.end(),
                   [](const OverlayLayer* a, const OverlayLayer* b) { return a->overlayOrder() < b->overlayOrder(); });
  const Screen& screen = ScreenOf(engine);
  for (OverlayLayer* layer : overlays) layer->DrawOverlay(renderer, screen);
  renderer.EndOverlay();
  renderer.EndFrame();
}

Image RenderSystem::Capture() const { return _renderer ? _renderer->ReadPixels() : Image{}; }

bool RenderSystem::SaveScreenshot(const std::string& path, std::string* error) const {
  if (!_renderer) {
    if (error) *error = "no display to take a screenshot from";
    return false;
  }
  // Row by row from the frame into the writer's buffer, with no copy of the whole frame besides it.
  const Renderer& renderer = *_renderer;
  const glm::ivec2 size = renderer.frameSize();
  return WritePng(path, size.x, size.y, [&](int y, std::uint8_t* rgba) { renderer.ReadRows(y, 1, rgba); }, error);
}

MeshHandle RenderSystem::GpuMesh(const std::shared_ptr<const MeshData>& mesh) {
  if (!_renderer || !mesh) return {};
  auto it = _meshes.find(mesh.get());
  if (it != _meshes.end()) {
    if (!it->second.source.expired()) return it->second.handle;
    // Same address, new mesh: the old one died since.
    _renderer->DestroyMesh(it->second.handle);
    _meshes.erase(it);
  }
  const MeshHandle handle = _renderer->CreateMesh(*mesh);
  _meshes.emplace(mesh.get(), CachedMesh{mesh, handle});
  return handle;
}

const Font* RenderSystem::sceneFont() {
  if (!_fontTried && _engine) {
    _fontTried = true;
    std::string why;
    _font = FontLibrary::Of(*_engine).Find(kSceneFontPath, &why);
    if (!_font) LogWarning("render: scene text is not drawn: " + why);
  }
  return _font;
}

}  // namespace engine
