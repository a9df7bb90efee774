#pragma once
// The handler set over the ten actions of the player action map. Concrete sets choose where the aim
// input comes from and which direction filter they use: KeyboardMouseInputActions for the keyboard
// and mouse, the gamepad sets for a gamepad.
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "characters/IPlayerCombat.h"
#include "characters/IPlayerController.h"
#include "engine/core/Ref.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionMap.h"
#include "engine/math/Vector.h"
#include "input_camera/IDirectionInputFilter.h"
#include "input_camera/IPlayerInputHandlerSet.h"

namespace game {

class IShotAttack;

class PlayerInputActions : public IPlayerInputHandlerSet {
 public:
  // The player map's actions, in the order the set takes them.
  static constexpr std::array<std::string_view, 10> kActionNames = {
      "Move", "Fire", "LockMove", "SwitchWeapon", "Interact", "UseTool", "Dodge", "Special", "Pause", "Map"};
  // Player states in which movement input is ignored (busy with a tool).
  static constexpr int kHammeringState = 8;
  static constexpr int kDiggingState = 9;

  // A null map or a missing action is logged when the set is enabled; the other actions still work.
  // The weapon control is read once, here.
  PlayerInputActions(engine::InputActionMap* map, IPlayerController* target,
                     std::unique_ptr<IDirectionInputFilter> filter);
  ~PlayerInputActions() override;
  PlayerInputActions(const PlayerInputActions&) = delete;
  PlayerInputActions& operator=(const PlayerInputActions&) = delete;

  // Subscribe, then OnEnabled.
  void Enable() override;
  // While aiming: the aim value from the aim input. Otherwise: the facing from the aim input
  // (smoothed), then one shot while fire is held.
  void Tick() override;
  // moveLocked and IsQueryEnabled.
  bool Query() override;
  // Cancels an active aim, stops an active hold and an active movement, and clears the flags.
  void Interrupt() override;
  void Dispose() override;

  bool aiming() const { return aiming_; }
  bool fireHeld() const { return fireHeld_; }
  bool moveLocked() const { return moveLocked_; }
  bool holding() const { return holding_; }
  bool moving() const { return moving_; }
  // The action of kActionNames[index], or null when the map has none.
  engine::InputAction* action(int index) const;
  size_t subscriptionCount() const { return subscriptions_.size(); }

 protected:
  // Runs at the end of Enable.
  virtual void OnEnabled() {}
  // Every non-zero direction that reaches OnDirection, and the zero vector when movement ends.
  virtual void OnMoveVector(engine::Vector2 value) { (void)value; }
  // A movement value from an action callback: OnDirection, not smoothed.
  virtual void OnDirectionInput(engine::InputControl* control, engine::Vector2 value);
  // The aim input read each tick.
  virtual engine::Vector2 ReadAimInput() const = 0;
  virtual bool IsQueryEnabled() const { return false; }

  // Turns the player to face v unless v is zero or an aim is active; true when it did.
  bool OnDirection(engine::Vector2 v, bool smoothed);
  // Subscribe first unsubscribes, so enabling twice never doubles a callback.
  void Subscribe();
  void Unsubscribe();

  IPlayerController* target() const { return target_.get(); }
  IPlayerCombat* combat() const { return combat_.get(); }
  IDirectionInputFilter& filter() const { return *filter_; }

 private:
  using Context = engine::InputAction::CallbackContext;
  using Routine = void (PlayerInputActions::*)(Context&);
  struct Subscription {
    engine::InputAction* action = nullptr;
    engine::InputCallbackList<Context&>* list = nullptr;
    int id = 0;
  };
  // Lambdas hold this, so a callback already under way when the set goes finds it gone.
  struct Self {
    PlayerInputActions* set = nullptr;
  };

  void Add(int index, engine::InputCallbackList<Context&> engine::InputAction::*phase, Routine routine);
  bool BusyWithTool() const;
  IPlayerController* RequireTarget(const char* step);
  IPlayerCombat* RequireCombat(const char* step);

  void MoveStarted(Context&);
  void MovePerformed(Context& ctx);
  void MoveCanceled(Context&);
  void FirePressed(Context&);
  void FirePerformed(Context&);
  void FireReleased(Context&);
  void LockMove(Context&);
  void UnlockMove(Context&);
  void SwitchWeapon(Context&);
  void Interact(Context&);
  void HoldStarted(Context&);
  void ToolReleased(Context&);
  void Dodge(Context&);
  void Special(Context&);
  void Pause(Context&);
  void Map(Context&);
  void OnFirePress();
  void FireOneShot();

  std::array<engine::InputAction*, 10> actions_{};
  bool mapMissing_ = false;
  bool aiming_ = false;
  bool fireHeld_ = false;
  bool moveLocked_ = false;
  bool holding_ = false;
  bool moving_ = false;
  // Set when a fire press cancelled an aim: the rest of that press fires nothing.
  bool firePressSpent_ = false;
  engine::Ref<IPlayerController> target_;
  std::unique_ptr<IDirectionInputFilter> filter_;
  engine::Ref<IPlayerCombat> combat_;
  std::vector<Subscription> subscriptions_;
  std::shared_ptr<Self> self_;
  bool reportedNoTarget_ = false;
  bool reportedNoShot_ = false;
};

}  // namespace game
