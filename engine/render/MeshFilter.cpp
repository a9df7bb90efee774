/*
 * Hands out a mesh the caller may edit, swapping a shared mesh for a filter-owned copy on first
 * access.
 */
#include "engine/render/MeshFilter.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"

namespace engine {

Mesh* MeshFilter::mesh() {
  Mesh* shared = mesh_.get();
  if (shared && (shared == instance_.get() || shared == assigned_.get())) return shared;
  Mesh* copy = shared ? Object::Instantiate(shared) : Mesh::Create();
  if (!copy) return shared;
  copy->set_name(shared ? shared->name() + " Instance" : std::string("Mesh"));
  // Reached when mesh_ no longer refers to the earlier copy, which is destroyed before its handle
  // is overwritten.
  if (instance_) Object::Destroy(instance_.get());
  instance_ = copy;
  mesh_ = copy;
  return copy;
}

void MeshFilter::Serialize(Archive& a) { a("mesh", mesh_); }

void MeshFilter::OnDestroy() {
  if (instance_) Object::Destroy(instance_.get());
}

}  // namespace engine
