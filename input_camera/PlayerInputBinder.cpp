#include "input_camera/PlayerInputBinder.h"

#include "core/GameEvents.h"
#include "engine/core/Debug.h"
#include "input_camera/InputDeviceKind.h"

namespace game {

PlayerInputBinder::PlayerInputBinder(engine::PlayerInput* playerInput, SetFactory factory)
    : playerInput_(playerInput), factory_(std::move(factory)) {
  if (!factory_) factory_ = &PlayerInputBinder::CreateDefaultSet;
  if (!playerInput) return;
  asset_ = playerInput->actions();
  if (asset_) playerMap_ = asset_->FindActionMap(InputDeviceKind::PlayerMap, false);
  if (!playerMap_)
    engine::Debug::LogError(std::string("PlayerInputBinder: the action asset has no '") +
                            std::string(InputDeviceKind::PlayerMap) + "' action map");
}

PlayerInputBinder::~PlayerInputBinder() { Release(); }

engine::InputActionMap* PlayerInputBinder::playerMap() const { return asset_ ? playerMap_ : nullptr; }

void PlayerInputBinder::Bind(IPlayerController* target, int kind) {
  target_ = target;
  if (target && !target_)
    engine::Debug::LogError("PlayerInputBinder.Bind: the target is not a live component");
  SelectHandlerSet(kind);
  if (levelEnded_) return;
  SubscribeLevelEvents();
}

void PlayerInputBinder::Tick() {
  if (!enabled_ || !set_ || !playerInput_) return;
  engine::InputActionMap* current = playerInput_->currentActionMap();
  if (!current || current->name() != InputDeviceKind::PlayerMap) return;
  set_->Tick();
}

void PlayerInputBinder::Unbind() {
  target_ = nullptr;
  DropSet(false);
}

bool PlayerInputBinder::TargetQuery() { return set_ ? set_->Query() : false; }

void PlayerInputBinder::SelectHandlerSet(int kind) {
  // A set replaced mid-aim or mid-hold ends it on the player first.
  DropSet(true);
  // After the level ended, or input was turned off, no set comes back to life.
  if (levelEnded_ || !enabled_) return;
  IPlayerController* target = target_.get();
  if (!target) return;
  std::unique_ptr<IPlayerInputHandlerSet> set = factory_(kind, playerMap(), target);
  if (!set) return;
  set_ = std::move(set);
  set_->Enable();
}

void PlayerInputBinder::Disable() {
  // The set's button actions would still drive the player: it goes, as at the level's end.
  enabled_ = false;
  DropSet(true);
}

void PlayerInputBinder::Release() {
  UnsubscribeLevelEvents();
  DropSet(false);
}

void PlayerInputBinder::OnLevelEnded() {
  enabled_ = false;
  levelEnded_ = true;
  UnsubscribeLevelEvents();
  DropSet(true);
}

void PlayerInputBinder::OnLevelFailed(const std::string&) { OnLevelEnded(); }

void PlayerInputBinder::SubscribeLevelEvents() {
  UnsubscribeLevelEvents();
  GameEvents::LevelFailed.Add<&PlayerInputBinder::OnLevelFailed>(this);
  GameEvents::LevelCompleted.Add<&PlayerInputBinder::OnLevelEnded>(this);
}

void PlayerInputBinder::UnsubscribeLevelEvents() {
  GameEvents::LevelFailed.Remove<&PlayerInputBinder::OnLevelFailed>(this);
  GameEvents::LevelCompleted.Remove<&PlayerInputBinder::OnLevelEnded>(this);
}

void PlayerInputBinder::DropSet(bool interrupt) {
  // Taken out first, so a set whose callbacks reach the binder again finds none.
  std::unique_ptr<IPlayerInputHandlerSet> old = std::move(set_);
  if (!old) return;
  if (interrupt && target_) old->Interrupt();
  old->Dispose();
}

}  // namespace game
