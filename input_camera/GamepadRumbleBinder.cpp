#include "input_camera/GamepadRumbleBinder.h"

#include "engine/core/Debug.h"

namespace game {

namespace {

// The weapon keeps the callback as long as it likes; the controller may be gone by then.
std::function<void()> RumbleOf(const std::shared_ptr<GamepadRumbleController>& controller) {
  std::weak_ptr<GamepadRumbleController> weak = controller;
  return [weak] {
    if (auto c = weak.lock()) c->Rumble();
  };
}

}  // namespace

GamepadRumbleBinder::GamepadRumbleBinder(engine::InputActionMap* map, IPlayerController* target)
    : InputHandlerBase(map, target), self_(std::make_shared<GamepadRumbleBinder*>(this)) {}

GamepadRumbleBinder::~GamepadRumbleBinder() {
  Disarm();
  *self_ = nullptr;
}

void GamepadRumbleBinder::OnEnabled() {
  Disarm();  // enabling twice never doubles the weapon callbacks
  IPlayerCombat* weapon = combat();
  if (!weapon) {
    engine::Debug::LogError("GamepadRumbleBinder: the player's weapon control is missing; no rumble");
    return;
  }
  rumble_ = std::make_shared<GamepadRumbleController>();
  weapon->SetAttackDone(RumbleOf(rumble_));
  std::weak_ptr<GamepadRumbleBinder*> self = self_;
  rearmId_ = weapon->AddCommandHandled([self] {
    if (auto s = self.lock(); s && *s) (*s)->OnRearmed();
  });
  armed_ = true;
}

void GamepadRumbleBinder::OnRearmed() {
  IPlayerCombat* weapon = combat();
  if (!rumble_ || !weapon) return;
  weapon->SetAttackDone(RumbleOf(rumble_));
}

void GamepadRumbleBinder::Disarm() {
  // Only through the live handle: a destroyed weapon has nothing left to take back.
  if (armed_)
    if (IPlayerCombat* weapon = combat()) {
      weapon->RemoveCommandHandled(rearmId_);
      weapon->ClearAttackDone();
    }
  armed_ = false;
  rearmId_ = 0;
  rumble_.reset();
}

void GamepadRumbleBinder::Dispose() {
  Disarm();
  Unsubscribe();
}

}  // namespace game
