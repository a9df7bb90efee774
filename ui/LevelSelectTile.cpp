/*
 * Drives one level tile. Refresh compares the tile's level number with the progress level and from
 * that sets the markers, the state switch, selectable_ and the sprite to load. The sprite arrives
 * later through a completion callback; one load handle at most is held, given back before the next
 * load and on destroy. Start finds the state switch and begins the caption, which is filled
 * asynchronously. Init supplies the callbacks that Choose and OnSelect report through, and
 * selectable_ decides both whether Choose does anything and which highlight shows.
 */
#include "ui/LevelSelectTile.h"

#include "core/LevelUtility.h"
#include "core/MainThreadDispatcher.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/StringFormat.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/ScreenServices.h"

namespace game {

// States count from 1 and the list from 0, so state 2 shows objects_[1]. State 0, or one beyond
// the list, hides every object.
void ChildStateSwitch::SetState(int state) {
  state_ = state;
  for (size_t i = 0; i < objects_.size(); ++i)
    if (engine::GameObject* go = objects_[i].get()) go->SetActive(static_cast<int>(i) == state - 1);
}

void ChildStateSwitch::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("objects", objects_);
}

void LevelSelectTile::set_parts(engine::Image* image, engine::Behaviour* doneMarker, engine::TMP_Text* caption,
                                engine::Behaviour* available, engine::Behaviour* locked, engine::GameObject* currentMarker) {
  image_ = image;
  doneMarker_ = doneMarker;
  captionText_ = caption;
  availableHighlight_ = available;
  lockedHighlight_ = locked;
  currentMarker_ = currentMarker;
}

void LevelSelectTile::set_sprites(std::string lockedKey, std::string unlockedKey) {
  lockedSprite_ = engine::AssetReferenceSprite(std::move(lockedKey));
  unlockedSprite_ = engine::AssetReferenceSprite(std::move(unlockedKey));
}

void LevelSelectTile::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("sceneId", sceneId_);
  a("lockedSprite", lockedSprite_);
  a("unlockedSprite", unlockedSprite_);
  a("image", image_);
  a("doneMarker", doneMarker_);
  a("captionText", captionText_);
  a("availableHighlight", availableHighlight_);
  a("lockedHighlight", lockedHighlight_);
  a("currentMarker", currentMarker_);
}

void LevelSelectTile::Start() {
  if (image_) image_->set_sprite(nullptr);
  stateSwitch_ = nullptr;
  // IStateSwitch is not a component type, so each behaviour on the object is cast across to it and
  // the first match wins. Until this has run stateSwitch_ is null and Refresh leaves the switch
  // alone.
  for (engine::MonoBehaviour* mb : gameObject()->GetComponents<engine::MonoBehaviour>())
    if (auto* s = dynamic_cast<IStateSwitch*>(mb)) {
      stateSwitch_ = s;
      break;
    }
  LevelUtility::TryGetLevelNumber(sceneId_, levelNumber_);
  engine::Forget(FillCaptionAsync());
}

void LevelSelectTile::Init(std::function<void(int)> onChosen, std::function<void(engine::Transform*)> onSelected) {
  onChosen_ = std::move(onChosen);
  onSelected_ = std::move(onSelected);
}

