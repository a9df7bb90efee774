/*
 * Turns the layer of a touched floor into a surface number for the sound set; a matched floor and
 * a state change both end in Refresh, which starts or stops the step loop.
 */
#include "characters/FootstepSurfaceTracker.h"

#include "audio_fx/CharacterSoundSet.h"
#include "characters/player/CharacterAnimatorBase.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"

namespace game {

FootstepSurfaceTracker::FootstepSurfaceTracker(CharacterSoundSet* sounds, CharacterAnimatorBase* animator)
    : sounds_(sounds), animator_(animator) {}

void FootstepSurfaceTracker::OnContact(engine::GameObject* touched) {
  if (!touched) return;
  const int layer = touched->layer();
  for (size_t kind = 0; kind < kFloorLayers.size(); ++kind) {
    if (layer != engine::LayerMask::NameToLayer(kFloorLayers[kind])) continue;
    // The array index is the surface number: an object on "FloorWood" matches at kind 1, so
    // surface 1 is set.
    if (CharacterSoundSet* s = sounds_.get()) s->SetSurface(static_cast<int>(kind));
    Refresh();
    return;
  }
}

void FootstepSurfaceTracker::Refresh() {
  CharacterSoundSet* s = sounds_.get();
  CharacterAnimatorBase* a = animator_.get();
  if (!s) return;
  if (a && a->IsInRunState()) s->StartSteps();
  else s->StopSteps();
}

}  // namespace game
