#pragma once
// The do-nothing player that test fakes derive from: it stands as the level's player (PlayerInstance)
// from its wake to its destruction, as the controller does, and answers state 4 (standing) and no
// combat. A fake overrides only what it records.
#include "characters/IPlayerController.h"
#include "characters/PlayerInstance.h"
#include "characters/projectiles/IMarkable.h"
#include "characters/vitals/LevelledVitals.h"
#include "engine/core/MonoBehaviour.h"

namespace game::doubles {

class PlayerControllerDouble : public engine::MonoBehaviour, public IPlayerController {
 public:
  void Awake() override { PlayerInstance::Set(this); }
  void OnDestroy() override { PlayerInstance::Clear(this); }

  void SetFacing(const engine::Vector3&) override {}
  void StartRunning() override {}
  void StopRunning() override {}
  IPlayerCombat* Combat() override { return nullptr; }
  int State() const override { return 4; }
  int AddStateChanged(std::function<void(int)>) override { return 0; }
  void RemoveStateChanged(int) override {}
  void SetWeaponType(int) override {}
  void ApplySpeedMultiplier() override {}
  engine::Task<std::vector<engine::Ref<ICombatant>>> GetTeamMembersAsync() override { co_return {}; }
  engine::Task<std::vector<engine::Ref<INpcFriend>>> GetTeamMemberComponentsAsync() override { co_return {}; }
  engine::Task<std::vector<engine::Ref<LevelledVitals>>> GetTeamVitalsAsync() override { co_return {}; }
  engine::Task<std::vector<engine::Ref<IMarkable>>> GetTeamMarkablesAsync() override { co_return {}; }
  engine::Task<std::vector<engine::Ref<IPayloadMarkable>>> GetTeamPayloadMarkablesAsync() override { co_return {}; }
  void Interact() override {}
  void PlayActionA() override {}
  void RequestInventory() override {}
  void OpenPanelOne() override {}
};

}  // namespace game::doubles
