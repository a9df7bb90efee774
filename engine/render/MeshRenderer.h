#pragma once
// Draws the mesh of the object's MeshFilter; its bounds follow that mesh.
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer final : public Renderer {
 public:
  // The MeshFilter's mesh bounds, or the unit box without a mesh.
  Bounds localBounds() const override;
};

}  // namespace engine
