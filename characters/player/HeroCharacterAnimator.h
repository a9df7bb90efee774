#pragma once
// The player's animator: adds the heavy-weapon idle and run, a speed parameter and the hand item,
// which is hidden while hammering or digging.
#include <string_view>

#include "characters/player/CharacterAnimatorBase.h"

namespace game {

class HeroCharacterAnimator : public CharacterAnimatorBase {
 public:
  static constexpr std::string_view kSpeedParameterName = "Speed";
  static int SpeedParameter() {
    static const int hash = engine::Animator::StringToHash(kSpeedParameterName);
    return hash;
  }

  void Serialize(engine::Archive& a) override;
  void InitHashes() override;
  // The base refresh, the heavy pairs, then the hand item (required: an error without it).
  void RefreshHeldItems() override;
  bool IsInRunState() const override;

  void PlayIdleHeavy() { SetAnimationState(heavyIdleTrigger); }
  void PlayRunHeavy() { SetAnimationState(heavyRunTrigger); }
  void SetSpeed(float value);

  int heavyIdleTrigger = 0, heavyRunTrigger = 0;
  engine::Ref<engine::GameObject> heavyIdleItem, heavyRunItem, handItem;
};

}  // namespace game
