/*
 * Lets a handler set run against test doubles whose calls end up in one list of strings, so a test
 * can check their order across player and weapon. The set reaches the weapon through the player's
 * Combat(), while Command() and AttackDone() go the other way and run the callbacks the weapon was
 * given. Both log pointers start null and must be set before the first recorded call.
 */
#pragma once
// Shared by the handler set tests: a player and its weapon that record every call the
// set makes into one log (the weapon also keeps the callbacks it is handed, as the combat component
// does), the throw gate and the game's action asset.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "characters/IPlayerCombat.h"
#include "characters/IPlayerController.h"
#include "characters/IShotAttack.h"
#include "characters/doubles/PlayerCombatDouble.h"
#include "characters/doubles/PlayerControllerDouble.h"
#include "core/ServiceLocator.h"
#include "engine/core/Application.h"
#include "engine/core/MonoBehaviour.h"
#include "world/doubles/PlayerServiceDouble.h"

namespace game::handler_test {

using Log = std::vector<std::string>;

class RecordingPlayer : public doubles::PlayerControllerDouble {
 public:
  // Rounds to whole degrees so that float noise does not break the string comparison: 134.9999
  // plus 0.5 is cut to 135. This holds for angles of zero or more.
  void SetFacing(const engine::Vector3& e) override {
    facing = e;
    log->push_back("SetFacing " + std::to_string(int(e.y + 0.5f)));
  }
  void StartRunning() override { log->push_back("StartRunning"); }
  void StopRunning() override { log->push_back("StopRunning"); }
  IPlayerCombat* Combat() override { return combat; }
  int State() const override { return state; }
  void Interact() override { log->push_back("Interact"); }
  void PlayActionA() override { log->push_back("PlayActionA"); }
  void RequestInventory() override { log->push_back("RequestInventory"); }
  void OpenPanelOne() override { log->push_back("OpenPanelOne"); }

  Log* log = nullptr;
  IPlayerCombat* combat = nullptr;
  // 4 lets movement through; the tests set 8 or 9 to have it ignored.
  int state = 4;
  engine::Vector3 facing;
};

class RecordingWeapon : public doubles::PlayerCombatDouble, public IShotAttack {
 public:
  // Ids start at 1, so the 0 returned for an empty handler never names a stored one.
  int AddCommandHandled(std::function<void()> h) override {
    if (!h) return 0;
    handled[++nextId] = std::move(h);
    return nextId;
  }
  void RemoveCommandHandled(int id) override { handled.erase(id); }
  void SetAttackDone(std::function<void()> cb) override {
    attackDone = std::move(cb);
    ++attackDoneSets;
  }
  void ClearAttackDone() override {
    attackDone = nullptr;
    ++attackDoneClears;
  }
  void StartPlanting() override { log->push_back("StartPlanting"); }
  void StopPlanting() override { log->push_back("StopPlanting"); }
  void Push() override { log->push_back("Push"); }
  void StartAim() override { log->push_back("StartAim"); }
  void Aim(const engine::Vector2& v) override { log->push_back("Aim " + v.ToString("F2")); }
  void CancelAim() override { log->push_back("CancelAim"); }
  void Throw() override { log->push_back("Throw"); }
  void UseHealthDrain() override { log->push_back("UseHealthDrain"); }
  int TargetMask() const override { return 0; }
  void FireSingleShot() override { log->push_back("FireSingleShot"); }
  void SetAttackFlags(bool) override {}

  // The weapon ran a command: every handler hears it.
  void Command() {
    // Works on a copy, because a handler may add or remove handlers while it runs.
    auto copy = handled;
    for (auto& [id, h] : copy) h();
  }
  // An attack ended: the feedback callback runs, if one is set.
  void AttackDone() {
    // The copy keeps the callback alive if it clears or replaces itself.
    if (auto cb = attackDone) cb();
  }

  Log* log = nullptr;
  std::map<int, std::function<void()>> handled;
  std::function<void()> attackDone;
  int nextId = 0;
  int attackDoneSets = 0;
  int attackDoneClears = 0;
};

class FakePlayers : public doubles::PlayerServiceDouble {
 public:
  bool CanThrow() override { return gate; }
  bool gate = true;
  // One instance serves the whole test run, so a closed gate stays closed until a test opens it
  // again.
  static FakePlayers& It() {
    static FakePlayers players;
    return players;
  }
  static PlayerService* Get() { return &It(); }
};

// A file that can't be opened gives an empty string here, not an error.
inline std::string ReadControls() {
  std::ifstream in(engine::Application::assetsPath() + "/input/GameControls.inputactions");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace game::handler_test
