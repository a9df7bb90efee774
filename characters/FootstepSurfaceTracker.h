#pragma once
// Switches a character's footstep loop by the layer of the floor it touches, and runs the loop
// while the character's animator is in a run state. Objects on other layers change nothing.
#include <array>
#include <string>

#include "characters/ISurfaceContactListener.h"
#include "engine/core/Ref.h"

namespace game {

class CharacterAnimatorBase;
class CharacterSoundSet;

class FootstepSurfaceTracker final : public ISurfaceContactListener {
 public:
  // Surfaces 0, 1 and 2, in order.
  static constexpr std::array<const char*, 3> kFloorLayers{"FloorConcrete", "FloorWood", "FloorSciFi"};

  FootstepSurfaceTracker(CharacterSoundSet* sounds, CharacterAnimatorBase* animator);

  void OnStateChanged() override { Refresh(); }
  void OnContact(engine::GameObject* touched) override;
  void Refresh();

 private:
  engine::Ref<CharacterSoundSet> sounds_;
  engine::Ref<CharacterAnimatorBase> animator_;
};

}  // namespace game
