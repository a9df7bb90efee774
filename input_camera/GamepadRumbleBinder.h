#pragma once
// The gamepad handler set with rumble: the player's weapon feedback rumbles the gamepad that was
// current when the set was enabled. Its query is always false.
#include <memory>

#include "input_camera/GamepadRumbleController.h"
#include "input_camera/InputHandlerBase.h"

namespace game {

class GamepadRumbleBinder : public InputHandlerBase {
 public:
  GamepadRumbleBinder(engine::InputActionMap* map, IPlayerController* target);
  ~GamepadRumbleBinder() override;
  GamepadRumbleBinder(const GamepadRumbleBinder&) = delete;
  GamepadRumbleBinder& operator=(const GamepadRumbleBinder&) = delete;

  // Takes the rumble back from the weapon, drops the controller and unsubscribes the actions. A
  // rumble under way still runs to its end and stops its gamepad.
  void Dispose() override;

  // The controller made by the last Enable; null before it and after Dispose.
  GamepadRumbleController* rumble() const { return rumble_.get(); }

 protected:
  // Makes a controller for the current gamepad and hands its rumble to the weapon, again after
  // every weapon command.
  void OnEnabled() override;
  bool IsQueryEnabled() const override { return false; }

 private:
  void OnRearmed();
  void Disarm();

  std::shared_ptr<GamepadRumbleController> rumble_;
  bool armed_ = false;
  int rearmId_ = 0;
  // The weapon may keep the rearm callback longer than the set lives; it finds null then.
  std::shared_ptr<GamepadRumbleBinder*> self_;
};

}  // namespace game
