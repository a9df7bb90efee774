#pragma once
// Holds the mesh a MeshRenderer draws. `mesh` copies a shared mesh on first read ("<name> Instance")
// and keeps the copy as its shared mesh, as the engine does (a mesh assigned through set_mesh is used
// as it is; without any mesh a new empty one is made). Copies are destroyed with the filter.
// Scene fields: {"mesh": {"asset": "meshes/Crate.asset"}}.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"

namespace engine {

class Archive;

class MeshFilter final : public Component {
 public:
  Mesh* sharedMesh() const { return mesh_.get(); }
  void set_sharedMesh(Mesh* m) { mesh_ = m; }
  Mesh* mesh();
  void set_mesh(Mesh* m) {
    mesh_ = m;
    assigned_ = m;
  }

  void Serialize(Archive& a) override;
  void OnDestroy() override;

 private:
  Ref<Mesh> mesh_;
  Ref<Mesh> instance_;  // made and owned here
  Ref<Mesh> assigned_;  // given through set_mesh
};

}  // namespace engine
