#pragma once
// An orthographic camera on a scene object: it looks along the object's forward axis (+Z) from the
// object's world position. Cameras draw lowest depth first; each clears as its clear mode says and
// draws the renderables whose layer its culling mask takes.
//
// Content fields (defaults in brackets):
//   orthographicSize  half the vertical extent of the view on the reference screen, world units  [5]
//   referenceAspect   width over height of the screen the size is meant for; a narrower screen sees
//                     taller, keeping the reference width; 0 means the size is always half the height  [0]
//   nearClip, farClip  [0.3, 1000]
//   depth             drawing order; lower draws first  [0]
//   clearFlags        Color | DepthOnly | Nothing  [Color]
//   backgroundColor   the clear colour  [black]
//   viewport          [x, y, width, height] fractions of the screen, origin bottom left  [[0, 0, 1, 1]]
//   cullingMask       names of the layers it draws; absent means every layer
//   hiddenLayers      names of layers it never draws (applied after cullingMask)  [none]
#include <cstdint>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/OrthoCamera.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera : public Component {
 public:
  static void Describe(Fields<Camera>& f);

  float orthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size; }
  float referenceAspect() const { return _referenceAspect; }
  void SetReferenceAspect(float aspect) { _referenceAspect = aspect; }
  float depth() const { return _depth; }
  void SetDepth(float depth) { _depth = depth; }
  CameraClear clearFlags() const { return _clearFlags; }
  void SetClearFlags(CameraClear clear) { _clearFlags = clear; }
  const Color& backgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(const Color& c) { _backgroundColor = c; }
  void SetCullingMask(std::vector<std::string> layerNames) { _cullingMask = std::move(layerNames); _allLayers = false; }
  void SetHiddenLayers(std::vector<std::string> layerNames) { _hiddenLayers = std::move(layerNames); }

  // Width over height of the view on the current screen (the engine's Screen service, or a portrait
  // phone screen when there is none).
  float aspect() const;
  // The camera's view as the renderer and the visibility tests take it, posed from the object's world
  // transform.
  OrthoCamera View() const;
  // viewportPoint: x, y from (0, 0) bottom left to (1, 1) top right, z the distance in front of the camera.
  Vec3 ViewportToWorldPoint(const Vec3& viewportPoint) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;

  // Bit i set when the camera draws layer i (names resolved in the engine's layer table).
  std::uint32_t LayerMask() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  float _orthographicSize = 5.0f;
  float _referenceAspect = 0.0f;
  float _nearClip = 0.3f;
  float _farClip = 1000.0f;
  float _depth = 0.0f;
  CameraClear _clearFlags = CameraClear::Color;
  Color _backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
  Vec4 _viewport{0.0f, 0.0f, 1.0f, 1.0f};
  bool _allLayers = true;
  std::vector<std::string> _cullingMask;
  std::vector<std::string> _hiddenLayers;
};

}  // namespace engine
