/*
 * Hands out a renderer's materials, shared or as private copies, and turns its local box into a
 * world box. The slots in materials_ hold what is assigned, while instances_ records what was
 * created here; Instance swaps a slot's shared material for a recorded copy, and OnDestroy
 * destroys the recorded ones.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace engine {

Material* Renderer::Instance(size_t slot) {
  Material* shared = materials_[slot].get();
  if (!shared) return nullptr;
  // A slot that already holds a material made here is returned as it is. Two slots sharing "Wall"
  // still get one copy each.
  if (std::find(instances_.begin(), instances_.end(), materials_[slot]) != instances_.end()) return shared;
  Material* copy = Material::Create(shared);
  copy->set_name(shared->name() + " (Instance)");
  instances_.emplace_back(copy);
  materials_[slot] = copy;
  return copy;
}

Material* Renderer::material() {
  if (materials_.empty() || !materials_[0]) {
    Material* fresh = Material::Create(Shader::Find("Standard"));
    fresh->set_name("Default-Material (Instance)");
    instances_.emplace_back(fresh);
    if (materials_.empty()) materials_.emplace_back(fresh);
    else materials_[0] = fresh;
    return fresh;
  }
  return Instance(0);
}

Material* Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0].get(); }

void Renderer::set_sharedMaterial(Material* m) {
  if (materials_.empty()) materials_.emplace_back(m);
  else materials_[0] = m;
}

std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  // An empty slot gives null here; only material() makes a default.
  for (size_t i = 0; i < materials_.size(); ++i) out.push_back(Instance(i));
  return out;
}

std::vector<Material*> Renderer::sharedMaterials() const {
  std::vector<Material*> out;
  for (auto& m : materials_) out.push_back(m.get());
  return out;
}

void Renderer::set_sharedMaterials(const std::vector<Material*>& list) {
  materials_.assign(list.begin(), list.end());
}

Bounds Renderer::localBounds() const { return Bounds(Vector3::zero(), Vector3::one()); }

Bounds Renderer::bounds() const { return ToWorld(localBounds()); }

Bounds Renderer::ToWorld(const Bounds& local) const {
  const Transform* t = transform();
  if (!t) return local;
  const Matrix4x4 m = t->localToWorldMatrix();
  const Vector3 c = local.center(), e = local.extents();
  Bounds out(m.MultiplyPoint3x4(c), Vector3::zero());
  // The bits of i pick the signs: 5 is binary 101, so +x, -y, +z. All eight corners count because
  // rotation changes which is outermost: a unit box turned 45 degrees about y becomes about 1.41
  // wide.
  for (int i = 0; i < 8; ++i) {
    const Vector3 corner(c.x + ((i & 1) ? e.x : -e.x), c.y + ((i & 2) ? e.y : -e.y), c.z + ((i & 4) ? e.z : -e.z));
    out.Encapsulate(m.MultiplyPoint3x4(corner));
  }
  return out;
}

void Renderer::Serialize(Archive& a) { a("materials", materials_); }

void Renderer::OnDestroy() {
  for (auto& m : instances_)
    if (m) Object::Destroy(m.get());
  instances_.clear();
}

}  // namespace engine
