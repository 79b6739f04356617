/*
 * Pairs spelling strings with enumerators in constexpr tables, one EnumNames specialization for
 * each enumeration here, so that code templated on an enum type can reach its table through the
 * member called values. The tables hold pointers to literals and nothing runs here; a lookup has
 * to compare characters, since equal text in two places need not share an address. A
 * specialization must be declared before the first use that would instantiate EnumNames for its
 * type, so code that converts these enumerations has to see this header first.
 */
#pragma once
// Names of the render enumerations as content files write them.
#include <utility>

#include "engine/assets/FieldParsers.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/OrthoCamera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

namespace engine {

template <>
struct EnumNames<MeshKind> {
  // The array bound comes from the initializer, so a new pair needs no separate count kept in
  // step. A static constexpr member is implicitly inline, which lets several source files include
  // this definition without a clash at link time.
  static constexpr std::pair<const char*, MeshKind> values[] = {
      {"None", MeshKind::None},         {"Box", MeshKind::Box},         {"Sphere", MeshKind::Sphere},
      {"Cylinder", MeshKind::Cylinder}, {"Quad", MeshKind::Quad},       {"Plane", MeshKind::Plane},
      {"Diamond", MeshKind::Diamond},   {"Heart", MeshKind::Heart},     {"Hourglass", MeshKind::Hourglass},
      {"Ring", MeshKind::Ring}};
};

template <>
struct EnumNames<Shading> {
  static constexpr std::pair<const char*, Shading> values[] = {{"Lit", Shading::Lit},
                                                               {"Unlit", Shading::Unlit},
                                                               {"Backdrop", Shading::Backdrop},
                                                               {"BlobShadow", Shading::BlobShadow}};
};

template <>
struct EnumNames<BlendMode> {
  static constexpr std::pair<const char*, BlendMode> values[] = {
      {"Opaque", BlendMode::Opaque}, {"Alpha", BlendMode::Alpha}, {"Additive", BlendMode::Additive}};
};

template <>
struct EnumNames<CameraClear> {
  static constexpr std::pair<const char*, CameraClear> values[] = {
      {"Color", CameraClear::Color}, {"DepthOnly", CameraClear::DepthOnly}, {"Nothing", CameraClear::Nothing}};
};

template <>
struct EnumNames<SimulationSpace> {
  static constexpr std::pair<const char*, SimulationSpace> values[] = {{"Local", SimulationSpace::Local},
                                                                       {"World", SimulationSpace::World}};
};

template <>
struct EnumNames<EmitterShape> {
  // Sphere and Box are also mesh names; the tables belong to different types, so the same word
  // gives EmitterShape::Box here and MeshKind::Box there.
  static constexpr std::pair<const char*, EmitterShape> values[] = {{"Point", EmitterShape::Point},
                                                                    {"Sphere", EmitterShape::Sphere},
                                                                    {"Box", EmitterShape::Box},
                                                                    {"Cone", EmitterShape::Cone}};
};

template <>
struct EnumNames<TextAlign> {
  static constexpr std::pair<const char*, TextAlign> values[] = {
      {"Left", TextAlign::Left}, {"Center", TextAlign::Center}, {"Right", TextAlign::Right}};
};

template <>
struct EnumNames<TextVerticalAlign> {
  static constexpr std::pair<const char*, TextVerticalAlign> values[] = {
      {"Top", TextVerticalAlign::Top}, {"Middle", TextVerticalAlign::Middle}, {"Bottom", TextVerticalAlign::Bottom}};
};

template <>
struct EnumNames<TextFacing> {
  static constexpr std::pair<const char*, TextFacing> values[] = {{"Plane", TextFacing::Plane},
                                                                  {"Camera", TextFacing::Camera}};
};

}  // namespace engine
