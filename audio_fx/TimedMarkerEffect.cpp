/*
 * Shows a tinted, animated marker from a pool at a given position and can ask a HitPieceShedder
 * for a random piece along with it. Awake creates the pool if the marker key is valid; without a
 * pool Show does nothing. Release returns the markers and blocks later shows.
 */
#include "audio_fx/TimedMarkerEffect.h"

#include "audio_fx/HitPieceShedder.h"
#include "audio_fx/MeshFrameAnimator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace game {

TimedMarkerEffect::TimedMarkerEffect() : colorProperty_(engine::Shader::PropertyToID(HitPieceShedder::kColorProperty)) {}
TimedMarkerEffect::~TimedMarkerEffect() = default;

void TimedMarkerEffect::Awake() {
  if (marker_.RuntimeKeyIsValid())
    pool_ = std::make_unique<AddressablePool<MeshFrameAnimator>>(marker_, kPoolSize, true);
}

void TimedMarkerEffect::ShowAndShed(const engine::Vector3& position) {
  Show(position);
  // Runs even when Show had no marker to give.
  if (HitPieceShedder* shedder = pieceShedder_.get()) shedder->ShedRandomPiece();
}

void TimedMarkerEffect::Show(const engine::Vector3& position) {
  if (released_ || !pool_) return;
  MeshFrameAnimator* marker = pool_->Get();
  if (!marker) {
    engine::Debug::LogError("TimedMarkerEffect on '" + name() + "': the pool has no marker to give");
    return;
  }
  engine::Transform* t = marker->transform();
  t->SetPositionAndRotation(position, engine::Quaternion::identity());
  // Parented after placing, with the world pose kept, so the marker appears at the given position
  // and then moves with this object.
  t->SetParent(transform(), true);
  if (engine::Renderer* r = marker->renderer())
    r->material()->SetColor(colorProperty_, color_);
  else
    engine::Debug::LogError("TimedMarkerEffect on '" + name() + "': the marker has no renderer (null reference)");
  // The tint is already set, so the marker does not appear in an earlier colour.
  marker->gameObject()->SetActive(true);
  marker->Play();
}

void TimedMarkerEffect::Release() {
  if (pool_) pool_->ReleaseAll();
  // Nothing here clears the flag again, so Show stays off although the pool still exists.
  released_ = true;
}

HitPieceShedder* TimedMarkerEffect::pieceShedder() const { return pieceShedder_.get(); }
void TimedMarkerEffect::set_pieceShedder(HitPieceShedder* shedder) { pieceShedder_ = shedder; }

void TimedMarkerEffect::Serialize(engine::Archive& a) {
  a("color", color_);
  a("pieceShedder", pieceShedder_);
  a("marker", marker_);
}

}  // namespace game
