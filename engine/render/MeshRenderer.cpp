/*
 * Supplies local bounds from the MeshFilter's shared mesh, read through sharedMesh so that no copy
 * is made.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

Bounds MeshRenderer::localBounds() const {
  if (const MeshFilter* f = GetComponent<MeshFilter>())
    if (const Mesh* m = f->sharedMesh()) return m->bounds();
  return Renderer::localBounds();
}

}  // namespace engine
