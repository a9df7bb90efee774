#pragma once
// The level select: one tile per level in a vertical scroll list. Each enable refreshes the tiles
// from the progress level and selects and centres the current level's tile (the last tile after the
// last level); the centred tile follows keyboard and gamepad navigation. Level 1 is entered through
// the intro cutscene (panel 23); a level the build does not hold yet is refused with a warning.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"

namespace engine {
class ScrollRect;
class Transform;
}  // namespace engine

namespace game {

class LevelSelectTile;

class LevelSelectMenu : public engine::MonoBehaviour {
 public:
  static constexpr int kFirstLevelScene = 4;
  static constexpr int kPollMilliseconds = 100;

  static void Reflect(engine::TypeBuilder<LevelSelectMenu>& t) {
    t.Method("StepForward", &LevelSelectMenu::StepForward);
    t.Method("StepBack", &LevelSelectMenu::StepBack);
  }

  void Setup(int progressLevel);
  void SelectCurrent(bool animated);
  void OnLevelChosen(int sceneId);
  void OnTileSelected(engine::Transform* t);
  void OnScrolled(engine::Vector2 position);
  // A navigation step; positive goes towards later levels.
  void Step(float direction);
  void StepForward() { Step(1.f); }
  void StepBack() { Step(-1.f); }
  static void LoadLevel(int sceneId);

  int selectedIndex() const { return selectedIndex_; }
  const std::vector<engine::Ref<LevelSelectTile>>& tiles() const { return tiles_; }
  engine::ScrollRect* scrollView() const { return scrollView_.get(); }
  void set_parts(engine::ScrollRect* scrollView, std::vector<LevelSelectTile*> tiles, engine::GameObject* root);

  void Serialize(engine::Archive& a) override;
  void OnEnable() override;
  // A scene's holder may wake after the menu: the selection is made again once everything started.
  void Start() override;
  void OnDisable() override;

 private:
  engine::Task<> SetupWhenProgressReadyAsync();

  engine::Ref<engine::ScrollRect> scrollView_;
  std::vector<engine::Ref<LevelSelectTile>> tiles_;
  engine::Ref<engine::GameObject> rootObject_;
  int selectedIndex_ = 0;
  int scrollListener_ = 0;
};

}  // namespace game
