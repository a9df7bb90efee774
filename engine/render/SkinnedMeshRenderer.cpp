/*
 * Holds a mesh and its blend shape weights, with the mesh deciding which indices are valid. The
 * weight list may be shorter than the mesh's shape count, and entries past its end read as 0.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace engine {

void SkinnedMeshRenderer::set_sharedMesh(Mesh* m) {
  // Weights belong to the shapes of one mesh, so only a real change drops them; assigning the same
  // mesh again keeps them.
  if (m != mesh_.get()) weights_.clear();
  mesh_ = m;
}

bool SkinnedMeshRenderer::InRange(int index, const char* what) const {
  const int count = mesh_ ? mesh_->blendShapeCount() : 0;
  if (index >= 0 && index < count) return true;
  Debug::LogError("'" + name() + "' SkinnedMeshRenderer." + what + ": blend shape index " + std::to_string(index) +
                  " is out of bounds (count " + std::to_string(count) + ")");
  return false;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
  if (!InRange(index, "GetBlendShapeWeight")) return 0.f;
  return index < static_cast<int>(weights_.size()) ? weights_[index] : 0.f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (!InRange(index, "SetBlendShapeWeight")) return;
  // With 3 shapes and no weights yet, setting index 2 to 50 gives {0, 0, 50}.
  if (index >= static_cast<int>(weights_.size())) weights_.resize(mesh_->blendShapeCount(), 0.f);
  weights_[index] = weight;
}

Bounds SkinnedMeshRenderer::localBounds() const { return mesh_ ? mesh_->bounds() : Renderer::localBounds(); }

void SkinnedMeshRenderer::Serialize(Archive& a) {
  Renderer::Serialize(a);
  a("mesh", mesh_);
  a("blendShapeWeights", weights_);
}

}  // namespace engine
