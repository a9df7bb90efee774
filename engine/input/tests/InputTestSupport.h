#pragma once
// Shared helpers of the input tests: a fresh world, value setters that run a frame, a phase recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/testing/TestWorld.h"

namespace engine::test {

// Records "started", "performed 1", "canceled" (with the value read in each callback).
struct PhaseLog {
  std::vector<std::string> entries;
  std::vector<InputControl*> controls;
  InputAction* action = nullptr;
  int ids[3] = {0, 0, 0};

  explicit PhaseLog(InputAction* a) : action(a) {
    auto record = [this](const char* phase) {
      return [this, phase](InputAction::CallbackContext& ctx) {
        const InputValue& v = ctx.value();
        entries.push_back(std::string(phase) + " " + v.ToString());
        controls.push_back(ctx.control());
      };
    };
    ids[0] = a->started.Add(record("started"));
    ids[1] = a->performed.Add(record("performed"));
    ids[2] = a->canceled.Add(record("canceled"));
  }
  ~PhaseLog() {
    if (!InputSystem::IsLive(action)) return;
    action->started.Remove(ids[0]);
    action->performed.Remove(ids[1]);
    action->canceled.Remove(ids[2]);
  }
  PhaseLog(const PhaseLog&) = delete;
  PhaseLog& operator=(const PhaseLog&) = delete;
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(entries);
    controls.clear();
    return out;
  }
};

class InputFixture : public ::testing::Test {
 protected:
  TestWorld world;

  // Queues a value and runs one frame (the input update applies it before Update).
  void Set(InputControl* c, float v) {
    InputSystem::QueueDeltaStateEvent(c, v);
    world.Frames(1);
  }
  void Set(InputControl* c, Vector2 v) {
    InputSystem::QueueDeltaStateEvent(c, v);
    world.Frames(1);
  }
  Gamepad* AddGamepad() { return InputSystem::AddDevice<Gamepad>(); }
};

using Log = std::vector<std::string>;

}  // namespace engine::test
