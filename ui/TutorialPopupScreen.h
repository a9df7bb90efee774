#pragma once
// The pausing popup that explains a mechanic the first time: a title, a description and a picture for
// the hint's kind, closed with one button from one second after the hint arrived. Game time stops
// while it shows and runs again when it hides, whoever hides it.
#include <string>
#include <vector>

#include "core/OneTimeHintService.h"
#include "engine/addressables/Addressables.h"
#include "engine/addressables/AssetReferenceSprite.h"
#include "engine/animation/Animator.h"
#include "engine/core/DateTime.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "input_camera/IMenuHandlers.h"
#include "ui/UiScreen.h"

namespace game {

enum class TutorialKind : int {
  Ammunition = 0, Item8 = 1, Key = 2, Item2 = 3, Notice3 = 4, Notice4 = 5, FriendJoined = 6,
  PlayerState3 = 7, Match3 = 8, Shovel = 9, Item1 = 10, Unused = 11, Conversation = 12,
};

struct TutorialImageEntry {
  int Kind = 0;
  engine::AssetReferenceSprite Sprite;
  void Serialize(engine::Archive& a);
};

class TutorialPopupScreen : public UiScreen, public IMenuCommandHandler {
 public:
  static constexpr const char* kHideTrigger = "Hide";
  static constexpr double kCloseDelaySeconds = 1.0;
  static constexpr const char* kAnalyticsFormat = "TutorialPopup_{0}";
  static constexpr const char* kTitleKeyFormat = "tutorial_title_{0}";
  static constexpr const char* kDescriptionKeyFormat = "tutorial_description_{0}";
  static constexpr const char* kPadPrompt = "A";        // kind 0 on device kind 3
  static constexpr const char* kPadPromptHold = "LT";   // kind 7 on device kinds 1 and 3

  // The member name of a kind ("" outside 0..12).
  static std::string KindName(int kind);
  std::string AnalyticsName() const;

  void OnCloseClicked();
  // The menu's submit presses the close button when it is the selected object (keyboard and pad).
  void OnMenuSubmit() override;
  void OnMenuSecondary() override {}
  void OnMenuTertiary() override {}
  // The hide animation's end.
  void CloseFinished() { RaiseClosed(); }
  void Close() { RaiseClosed(); }
  void SelectClose();

  int kind() const { return kind_; }
  const std::string& title() const { return title_; }
  const std::string& description() const { return description_; }
  engine::Image* image() const { return image_.get(); }

  void Serialize(engine::Archive& a) override;
  static void Reflect(engine::TypeBuilder<TutorialPopupScreen>& t) {
    t.Method("CloseFinished", &TutorialPopupScreen::CloseFinished);
    t.Method("OnCloseClicked", &TutorialPopupScreen::OnCloseClicked);
  }

 protected:
  void OnPayload(const std::any& payload, const ServiceArgs& args) override;
  void OnShown() override;
  void OnHidden() override;
  void OnAwake() override;
  void OnDestroyed() override;
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }

 private:
  void LoadImage();
  void FillTexts();

  engine::Ref<engine::Text> titleText_, descriptionText_;
  engine::Ref<engine::Image> image_;
  engine::Ref<engine::Button> closeButton_;
  engine::Ref<engine::Animator> animator_;
  std::vector<TutorialImageEntry> images_;
  engine::DateTime earliestClose_;
  int kind_ = 0;
  std::string title_, description_;
  engine::AsyncOperationHandle<engine::Sprite> imageHandle_;
  int imageListener_ = 0;
  int clickListener_ = 0;
};

}  // namespace game
