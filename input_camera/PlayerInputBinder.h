#pragma once
// Attaches the player controller to one handler set of the player action map, chosen by the device
// kind, and replaces it when the control scheme changes. Player input ends for the rest of the scene
// when the level is completed or failed.
#include <functional>
#include <memory>
#include <string>

#include "characters/IPlayerController.h"
#include "engine/core/Ref.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/PlayerInput.h"
#include "input_camera/IPlayerInputHandlerSet.h"

namespace game {

class IPlayerInputBinder {
 public:
  virtual ~IPlayerInputBinder() = default;
  // The player controller binds itself at its start with the tracker's current kind.
  virtual void Bind(IPlayerController* target, int kind) = 0;
  // Per frame, from the player controller: runs the set's Tick while enabled and the player map is
  // the current action map.
  virtual void Tick() = 0;
  // The player controller is torn down: forgets it and disposes the set.
  virtual void Unbind() = 0;
  virtual bool TargetQuery() = 0;
  // Disposes the current set and, with a bound target, creates and enables the set of the kind.
  virtual void SelectHandlerSet(int kind) = 0;
  // Player input stops driving the target (Tick does nothing) until the scene ends.
  virtual void Disable() = 0;
  virtual bool IsEnabled() const = 0;
};

class PlayerInputBinder : public IPlayerInputBinder {
 public:
  // Makes the handler set of a device kind over the player action map (which may be null).
  using SetFactory = std::function<std::unique_ptr<IPlayerInputHandlerSet>(int kind, engine::InputActionMap* map,
                                                                           IPlayerController* target)>;

  // An empty factory takes CreateDefaultSet.
  explicit PlayerInputBinder(engine::PlayerInput* playerInput, SetFactory factory = {});
  ~PlayerInputBinder() override;
  PlayerInputBinder(const PlayerInputBinder&) = delete;
  PlayerInputBinder& operator=(const PlayerInputBinder&) = delete;

  void Bind(IPlayerController* target, int kind) override;
  void Tick() override;
  void Unbind() override;
  bool TargetQuery() override;
  void SelectHandlerSet(int kind) override;
  void Disable() override;
  bool IsEnabled() const override { return enabled_; }
  // The holder goes: removes the game-event handlers and disposes the set.
  void Release();

  // The game's sets: keyboard and mouse for kind 0, the gamepad set with rumble for 1, the swipe set
  // for any other kind.
  static std::unique_ptr<IPlayerInputHandlerSet> CreateDefaultSet(int kind, engine::InputActionMap* map,
                                                                  IPlayerController* target);

  bool enabled() const { return enabled_; }
  // True once the level has ended; no set is made from then on.
  bool levelEnded() const { return levelEnded_; }
  IPlayerInputHandlerSet* handlerSet() const { return set_.get(); }
  IPlayerController* target() const { return target_.get(); }
  // The player action map, or null when the asset has none or is gone.
  engine::InputActionMap* playerMap() const;

 private:
  void OnLevelEnded();
  void OnLevelFailed(const std::string& reason);
  void SubscribeLevelEvents();
  void UnsubscribeLevelEvents();
  // Interrupts the set first when asked, then disposes and drops it.
  void DropSet(bool interrupt);

  bool enabled_ = true;
  bool levelEnded_ = false;
  engine::Ref<engine::PlayerInput> playerInput_;
  engine::Ref<engine::InputActionAsset> asset_;
  engine::InputActionMap* playerMap_ = nullptr;  // owned by asset_
  engine::Ref<IPlayerController> target_;
  std::unique_ptr<IPlayerInputHandlerSet> set_;
  SetFactory factory_;
};

}  // namespace game
