#pragma once
// The mine skill: a grenade body planted as a mine in a monster corpse after a hold of just over
// 2 s, paid with one grenade. The corpse's lure then draws the chasing monsters around it until a
// body of the mine asset explodes, which releases them and removes the corpse.
//
// States reported to the state listeners: 0 deselected, 1 a corpse selected, 2 hold started,
// 3 planted. A corpse whose lure is active cannot be selected again. The selection is the corpse the
// player stands by: leaving it (Deselect) or planting clears it; planted corpses wait for their
// explosion apart from it, the oldest first.
#include <deque>
#include <functional>

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/GameObject.h"

namespace game {

class MonsterLureZone;
class ProjectileAttackDefinition;

class MinePlanter {
 public:
  static constexpr float kHoldSeconds = 2.f;
  static constexpr const char* kPlantLayer = "Dead";

  MinePlanter() = default;
  ~MinePlanter();
  MinePlanter(const MinePlanter&) = delete;
  MinePlanter& operator=(const MinePlanter&) = delete;

  // A missing asset leaves the planter unable to plant (reported at the plant).
  void Init(engine::GameObject* owner, ProjectileAttackDefinition* mineAsset, int mineLayer, int lureMask);
  void Enable(float lureRadius);
  bool IsEnabled() const { return enabled_; }
  // Enabled and a grenade is held.
  bool CanPlant() const;
  static bool HasMineItem();
  // A corpse on the plant layer whose lure is not active becomes the selection (state 1).
  bool TrySelect(engine::GameObject* object);
  // Starts the hold on the selection; progress hears true now and false when the mine is planted.
  // Ignored while a hold runs, when no mine can be planted or when the selection is gone or lured.
  void StartHold(std::function<void(bool)> progress);
  void CancelHold();
  // State 0; any hold ends and the selection is cleared.
  void Deselect();

  engine::Event<int> StateChanged;

  MonsterLureZone* host() const { return host_.get(); }
  bool holding() const { return holding_; }
  bool running() const { return running_; }
  float lureRadius() const { return lureRadius_; }
  int waitingLures() const { return static_cast<int>(lures_.size()); }
  static int PlantMask();

 private:
  engine::IEnumerator HoldRoutine();
  void StopHoldRoutine();
  void Plant();
  void OnMineExploded(ProjectileAttackDefinition* asset);

  engine::Ref<MonsterLureZone> host_;
  bool holding_ = false;
  bool running_ = false;
  bool enabled_ = false;
  float lureRadius_ = 0.f;
  engine::Ref<engine::GameObject> owner_;
  engine::Ref<ProjectileAttackDefinition> mineAsset_;
  int mineLayer_ = 0;
  int lureMask_ = 0;
  std::function<void(bool)> progress_;
  engine::Ref<MonsterLureZone> routineHost_;
  engine::Coroutine routine_;
  // Planted corpses waiting for an explosion of the mine asset, oldest first.
  std::deque<engine::Ref<MonsterLureZone>> lures_;
  int explodedHandler_ = 0;
};

}  // namespace game