// With progress level 5, tile 5 becomes selectable in state 1, tile 3 gets the done marker and the
// unlocked sprite, and tile 8 gets the locked sprite; the last two are in state 2 and cannot be
// chosen.
void LevelSelectTile::Refresh(int progressLevel) {
  // Start may not have run yet (the menu refreshes in its own enable).
  if (levelNumber_ == 0) LevelUtility::TryGetLevelNumber(sceneId_, levelNumber_);
  ReleaseSprite();
  const engine::AssetReferenceSprite* sprite = &unlockedSprite_;
  if (levelNumber_ == progressLevel) {
    if (stateSwitch_) stateSwitch_->SetState(1);
    // A tile that was completed or locked at an earlier refresh is the current one now.
    selectable_ = true;
    if (doneMarker_) doneMarker_->set_enabled(false);
    screens::SetActive(currentMarker_.get(), true);
    ApplyHighlight();
  } else if (levelNumber_ < progressLevel) {
    if (stateSwitch_) stateSwitch_->SetState(2);
    if (doneMarker_) doneMarker_->set_enabled(true);
    selectable_ = false;
    screens::SetActive(currentMarker_.get(), false);
  } else {
    if (stateSwitch_) stateSwitch_->SetState(2);
    if (doneMarker_) doneMarker_->set_enabled(false);
    selectable_ = false;
    screens::SetActive(currentMarker_.get(), false);
    sprite = &lockedSprite_;
  }
  // Without a valid key no load starts and the image keeps what it shows.
  if (!sprite->RuntimeKeyIsValid()) return;
  spriteHandle_ = engine::Addressables::LoadAssetAsync<engine::Sprite>(*sprite);
  // The load can outlive the tile, so the callback checks a Ref instead of capturing this.
  const engine::Ref<LevelSelectTile> self(this);
  spriteListener_ = spriteHandle_.Completed() += [self](engine::AsyncOperationHandle<engine::Sprite> h) {
    if (LevelSelectTile* tile = self.get()) tile->OnSpriteLoaded(h);
  };
}

void LevelSelectTile::ReleaseSprite() {
  if (!spriteHandle_.IsValid()) return;
  // The listener goes while the handle is still valid, so a load replaced by a later Refresh
  // cannot put its sprite over the newer one.
  spriteHandle_.Completed() -= spriteListener_;
  spriteListener_ = 0;
  engine::Addressables::Release(spriteHandle_);
  spriteHandle_ = {};
}

void LevelSelectTile::OnSpriteLoaded(engine::AsyncOperationHandle<engine::Sprite> handle) { SetSprite(handle.Result()); }

void LevelSelectTile::SetSprite(engine::Sprite* sprite) {
  if (image_) image_->set_sprite(sprite);
}

void LevelSelectTile::OnSelect(engine::BaseEventData& eventData) {
  ApplyHighlight();
  if (!onSelected_) return;
  engine::GameObject* selected = eventData.selectedObject();
  onSelected_(selected ? selected->transform() : transform());
}

void LevelSelectTile::OnDeselect(engine::BaseEventData&) { ClearHighlight(); }

void LevelSelectTile::ClearHighlight() {
  if (availableHighlight_) availableHighlight_->set_enabled(false);
  if (lockedHighlight_) lockedHighlight_->set_enabled(false);
}

void LevelSelectTile::ApplyHighlight() {
  if (availableHighlight_) availableHighlight_->set_enabled(selectable_);
  if (lockedHighlight_) lockedHighlight_->set_enabled(!selectable_);
}

void LevelSelectTile::Choose() {
  if (selectable_ && onChosen_) onChosen_(sceneId_);
}

engine::Task<> LevelSelectTile::FillCaptionAsync() {
  const engine::Ref<LevelSelectTile> self(this);
  LocalizationService* loc = screens::Localization();
  if (!loc) co_return;
  std::string caption;
  if (sceneId_ == kLastLevelScene) {
    caption = co_await loc->GetStringAsync(kLastLevelKey);
  } else {
    const std::string word = co_await loc->GetStringAsync(kLevelWordKey);
    // The tile may have been destroyed during the wait, so it is looked up again before
    // levelNumber_ is read. The word "Level" and number 3 give "Level 3".
    LevelSelectTile* tile = self.get();
    if (!tile) co_return;
    caption = engine::StringFormat(kCaptionFormat, word, tile->levelNumber_);
  }
  // The text is set later, through the dispatcher, so the tile and its text are checked once more
  // there.
  MainThreadDispatcher::Enqueue([self, caption = std::move(caption)] {
    if (LevelSelectTile* tile = self.get(); tile && tile->captionText_) tile->captionText_->set_text(caption);
  });
}

void LevelSelectTile::OnDestroy() { ReleaseSprite(); }

}  // namespace game
