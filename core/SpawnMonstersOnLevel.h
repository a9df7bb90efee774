#pragma once
// The level's scene context: spawns the level's monsters from its settings when the scene starts,
// under the level manager's monsters group, hands each its patrol waypoints by name, and reports
// ready once every spawned monster is in place.
#include <string>
#include <string_view>
#include <vector>

#include "core/SpawnMonstersOnLevelSettings.h"
#include "engine/addressables/Addressables.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Archive;
}

namespace game {

// The one-operation readiness test that the monster queries wait on.
class ISceneReadiness {
 public:
  virtual ~ISceneReadiness() = default;
  virtual bool IsReady() const = 0;
};

class SpawnMonstersOnLevel : public engine::MonoBehaviour, public ISceneReadiness {
 public:
  static constexpr const char* kWaypointsTooltip = "We need set here all waypoints used by monster patrols.";
  // Removed from an arrived instance's name (the engine's clone suffix).
  static constexpr std::string_view kCloneMarker = "(Clone)";
  // The registered component type added to every spawned monster before it is activated.
  static constexpr const char* kMarkerType = "SpawnedMonsterMarker";

  // The last spawner that awoke. Never cleared; a destroyed one reads as none.
  static SpawnMonstersOnLevel* Instance() { return s_instance.get(); }

  // True once every enabled entry's instance has arrived, set up or left out for a fault (at once with
  // nothing to spawn).
  bool IsReady() const override { return isReady_; }
  int pendingCount() const { return pendingCount_; }

  SpawnMonstersOnLevelSettings* settings() const { return settings_.get(); }
  void set_settings(SpawnMonstersOnLevelSettings* s) { settings_ = s; }
  const std::vector<engine::Ref<engine::GameObject>>& waypoints() const { return waypoints_; }
  void set_waypoints(std::vector<engine::Ref<engine::GameObject>> w) { waypoints_ = std::move(w); }

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  void Start() override;

 private:
  void Spawn();
  void OnArrived(const engine::AsyncOperationHandle<engine::GameObject>& handle);
  // Prepares and activates an arrived monster; false (logged) when it cannot be set up.
  bool SetUp(const engine::AsyncOperationHandle<engine::GameObject>& handle);
  // The first listed waypoint object with that name, or null.
  engine::GameObject* FindWaypoint(std::string_view name) const;
  void MarkReady();

  engine::Ref<SpawnMonstersOnLevelSettings> settings_;
  std::vector<engine::Ref<engine::GameObject>> waypoints_;
  bool isReady_ = false;
  int pendingCount_ = 0;

  static inline engine::Ref<SpawnMonstersOnLevel> s_instance;
};

}  // namespace game
