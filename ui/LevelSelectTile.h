#pragma once
// One level's tile on the level select: its caption, its sprite (locked or unlocked) and one of three
// states from the player's progress level: the current level (the only one that can be chosen), a
// completed level, a locked level.
#include <functional>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/addressables/AssetReferenceSprite.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"

namespace engine {
class Behaviour;
class Image;
class Sprite;
class TMP_Text;
class Transform;
}  // namespace engine

namespace game {

// 1 = the current level, 2 = any other state.
class IStateSwitch {
 public:
  virtual ~IStateSwitch() = default;
  virtual void SetState(int state) = 0;
};

// Shows the object of the state (the first for state 1, ...), hides the others.
class ChildStateSwitch : public engine::MonoBehaviour, public IStateSwitch {
 public:
  void SetState(int state) override;
  int state() const { return state_; }
  void set_objects(std::vector<engine::GameObject*> objects) { objects_.assign(objects.begin(), objects.end()); }
  void Serialize(engine::Archive& a) override;

 private:
  std::vector<engine::Ref<engine::GameObject>> objects_;
  int state_ = 0;
};

class LevelSelectTile : public engine::MonoBehaviour, public engine::ISelectHandler, public engine::IDeselectHandler {
 public:
  static constexpr int kLastLevelScene = 41;
  static constexpr const char* kLastLevelKey = "level_select_last";
  static constexpr const char* kLevelWordKey = "level_select_word";
  static constexpr const char* kCaptionFormat = "{0} {1}";

  static void Reflect(engine::TypeBuilder<LevelSelectTile>& t) { t.Method("Choose", &LevelSelectTile::Choose); }

  void Init(std::function<void(int)> onChosen, std::function<void(engine::Transform*)> onSelected);
  // The state from the progress level. The previous sprite load is given back before the next starts.
  void Refresh(int progressLevel);
  void OnSelect(engine::BaseEventData& eventData) override;
  void OnDeselect(engine::BaseEventData& eventData) override;
  void ClearHighlight();
  // The click: the chosen callback with the scene id, only for the current level.
  void Choose();
  void ApplyHighlight();
  void SetSprite(engine::Sprite* sprite);

  int sceneId() const { return sceneId_; }
  void set_sceneId(int id) { sceneId_ = id; }
  int levelNumber() const { return levelNumber_; }
  bool selectable() const { return selectable_; }
  bool spriteLoadHeld() const { return spriteHandle_.IsValid(); }
  const engine::AsyncOperationHandle<engine::Sprite>& spriteHandle() const { return spriteHandle_; }
  void set_parts(engine::Image* image, engine::Behaviour* doneMarker, engine::TMP_Text* caption,
                 engine::Behaviour* available, engine::Behaviour* locked, engine::GameObject* currentMarker);
  void set_sprites(std::string lockedKey, std::string unlockedKey);

  void Serialize(engine::Archive& a) override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnSpriteLoaded(engine::AsyncOperationHandle<engine::Sprite> handle);
  void ReleaseSprite();
  engine::Task<> FillCaptionAsync();

  int sceneId_ = 0;
  engine::AssetReferenceSprite lockedSprite_;
  engine::AssetReferenceSprite unlockedSprite_;
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::Behaviour> doneMarker_;
  engine::Ref<engine::TMP_Text> captionText_;
  engine::Ref<engine::Behaviour> availableHighlight_;
  engine::Ref<engine::Behaviour> lockedHighlight_;
  engine::Ref<engine::GameObject> currentMarker_;
  int levelNumber_ = 0;
  std::function<void(int)> onChosen_;
  std::function<void(engine::Transform*)> onSelected_;
  engine::AsyncOperationHandle<engine::Sprite> spriteHandle_;
  int spriteListener_ = 0;
  bool selectable_ = true;
  IStateSwitch* stateSwitch_ = nullptr;
};

}  // namespace game
