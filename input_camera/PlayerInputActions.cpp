/*
 * Turns callbacks of the player action map into calls on the player controller and its weapon
 * control. Enable subscribes member routines to action phases; these either act at once or set
 * flags such as aiming_ and fireHeld_, which Tick reads to aim, turn the player or fire. The flags
 * also gate input: an active aim blocks the start of movement, turning and the start of a hold.
 * Interrupt ends what is active and clears the flags, while Unsubscribe takes the callbacks off.
 */
#include "input_camera/PlayerInputActions.h"

#include <string>

#include "characters/IShotAttack.h"
#include "core/GameEvents.h"
#include "core/ServiceLocator.h"
#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "input_camera/DirectionInputFilter.h"
#include "world/items/PlayerService.h"

namespace game {

namespace {
constexpr const char* kWho = "PlayerInputActions";
// The values index actions_, so their order must match kActionNames: kUseTool is 5, and "UseTool"
// is the name at index 5.
enum Action { kMove, kFire, kLockMove, kSwitchWeapon, kInteract, kUseTool, kDodge, kSpecial, kPause, kMap };
}  // namespace

PlayerInputActions::PlayerInputActions(engine::InputActionMap* map, IPlayerController* target,
                                       std::unique_ptr<IDirectionInputFilter> filter)
    : target_(target), filter_(std::move(filter)), self_(std::make_shared<Self>(Self{this})) {
  // The filter is dereferenced without a check later on, so it must never stay null.
  if (!filter_) {
    engine::Debug::LogError(std::string(kWho) + ": no direction filter given; a plain one is used");
    filter_ = std::make_unique<DirectionInputFilter>();
  }
  mapMissing_ = map == nullptr;
  if (map)
    for (size_t i = 0; i < kActionNames.size(); ++i) actions_[i] = map->FindAction(kActionNames[i], false);
  if (target) combat_ = target->Combat();
}

PlayerInputActions::~PlayerInputActions() {
  Unsubscribe();
  self_->set = nullptr;
}

engine::InputAction* PlayerInputActions::action(int index) const {
  if (index < 0 || index >= static_cast<int>(actions_.size())) return nullptr;
  engine::InputAction* a = actions_[static_cast<size_t>(index)];
  // The stored pointers are raw and do not keep the actions alive, so an action that is no longer
  // live is treated like a missing one.
  return a && engine::InputSystem::IsLive(a) ? a : nullptr;
}

void PlayerInputActions::Enable() {
  Subscribe();
  OnEnabled();
}

bool PlayerInputActions::Query() { return moveLocked_ && IsQueryEnabled(); }

void PlayerInputActions::Dispose() { Unsubscribe(); }

// The phase argument is a pointer to member that picks the started, performed or canceled list of
// the action, so one function serves all three. A missing action is skipped silently here, since
// Subscribe has already logged it.
void PlayerInputActions::Add(int index, engine::InputCallbackList<Context&> engine::InputAction::*phase,
                             Routine routine) {
  engine::InputAction* a = action(index);
  if (!a) return;
  engine::InputCallbackList<Context&>* list = &(a->*phase);
  std::shared_ptr<Self> self = self_;
  // The lambda shares ownership of Self instead of capturing this, so it can still test the
  // pointer after the set is destroyed.
  const int id = list->Add([self, routine](Context& ctx) {
    if (self->set) (self->set->*routine)(ctx);
  });
  subscriptions_.push_back({a, list, id});
}

void PlayerInputActions::Subscribe() {
  Unsubscribe();
  if (mapMissing_) {
    engine::Debug::LogError(std::string(kWho) + ": the player action map is missing; no action is handled");
    return;
  }
  for (size_t i = 0; i < kActionNames.size(); ++i)
    if (!action(static_cast<int>(i)))
      engine::Debug::LogError(std::string(kWho) + ": the player action map has no action '" +
                              std::string(kActionNames[i]) + "'; it is not handled");
  using A = engine::InputAction;
  Add(kMove, &A::started, &PlayerInputActions::MoveStarted);
  Add(kMove, &A::performed, &PlayerInputActions::MovePerformed);
  Add(kMove, &A::canceled, &PlayerInputActions::MoveCanceled);
  Add(kFire, &A::started, &PlayerInputActions::FirePressed);
  Add(kFire, &A::performed, &PlayerInputActions::FirePerformed);
  Add(kFire, &A::canceled, &PlayerInputActions::FireReleased);
  Add(kLockMove, &A::started, &PlayerInputActions::LockMove);
  Add(kLockMove, &A::canceled, &PlayerInputActions::UnlockMove);
  Add(kSwitchWeapon, &A::started, &PlayerInputActions::SwitchWeapon);
  Add(kInteract, &A::started, &PlayerInputActions::Interact);
  Add(kUseTool, &A::performed, &PlayerInputActions::HoldStarted);
  Add(kUseTool, &A::canceled, &PlayerInputActions::ToolReleased);
  Add(kDodge, &A::started, &PlayerInputActions::Dodge);
  Add(kSpecial, &A::started, &PlayerInputActions::Special);
  Add(kPause, &A::started, &PlayerInputActions::Pause);
  Add(kMap, &A::started, &PlayerInputActions::Map);
}

void PlayerInputActions::Unsubscribe() {
  // The stored list is a member of the action, so it may only be touched while that action is
  // live.
  for (const Subscription& s : subscriptions_)
    if (engine::InputSystem::IsLive(s.action)) s.list->Remove(s.id);
  subscriptions_.clear();
}

void PlayerInputActions::Interrupt() {
  // The old state is copied and the flags are cleared before any outside call, so code that
  // reaches this set from those calls already sees it idle. A locked movement does not count as
  // moving, because LockMove has stopped the run.
  const bool wasAiming = aiming_;
  const bool wasHolding = holding_;
  const bool wasMoving = moving_ && !moveLocked_;
  aiming_ = fireHeld_ = moveLocked_ = holding_ = moving_ = false;
  firePressSpent_ = false;
  IPlayerCombat* weapon = combat();
  if (wasAiming && weapon) weapon->CancelAim();
  if (wasHolding && weapon) weapon->StopPlanting();
  if (wasMoving && !BusyWithTool())
    if (IPlayerController* player = target()) player->StopRunning();
}

IPlayerController* PlayerInputActions::RequireTarget(const char* step) {
  IPlayerController* player = target();
  // Tick can come here every frame, so a missing player is logged once in the set's lifetime.
  if (!player && !reportedNoTarget_) {
    reportedNoTarget_ = true;
    engine::Debug::LogError(std::string(kWho) + "." + step + ": the player is missing; player input is ignored");
  }
  return player;
}

IPlayerCombat* PlayerInputActions::RequireCombat(const char* step) {
  IPlayerCombat* weapon = combat();
  if (!weapon) engine::Debug::LogError(std::string(kWho) + "." + step + ": the player's weapon control is missing");
  return weapon;
}

bool PlayerInputActions::BusyWithTool() const {
  IPlayerController* player = target();
  // Without a player the answer is "not busy", which lets callers go on to RequireTarget, where
  // the missing player is reported.
  if (!player) return false;
  const int state = player->State();
  return state == kHammeringState || state == kDiggingState;
}

void PlayerInputActions::OnDirectionInput(engine::InputControl* control, engine::Vector2 value) {
  (void)control;
  OnDirection(value, false);
}

bool PlayerInputActions::OnDirection(engine::Vector2 v, bool smoothed) {
  if (v == engine::Vector2::zero()) return false;
  // Runs before the aim check, so a derived set receives the direction during an aim too, though
  // the player does not turn.
  OnMoveVector(v);
  if (aiming_) return false;
  IPlayerController* player = RequireTarget("OnDirection");
  if (!player) return false;
  player->SetFacing(filter_->StickToYaw(v, smoothed));
  return true;
}

void PlayerInputActions::Tick() {
  if (aiming_) {
    IPlayerCombat* weapon = combat();
    if (!weapon) {
      // The weapon went away mid-aim: nothing is left to aim with.
      engine::Debug::LogError(std::string(kWho) + ".Tick: the player's weapon control is gone; the aim ends");
      // Clearing the flag keeps the error from repeating each frame and lets the next Tick handle
      // facing and fire again.
      aiming_ = false;
      return;
    }
    weapon->Aim(filter_->AccumulateDrag(ReadAimInput()));
    return;
  }
  OnDirection(ReadAimInput(), true);
  if (fireHeld_) FireOneShot();
}

void PlayerInputActions::FireOneShot() {
  IPlayerCombat* weapon = combat();
  auto* component = dynamic_cast<engine::Component*>(weapon);
  // The shot attack may be a different component on the weapon's game object, so it is looked up
  // there; a direct cast serves a weapon control without one. A null weapon passes through both
  // casts as null and ends in the error below.
  IShotAttack* shot = component && component->gameObject() ? component->gameObject()->GetComponent<IShotAttack>()
                                                            : dynamic_cast<IShotAttack*>(weapon);
  if (!shot) {
    if (!reportedNoShot_) {
      reportedNoShot_ = true;
      engine::Debug::LogError(std::string(kWho) + ".Tick: the player's weapon has no shot attack; fire is ignored");
    }
    return;
  }
  shot->FireSingleShot();
}

void PlayerInputActions::MoveStarted(Context&) {
  if (moveLocked_ || aiming_) return;
  filter_->Reset();
  moving_ = true;
  if (IPlayerController* player = RequireTarget("MoveStarted")) player->StartRunning();
}

void PlayerInputActions::MovePerformed(Context& ctx) {
  if (BusyWithTool()) return;
  const engine::Vector2 value = ctx.ReadValue<engine::Vector2>();
  if (value == engine::Vector2::zero()) return;
  OnDirectionInput(ctx.control(), value);
  if (moving_ && !moveLocked_)
    if (IPlayerController* player = RequireTarget("MovePerformed")) player->StartRunning();
}

void PlayerInputActions::MoveCanceled(Context&) {
  // The flag and the zero vector come before the tool check, so movement is recorded as ended even
  // while the player is hammering or digging; only StopRunning is held back then.
  moving_ = false;
  OnMoveVector(engine::Vector2::zero());
  if (BusyWithTool()) return;
  if (IPlayerController* player = RequireTarget("MoveCanceled")) player->StopRunning();
}

// Serves both the started and the performed phase of one press. If started cancels an aim, aiming_
// is already false when performed arrives, and firePressSpent_ is what keeps fireHeld_ false.
// FireReleased clears it, so the next press fires normally.
void PlayerInputActions::OnFirePress() {
  if (aiming_) {
    aiming_ = false;
    firePressSpent_ = true;
    if (IPlayerCombat* weapon = RequireCombat("FirePressed")) weapon->CancelAim();
    return;
  }
  if (!firePressSpent_) fireHeld_ = true;
}

void PlayerInputActions::FirePressed(Context&) { OnFirePress(); }

void PlayerInputActions::FirePerformed(Context&) { OnFirePress(); }

void PlayerInputActions::FireReleased(Context&) {
  fireHeld_ = false;
  firePressSpent_ = false;
}

void PlayerInputActions::LockMove(Context&) {
  moveLocked_ = true;
  // With moving_ cleared, MovePerformed still turns the player but no longer makes it run.
  moving_ = false;
  if (IPlayerController* player = RequireTarget("LockMove")) player->StopRunning();
}

void PlayerInputActions::UnlockMove(Context&) {
  moveLocked_ = false;
  // Lets a direction that is still held resume the run: the next non-zero MovePerformed calls
  // StartRunning without a new MoveStarted.
  moving_ = true;
}

void PlayerInputActions::SwitchWeapon(Context&) {
  if (IPlayerCombat* weapon = RequireCombat("SwitchWeapon")) weapon->Push();
}

void PlayerInputActions::Interact(Context&) {
  if (IPlayerController* player = RequireTarget("Interact")) player->Interact();
}

void PlayerInputActions::HoldStarted(Context&) {
  // A press during an aim must not begin a hold, since its release is meant to throw.
  if (aiming_) return;
  IPlayerCombat* weapon = RequireCombat("HoldStarted");
  if (!weapon) return;
  holding_ = true;
  weapon->StartPlanting();
}

// One release has three outcomes, tested in order: end a hold, throw from an aim, or start an aim.
// A press released before its performed phase leaves holding_ false and so starts aiming when
// CanThrow allows; the next press and release then throws.
void PlayerInputActions::ToolReleased(Context&) {
  if (IPlayerController* player = RequireTarget("ToolReleased")) player->StopRunning();
  if (holding_) {
    holding_ = false;
    if (IPlayerCombat* weapon = RequireCombat("ToolReleased")) weapon->StopPlanting();
    return;
  }
  if (aiming_) {
    aiming_ = false;
    if (IPlayerCombat* weapon = RequireCombat("ToolReleased")) weapon->Throw();
    return;
  }
  PlayerService* players = ServiceLocator<PlayerService>::Get();
  if (!players) {
    engine::Debug::LogError(std::string(kWho) + ".ToolReleased: PlayerService is missing; no aim starts");
    return;
  }
  if (!players->CanThrow()) {
    GameEvents::FeedbackCue.Raise(0);
    return;
  }
  IPlayerCombat* weapon = RequireCombat("ToolReleased");
  if (!weapon) return;
  // Set only after the service, CanThrow and the weapon have been checked; from here Tick feeds
  // the weapon aim values until a throw, a fire press or Interrupt ends the aim.
  aiming_ = true;
  weapon->StartAim();
}

// Like the handlers below, passes straight through whatever the flags say: aiming, holding or
// locked movement does not block it.
void PlayerInputActions::Dodge(Context&) {
  if (IPlayerController* player = RequireTarget("Dodge")) player->PlayActionA();
}

void PlayerInputActions::Special(Context&) {
  if (IPlayerCombat* weapon = RequireCombat("Special")) weapon->UseHealthDrain();
}

void PlayerInputActions::Pause(Context&) {
  if (IPlayerController* player = RequireTarget("Pause")) player->OpenPanelOne();
}

void PlayerInputActions::Map(Context&) {
  if (IPlayerController* player = RequireTarget("Map")) player->RequestInventory();
}

}  // namespace game
