#pragma once
// A mesh flip-book: shows each frame mesh for the frame time, then clears the mesh and deactivates
// its object (which hands a pooled marker back to its pool).
// Scene fields: "frames" (meshes), "frameTime" (seconds), "renderer", "meshFilter".
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Archive;
class Mesh;
class MeshFilter;
class Renderer;
}  // namespace engine

namespace game {

class MeshFrameAnimator : public engine::MonoBehaviour {
 public:
  void Awake() override;
  // Starts a run of the flip-book (one already running is not stopped).
  void Play();
  engine::IEnumerator FlipBook();

  engine::Renderer* renderer() const;
  void set_renderer(engine::Renderer* r);
  engine::MeshFilter* meshFilter() const;
  void set_meshFilter(engine::MeshFilter* f);
  const std::vector<engine::Ref<engine::Mesh>>& frames() const { return frames_; }
  void set_frames(std::vector<engine::Ref<engine::Mesh>> frames) { frames_ = std::move(frames); }
  float frameTime() const { return frameTime_; }
  void set_frameTime(float seconds);

  void Serialize(engine::Archive& a) override;

 private:
  std::vector<engine::Ref<engine::Mesh>> frames_;
  float frameTime_ = 0.05f;
  engine::WaitForSeconds frameWait_{0.05f};
  engine::Ref<engine::Renderer> renderer_;
  engine::Ref<engine::MeshFilter> meshFilter_;
};

}  // namespace game
