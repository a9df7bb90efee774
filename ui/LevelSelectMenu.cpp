/*
 * Runs the level select from the player's progress to the scene load. Enabling the menu calls
 * Setup, which gives the tiles their callbacks, refreshes them and focuses the one for the reached
 * level. selectedIndex_ is the shared position: Step moves it, and OnScrolled brings it back in
 * line with the focused tile. A chosen tile goes through OnLevelChosen to LoadLevel, with the
 * cutscene panel in between for the first level.
 */
#include "ui/LevelSelectMenu.h"

#include <algorithm>

#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "ui/LevelSelectTile.h"
#include "ui/ScreenServices.h"
#include "ui/ScrollRectFocusHelper.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelService.h"
#include "ui/VideoCutsceneScreen.h"

namespace game {

void LevelSelectMenu::set_parts(engine::ScrollRect* scrollView, std::vector<LevelSelectTile*> tiles,
                                engine::GameObject* root) {
  scrollView_ = scrollView;
  tiles_.assign(tiles.begin(), tiles.end());
  rootObject_ = root;
}

void LevelSelectMenu::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("scrollView", scrollView_);
  a("tiles", tiles_);
  a("rootObject", rootObject_);
}

void LevelSelectMenu::OnEnable() {
  IProgressService* records = screens::ProgressRecords();
  Setup(records ? records->Level() : 1);
  screens::SetActive(rootObject_.get(), true);
  // A scene entered before the progress hub has started shows the first level until it answers.
  if (!records) engine::Forget(SetupWhenProgressReadyAsync());
}

engine::Task<> LevelSelectMenu::SetupWhenProgressReadyAsync() {
  // The token ties the polling to the menu's lifetime, so the wait does not go on after the menu
  // is destroyed.
  const engine::CancellationToken token = destroyCancellationToken();
  while (!screens::ProgressRecords()) co_await engine::Delay(kPollMilliseconds, token);
  // The menu may have been disabled during the wait. Setup would then add a scroll listener after
  // OnDisable had removed the old one; the next enable runs Setup anyway.
  if (isActiveAndEnabled()) Setup(screens::ProgressRecords()->Level());
}

void LevelSelectMenu::Start() {
  if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(tiles_.size())) return;
  LevelSelectTile* tile = tiles_[static_cast<size_t>(selectedIndex_)].get();
  // Focus is taken again only if something other than the current tile holds it.
  if (tile && screens::Selected() != tile->gameObject()) SelectCurrent(false);
}

void LevelSelectMenu::OnDisable() {
  if (engine::ScrollRect* view = scrollView_.get(); view && scrollListener_) view->onValueChanged().RemoveListener(scrollListener_);
  scrollListener_ = 0;
}

void LevelSelectMenu::Setup(int progressLevel) {
  // The callbacks hold a Ref and not a bare this, because the tiles and the scroll view may call
  // them after the menu is gone.
  const engine::Ref<LevelSelectMenu> self(this);
  for (const auto& ref : tiles_) {
    LevelSelectTile* tile = ref.get();
    if (!tile) continue;
    tile->Init(
        [self](int sceneId) {
          if (LevelSelectMenu* m = self.get()) m->OnLevelChosen(sceneId);
        },
        [self](engine::Transform* t) {
          if (LevelSelectMenu* m = self.get()) m->OnTileSelected(t);
        });
    tile->Refresh(progressLevel);
  }
  // One listener per enable: the previous one goes first.
  if (engine::ScrollRect* view = scrollView_.get()) {
    if (scrollListener_) view->onValueChanged().RemoveListener(scrollListener_);
    scrollListener_ = view->onValueChanged().AddListener([self](engine::Vector2 p) {
      if (LevelSelectMenu* m = self.get()) m->OnScrolled(p);
    });
  }
  // This must come before the clamp: with no tiles the upper bound would be -1, below the lower
  // one, which std::clamp does not allow.
  if (tiles_.empty()) return;
  // Past the last level the last tile is centred.
  selectedIndex_ = std::clamp(progressLevel - 1, 0, static_cast<int>(tiles_.size()) - 1);
  SelectCurrent(false);
}

