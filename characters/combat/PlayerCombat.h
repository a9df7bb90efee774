#pragma once
// The player's combat component, in its least form: it takes the weapon commands and the
// inventory's changes and does nothing with them yet (no attack, no upgrades), so the player
// starts and the input layer finds its weapon control.
#include <functional>
#include <map>

#include "characters/IPlayerCombat.h"
#include "characters/IShotAttack.h"
#include "engine/core/MonoBehaviour.h"
#include "world/items/InventoryChange.h"

namespace game {

class PlayerCombat : public engine::MonoBehaviour, public IPlayerCombat, public IShotAttack {
 public:
  int AddCommandHandled(std::function<void()> handler) override {
    if (!handler) return 0;
    handlers_[++nextId_] = std::move(handler);
    return nextId_;
  }
  void RemoveCommandHandled(int id) override { handlers_.erase(id); }
  void SetAttackDone(std::function<void()>) override {}
  void ClearAttackDone() override {}
  void StartPlanting() override {}
  void StopPlanting() override {}
  void Push() override {}
  void StartAim() override {}
  void Aim(const engine::Vector2&) override {}
  void CancelAim() override {}
  void Throw() override {}
  void UseHealthDrain() override {}

  int TargetMask() const override { return 0; }
  void FireSingleShot() override {}
  void SetAttackFlags(bool) override {}

  void ApplyAllUpgrades() {}
  void HandleMessage(const InventoryChange&) {}

 private:
  std::map<int, std::function<void()>> handlers_;
  int nextId_ = 0;
};

}  // namespace game
