#pragma once
// Handles to GPU resources owned by the renderer. Plain values: copying one does not copy the resource,
// and a default-constructed handle refers to nothing.
#include <cstdint>

namespace engine {

struct MeshHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(MeshHandle a, MeshHandle b) { return a.id == b.id; }
};

struct TextureHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(TextureHandle a, TextureHandle b) { return a.id == b.id; }
};

}  // namespace engine
