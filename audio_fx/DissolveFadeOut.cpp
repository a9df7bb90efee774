/*
 * Lowers a piece's dissolve value each frame and destroys the piece when the value reaches the
 * end. Activate and Start both go through TryBegin's random draw, while Begin skips the draw and
 * always restarts. The coroutine asks material() each frame, so the instance is cached but can
 * still be replaced.
 */
#include "audio_fx/DissolveFadeOut.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace game {

void DissolveFadeOut::Activate() {
  gameObject()->SetActive(true);
  TryBegin();
}

void DissolveFadeOut::Awake() {
  if (engine::Renderer* r = renderer_.get()) material_ = r->material();
}

void DissolveFadeOut::Start() {
  if (playOnStart_) TryBegin();
}

void DissolveFadeOut::TryBegin() {
  // The integer draw excludes its upper bound: it gives 0, 1, 2 or 3, and only 0 skips the
  // dissolve.
  if (engine::Random::Range(0, 4) == 0) return;
  Begin();
}

void DissolveFadeOut::Begin() {
  StopCoroutine(kRoutineName);
  StartCoroutine(kRoutineName);
}

engine::IEnumerator DissolveFadeOut::DissolveRoutine() {
  float value = kStartValue;
  while (value > kEndValue) {
    engine::Material* m = material();
    if (!m) {
      engine::Debug::LogError("DissolveFadeOut on '" + name() + "': no renderer (null reference); the piece stays");
      // Leaving here skips the Destroy below, so a piece without a material remains in the scene.
      co_return;
    }
    m->SetFloat(dissolveProperty_, value);
    value -= engine::Time::deltaTime() * kSpeed;
    co_await engine::NextFrame{};
  }
  engine::Object::Destroy(gameObject());
}

engine::Material* DissolveFadeOut::material() {
  if (!material_) {
    if (engine::Renderer* r = renderer_.get()) material_ = r->material();
  }
  return material_.get();
}

engine::Renderer* DissolveFadeOut::renderer() const { return renderer_.get(); }
void DissolveFadeOut::set_renderer(engine::Renderer* r) {
  renderer_ = r;
  // Forgets the old renderer's instance; a dissolve in progress carries on with the new renderer's
  // material at its next frame.
  material_.Reset();
}

void DissolveFadeOut::Serialize(engine::Archive& a) {
  a("renderer", renderer_);
  a("playOnStart", playOnStart_);
}

}  // namespace game
