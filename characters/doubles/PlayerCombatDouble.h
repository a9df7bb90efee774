#pragma once
// The do-nothing player combat that test fakes derive from: no handlers kept, no attack behaviour.
// A fake overrides only what it records.
#include <functional>

#include "characters/IPlayerCombat.h"
#include "engine/core/MonoBehaviour.h"

namespace game::doubles {

class PlayerCombatDouble : public engine::MonoBehaviour, public IPlayerCombat {
 public:
  int AddCommandHandled(std::function<void()>) override { return 0; }
  void RemoveCommandHandled(int) override {}
  void HandleMessage(const InventoryChange&) override {}
  WeaponShotSpawner* CurrentAttackBehaviour() const override { return nullptr; }
  void SetAttackDone(std::function<void()>) override {}
  void ClearAttackDone() override {}
  void StartPlanting() override {}
  void StopPlanting() override {}
  void Push() override {}
  void StartAim() override {}
  void Aim(const engine::Vector2&) override {}
  void CancelAim() override {}
  void Throw() override {}
  void OnTeamChanged(const ContainerChange&) override {}
  void ApplyAllUpgrades() override {}
  void UseHealthDrain() override {}
  void SetItemRemovedCallback(std::function<void(const InventoryChange&)>) override {}
};

}  // namespace game::doubles
