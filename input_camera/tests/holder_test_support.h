#pragma once
// Shared pieces of the input holder tests: a recording player, a recording handler set and a scene
// object carrying PlayerInput, SwipeGestureInput and the holder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "characters/doubles/PlayerControllerDouble.h"
#include "core/GameEvents.h"
#include "engine/core/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/SwipeGestureInput.h"

namespace game::test {

// A player that writes every call into a log.
class RecordingPlayer : public doubles::PlayerControllerDouble {
 public:
  std::vector<std::string> calls;
  engine::Vector3 facing;
  int state = 4;

  void SetFacing(const engine::Vector3& e) override {
    facing = e;
    calls.push_back("SetFacing");
  }
  void StartRunning() override { calls.push_back("StartRunning"); }
  void StopRunning() override { calls.push_back("StopRunning"); }
  int State() const override { return state; }
  void Interact() override { calls.push_back("Interact"); }
  void PlayActionA() override { calls.push_back("PlayActionA"); }
  void RequestInventory() override { calls.push_back("RequestInventory"); }
  void OpenPanelOne() override { calls.push_back("OpenPanelOne"); }
};

// A handler set that logs "<kind>:<operation>" into a shared log.
class RecordingSet : public IPlayerInputHandlerSet {
 public:
  RecordingSet(int kind, std::vector<std::string>* log) : kind_(kind), log_(log) {}
  void Enable() override { Log("Enable"); }
  void Tick() override { Log("Tick"); }
  bool Query() override { return kind_ == 1; }
  void Interrupt() override { Log("Interrupt"); }
  void Dispose() override { Log("Dispose"); }

 private:
  void Log(const char* what) { log_->push_back(std::to_string(kind_) + ":" + what); }
  int kind_;
  std::vector<std::string>* log_;
};

class HolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    InputActionsHolder::SetHandlerSetFactoryForTests(
        [this](int kind, engine::InputActionMap* map, IPlayerController*) -> std::unique_ptr<IPlayerInputHandlerSet> {
          mapsSeen.push_back(map);
          return std::make_unique<RecordingSet>(kind, &sets);
        });
    deviceToken = GameEvents::InputDeviceChanged.Add([this](int kind) { kinds.push_back(kind); });
  }
  void TearDown() override {
    GameEvents::InputDeviceChanged.Remove(deviceToken);
    InputActionsHolder::SetHandlerSetFactoryForTests({});
  }

  // The holder's object as a scene has it: PlayerInput over the game's controls, the swipe reader and
  // the holder.
  InputActionsHolder* MakeHolder(bool withPlayerInput = true) {
    engine::GameObject* go = world.Spawn("Input");
    if (withPlayerInput) {
      auto* asset = dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions"));
      EXPECT_NE(asset, nullptr);
      playerInput = go->AddComponent<engine::PlayerInput>();
      playerInput->set_defaultActionMap("Player");
      playerInput->set_defaultControlScheme("Keyboard&Mouse");
      playerInput->set_actions(asset);
    }
    swipes = go->AddComponent<SwipeGestureInput>();
    holder = go->AddComponent<InputActionsHolder>();
    return holder;
  }
  PlayerInputBinder& binder() { return holder->tracker()->binder(); }
  std::vector<std::string> TakeSets() {
    std::vector<std::string> out;
    out.swap(sets);
    return out;
  }

  engine::PlayerInput* playerInput = nullptr;
  SwipeGestureInput* swipes = nullptr;
  InputActionsHolder* holder = nullptr;
  std::vector<std::string> sets;
  std::vector<engine::InputActionMap*> mapsSeen;
  std::vector<int> kinds;
  HubToken deviceToken = 0;
  // Last, so it goes first: the holder's teardown still writes into the logs above.
  engine::test::TestWorld world;
};

}  // namespace game::test
