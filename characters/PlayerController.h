#pragma once
// The player character's controller component: the one player of the loaded level, reachable through
// GetInstance (and, for the earlier subsystems, PlayerInstance) from the moment it wakes until it is
// destroyed.
#include "characters/IPlayerController.h"
#include "characters/PlayerInstance.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class PlayerController : public engine::MonoBehaviour, public IPlayerController {
 public:
  // The player of the loaded level, or null when there is none (before the first wake, after its
  // destruction or a world reset).
  static PlayerController* GetInstance() { return instance_.get(); }

  void Awake() override {
    instance_ = this;
    PlayerInstance::Set(this);
  }
  void OnDestroy() override {
    if (instance_.getUnchecked() == this) instance_ = nullptr;
    PlayerInstance::Clear(this);
  }

 private:
  static inline engine::Ref<PlayerController> instance_;
};

}  // namespace game
