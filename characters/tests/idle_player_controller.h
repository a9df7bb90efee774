#pragma once
// A player controller that does nothing: a test player whose object is all that matters (it becomes
// PlayerController::GetInstance when it wakes). Doubles that record calls override only those.
#include "characters/PlayerController.h"

namespace game::test {

class IdlePlayerController : public PlayerController {
 public:
  void SetFacing(const engine::Vector3&) override {}
  void StartRunning() override {}
  void StopRunning() override {}
  IPlayerCombat* Combat() override { return nullptr; }
  int State() const override { return 4; }
  void Interact() override {}
  void PlayActionA() override {}
  void RequestInventory() override {}
  void OpenPanelOne() override {}
};

}  // namespace game::test
