#pragma once
// The window in which a level's conversation plays: shown by the panel manager, it starts the
// dialog of the current level, shows each line on the speaker or the reply side (moving the camera's
// attention with the speaking side), offers the choices and closes itself at the end. While it is up
// the HUD steps aside (ModalScreenChanged false); its end raises DialogFinished after the closing
// signals of its hiding (DialogClosed, ModalScreenChanged true).
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/TypeRegistry.h"
#include "input_camera/CameraFocusHooks.h"
#include "input_camera/DialogTagParser.h"
#include "input_camera/IMenuHandlers.h"
#include "story/DialogAssets.h"
#include "story/DialogBubbleList.h"
#include "story/DialogLineView.h"
#include "story/DialogReplyPanel.h"
#include "story/InkStoryRunner.h"
#include "ui/UiScreen.h"

namespace game {

class DialogScreen : public UiScreen, public IMenuCommandHandler {
 public:
  static constexpr std::string_view kAnalyticsNameFormat = "Dialog_Level_{0}";

  // Presses the selected control of the screen (a continue control or a choice).
  void OnMenuSubmit() override;
  void OnMenuSecondary() override {}
  void OnMenuTertiary() override {}

  void ContinueDialog();
  void HideReply();
  void HideSpeaker();
  void DisposeRunner();
  std::string AnalyticsName() const;

  IDialogRunner* runner() const { return runner_.get(); }
  CameraFocusHooks* cameraFocus() const { return cameraFocus_.get(); }
  // The level whose conversation plays; the current level when not set.
  void set_levelSource(std::function<int()> source) { levelSource_ = std::move(source); }

  void Serialize(engine::Archive& a) override;

  engine::Ref<DialogsManager> dialogs;
  engine::Ref<DialogLineView> speakerPanel;
  engine::Ref<DialogReplyPanel> replyPanel;
  engine::Ref<DialogBubbleList> bubbleList;

 protected:
  void OnAwake() override;
  void OnStartHook() override;
  void OnShown() override;
  void OnLifecycleHook() override;
  engine::GameObject* GetNavigationRoot() override { return gameObject(); }
  bool CanHide() override { return !runner_ || !runner_->IsRunning(); }
  // Opens at start only in a level that has a conversation.
  bool CanOpenAtStart() override;
  void OnHidden() override;
  void OnDestroyed() override;

 private:
  void Subscribe();
  void Unsubscribe();
  void OnLine(bool isReply, const std::string& line);
  void OnChoices(const std::vector<engine::ink::Choice>& choices);
  void OnChoiceSelected(const engine::ink::Choice& choice);
  void OnFinished();
  void OnTagEvent(DialogTagKind kind, const std::optional<std::string>& value);
  void ShowBubbleForFirstDialog();
  void HideBubbleForFirstDialog();
  void ParseValueTag(const std::string& text);
  int Level() const;
  std::string SpeakerName() const;

  std::unique_ptr<DialogTagParser> tagHandler_;
  DialogTagCallback tagCallback_;
  std::unique_ptr<InkStoryRunner> runner_;
  std::unique_ptr<CameraFocusHooks> cameraFocus_;
  std::function<int()> levelSource_;
};

}  // namespace game