void LevelSelectMenu::SelectCurrent(bool animated) {
  if (selectedIndex_ < 0 || selectedIndex_ >= static_cast<int>(tiles_.size())) return;
  LevelSelectTile* tile = tiles_[static_cast<size_t>(selectedIndex_)].get();
  // An empty tile reference leaves both the focus and the scroll position as they were.
  if (!tile) return;
  screens::Select(tile->gameObject());
  ScrollRectFocusHelper::ScrollTo(scrollView_.get(), tile->gameObject()->GetComponent<engine::RectTransform>(), this,
                                  animated);
}

void LevelSelectMenu::OnTileSelected(engine::Transform* t) {
  engine::RectTransform* rect = t ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  // A tile that gains focus is scrolled to with animation; selectedIndex_ is not changed here but
  // in OnScrolled.
  ScrollRectFocusHelper::ScrollTo(scrollView_.get(), rect, this, true);
}

void LevelSelectMenu::OnScrolled(engine::Vector2) {
  engine::GameObject* selected = screens::Selected();
  LevelSelectTile* tile = selected ? selected->GetComponent<LevelSelectTile>() : nullptr;
  // With the focus outside the tiles, the last index is kept.
  if (!tile) return;
  // Following the focused tile lets the next Step start from where the player is, not from where
  // the last Step ended. A tile that is not in the list changes nothing.
  for (size_t i = 0; i < tiles_.size(); ++i)
    if (tiles_[i].get() == tile) selectedIndex_ = static_cast<int>(i);
}

void LevelSelectMenu::Step(float direction) {
  engine::ScrollRect* view = scrollView_.get();
  // The hidden scroll view blocks stepping, which also covers the time after OnLevelChosen has
  // switched it off for the cutscene.
  if (!view || !view->gameObject()->activeInHierarchy() || direction == 0.f) return;
  if (direction > 0 && selectedIndex_ < static_cast<int>(tiles_.size()) - 1) {
    ++selectedIndex_;
    SelectCurrent(true);
    return;
  }
  // Only the sign of direction counts. At either end the index stays put, but the current tile is
  // still selected and scrolled to: with three tiles, index 2 and direction 1, it remains 2.
  if (direction < 0 && selectedIndex_ > 0) --selectedIndex_;
  SelectCurrent(true);
}

void LevelSelectMenu::OnLevelChosen(int sceneId) {
  if (!screens::InBuild(sceneId)) {
    engine::Debug::LogWarning("LevelSelectMenu: build index " + std::to_string(sceneId) +
                              " is not in the build yet; nothing loads");
    return;
  }
  engine::Debug::Log("level select: the player takes build index " + std::to_string(sceneId));
  if (sceneId != kFirstLevelScene) {
    LoadLevel(sceneId);
    return;
  }
  UiPanelService* panels = ServiceLocator<UiPanelService>::Get();
  // The panel is looked up before anything is hidden, so a scene without it goes straight to the
  // level.
  if (!panels || !panels->TryGetPanel(UiPanelIds::VideoCutscene)) {
    engine::Debug::LogWarning("LevelSelectMenu: no intro cutscene panel; the first level loads at once");
    LoadLevel(sceneId);
    return;
  }
  if (engine::ScrollRect* view = scrollView_.get()) view->gameObject()->SetActive(false);
  // The callback captures nothing and calls a static method, so it works even if this menu is gone
  // when the cutscene panel runs it.
  panels->Open(UiPanelIds::VideoCutscene, std::any(CallbackPayload{[] { LoadLevel(kFirstLevelScene); }}));
}

void LevelSelectMenu::LoadLevel(int sceneId) {
  // Without a navigation service the request is dropped silently.
  if (SceneNavigationService* nav = screens::Navigation()) nav->LoadSceneWithLoadingScreen(sceneId);
}

}  // namespace game
