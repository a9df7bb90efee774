/*
 * Runs a mesh flip-book as a coroutine that ends by switching its own object off. Play starts it,
 * and each frame is held for a wait object kept in step with the frame time.
 */
#include "audio_fx/MeshFrameAnimator.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace game {

// Serialize fills only the frame time, so the wait has to be rebuilt from it here.
void MeshFrameAnimator::Awake() { frameWait_ = engine::WaitForSeconds{frameTime_}; }

void MeshFrameAnimator::Play() { StartCoroutine(FlipBook()); }

// Four frames at 0.05 s last about 0.2 s; with no frames the object is deactivated straight away.
// A missing filter ends the loop but still reaches the deactivation.
engine::IEnumerator MeshFrameAnimator::FlipBook() {
  for (size_t index = 0; index < frames_.size(); ++index) {
    engine::MeshFilter* filter = meshFilter_.get();
    if (!filter) {
      engine::Debug::LogError("MeshFrameAnimator on '" + name() + "': no mesh filter is set (null reference)");
      break;
    }
    filter->set_mesh(frames_[index].get());
    co_await frameWait_;
  }
  if (engine::MeshFilter* filter = meshFilter_.get()) filter->set_mesh(nullptr);
  gameObject()->SetActive(false);
}

engine::Renderer* MeshFrameAnimator::renderer() const { return renderer_.get(); }
void MeshFrameAnimator::set_renderer(engine::Renderer* r) { renderer_ = r; }
engine::MeshFilter* MeshFrameAnimator::meshFilter() const { return meshFilter_.get(); }
void MeshFrameAnimator::set_meshFilter(engine::MeshFilter* f) { meshFilter_ = f; }
void MeshFrameAnimator::set_frameTime(float seconds) {
  frameTime_ = seconds;
  frameWait_ = engine::WaitForSeconds{seconds};
}

void MeshFrameAnimator::Serialize(engine::Archive& a) {
  a("frames", frames_);
  a("frameTime", frameTime_);
  a("renderer", renderer_);
  a("meshFilter", meshFilter_);
}

}  // namespace game
