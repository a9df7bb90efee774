#pragma once
// The reply side of the dialog screen: either a typed reply line with its continue control, or the
// story's choices. Appearing with nothing left to type and no choice shown dismisses it at once.
#include "audio_fx/TypewriterText.h"
#include "engine/ui/Controls.h"
#include "story/DialogAvatarAnim.h"
#include "story/DialogChoicePanel.h"

namespace game {

class DialogReplyPanel : public DialogAvatarAnim {
 public:
  void ShowLine(const std::string& line);
  void ShowChoices(const std::vector<engine::ink::Choice>& choices, DialogChoicePanel::Selected onSelected);
  void SelectFirstChoice();
  // Shows the continue control and, unless portrait, selects it on the main thread.
  void ShowContinue();

  void Serialize(engine::Archive& a) override;

  engine::Ref<DialogChoicePanel> choicePanel;
  engine::Ref<TypewriterText> typer;
  engine::Ref<engine::GameObject> choicesMarker;
  engine::Ref<engine::Button> continueControl;

 protected:
  void OnAppeared() override;

 private:
  engine::Task<> SelectContinue(engine::CancellationToken token);
};

}  // namespace game
