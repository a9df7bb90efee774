#pragma once
// Base of the renderers, headless: enabled state, materials and world bounds.
//
// Materials as the engine hands them out: `sharedMaterial` is the assigned material; the first read
// of `material` replaces it on this renderer by a copy named "<name> (Instance)", which later reads of
// either return (so changing it leaves other renderers that shared the original alone). `materials`
// does the same for every slot. Setting `material`/`materials` assigns without copying. A renderer
// without any material gets a fresh default instance from `material`. Instances made here are
// destroyed with the renderer.
// Scene fields: {"materials": [{"asset": "materials/Wall.asset"}]}.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class Archive;

class Renderer : public Behaviour {
 public:
  Material* material();
  void set_material(Material* m) { set_sharedMaterial(m); }
  Material* sharedMaterial() const;
  void set_sharedMaterial(Material* m);
  std::vector<Material*> materials();
  void set_materials(const std::vector<Material*>& list) { set_sharedMaterials(list); }
  std::vector<Material*> sharedMaterials() const;
  void set_sharedMaterials(const std::vector<Material*>& list);

  // World-space box around what the renderer draws (the mesh, or a unit box at the transform).
  virtual Bounds bounds() const;
  // The same box in the renderer's own space.
  virtual Bounds localBounds() const;

  void Serialize(Archive& a) override;
  void OnDestroy() override;

 protected:
  Renderer() = default;
  // The box `local` around the transform, as an axis-aligned world box.
  Bounds ToWorld(const Bounds& local) const;

 private:
  Material* Instance(size_t slot);
  std::vector<Ref<Material>> materials_;
  std::vector<Ref<Material>> instances_;  // copies made by this renderer
};

}  // namespace engine
