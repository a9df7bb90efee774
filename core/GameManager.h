#pragma once
// The level scene's anchor: one per level scene. Other code reaches the level's key scene objects through
// GameManager::Instance(); the manager keeps the list of characters engaged with the player (companions
// that joined, monsters that chase a target) and announces its size.
#include <memory>
#include <string>
#include <vector>

#include "core/RenderQualityScaler.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"

namespace engine {
class Archive;
}

namespace game {

class SceneComponentCache;
class SceneQueryAsync;
class CameraTargetGroupFocus;

class GameManager : public engine::MonoBehaviour {
 public:
  GameManager();
  ~GameManager() override;

  // The loaded level's manager; null outside level scenes and once the manager is destroyed.
  static GameManager* Instance() { return instance_.get(); }
  static int CurrentLevelNumber();

  // Engaged characters, by the instance ids of their scene objects. Adding an id already listed and
  // removing one that is not listed change nothing and announce nothing.
  void AddTeamMember(int instanceId);
  void RemoveTeamMember(int instanceId);
  int TeamSize() const { return static_cast<int>(engagedCharacters_.size()); }
  const std::vector<int>& engagedCharacters() const { return engagedCharacters_; }
  // Announces the current count on the team-size event.
  void RaiseTeamSizeChanged();

  // Authored scene references.
  engine::GameObject* startCollider() const { return startCollider_.get(); }  // the level's start area
  engine::GameObject* spawnRoot() const { return spawnRoot_.get(); }  // parent of grid-spawned objects
  engine::GameObject* monstersRoot() const { return monstersRoot_.get(); }  // parent of spawned monsters
  engine::GameObject* itemReference() const { return itemReference_.get(); }
  // The object carrying the level's member spawner; null in levels that carry no members over.
  engine::GameObject* memberSpawner() const { return memberSpawner_.get(); }
  // The object of the level's virtual camera (it carries the camera shake and the lens).
  engine::GameObject* virtualCamera() const { return virtualCamera_.get(); }
  // The object the camera follows (the camera's target group).
  engine::GameObject* cameraTarget() const { return cameraTarget_.get(); }
  // The scene's main camera object, stored by the main-camera registrar at its start.
  engine::GameObject* mainCamera() const { return mainCamera_.get(); }
  void set_mainCamera(engine::GameObject* camera) { mainCamera_ = camera; }
  void set_memberSpawner(engine::GameObject* spawner) { memberSpawner_ = spawner; }

  // Sub-objects made when the level wakes; null before.
  SceneComponentCache* componentCache() const { return componentCache_.get(); }
  SceneQueryAsync* sceneQueries() const { return sceneQueries_.get(); }
  CameraTargetGroupFocus* cameraFocus() const { return cameraFocus_.get(); }
  // The camera subsystem makes the level's camera focus (core cannot link it): installed at registration.
  using CameraFocusFactory = std::shared_ptr<CameraTargetGroupFocus> (*)(GameManager& manager);
  static void SetCameraFocusFactory(CameraFocusFactory factory) { cameraFocusFactory_ = factory; }
  RenderQualityScaler* renderScaler() const { return renderScaler_.get(); }

  // The level-title text (its one argument is the level number) and its delay after Start; the title
  // is not shown once the manager is gone.
  static constexpr const char* kLevelTitleFormat = "Level {0}";
  static constexpr int kLevelTitleDelayMs = 3000;
  static constexpr int kLevelTitlePanel = 3;

  void Serialize(engine::Archive& a) override;
  void Awake() override;
  // Brings up the level's services in their fixed order; a missing one ends the sequence (logged).
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void SubscribeEvents();
  void UnsubscribeEvents();
  void OnLevelFailed(const std::string& reason);
  void OnCharacterDeathReported();
  static void RescanNavigation();

 private:
  engine::Ref<engine::GameObject> startCollider_;
  engine::Ref<engine::GameObject> spawnRoot_;
  engine::Ref<engine::GameObject> monstersRoot_;
  engine::Ref<engine::GameObject> itemReference_;
  engine::Ref<engine::GameObject> memberSpawner_;
  engine::Ref<engine::GameObject> virtualCamera_;
  engine::Ref<engine::GameObject> cameraTarget_;
  engine::Ref<engine::GameObject> mainCamera_;
  // Shared handles, so that their types need only be declared here.
  std::shared_ptr<SceneComponentCache> componentCache_;
  std::shared_ptr<SceneQueryAsync> sceneQueries_;
  std::shared_ptr<CameraTargetGroupFocus> cameraFocus_;
  static inline CameraFocusFactory cameraFocusFactory_ = nullptr;
  std::unique_ptr<RenderQualityScaler> renderScaler_;
  std::vector<int> engagedCharacters_;
  bool monstersClearedRaised_ = false;

  engine::Task<> CheckMonstersCleared();
  engine::Task<> ReportMonsterTally();
  static engine::Task<> ShowLevelTitleLater(std::string title, engine::CancellationToken lifetime);

  static inline engine::Ref<GameManager> instance_;
};

}  // namespace game
