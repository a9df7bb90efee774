#pragma once
// A renderer of a skinned mesh, headless: its shared mesh and the blend shape weights (the engine's
// 0 to 100 scale, not clamped). The weights follow the mesh's blend shape count; a new mesh starts
// them at 0. Scene fields: {"mesh": {"asset": ...}, "blendShapeWeights": [0, 50], "materials": [...]}.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class Archive;

class SkinnedMeshRenderer final : public Renderer {
 public:
  Mesh* sharedMesh() const { return mesh_.get(); }
  void set_sharedMesh(Mesh* m);

  // A bad index is logged; the getter then gives 0 and the setter changes nothing.
  float GetBlendShapeWeight(int index) const;
  void SetBlendShapeWeight(int index, float weight);

  Bounds localBounds() const override;
  void Serialize(Archive& a) override;

 private:
  bool InRange(int index, const char* what) const;
  Ref<Mesh> mesh_;
  std::vector<float> weights_;
};

}  // namespace engine
