#include "story/DialogReplyPanel.h"

#include "core/MainThreadDispatcher.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "input_camera/InputActionsHolder.h"

namespace game {

namespace {
void SetActive(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
}  // namespace

void DialogReplyPanel::Serialize(engine::Archive& a) {
  DialogAvatarAnim::Serialize(a);
  a("choicePanel", choicePanel);
  a("typer", typer);
  a("choicesMarker", choicesMarker);
  a("continueControl", continueControl);
}

void DialogReplyPanel::ShowLine(const std::string& line) {
  SetActive(choicePanel.get(), false);
  SetActive(typer.get(), true);
  if (TypewriterText* t = typer.get()) t->Begin(line);
}

void DialogReplyPanel::ShowChoices(const std::vector<engine::ink::Choice>& choices,
                                   DialogChoicePanel::Selected onSelected) {
  if (engine::GameObject* marker = choicesMarker.get()) marker->SetActive(true);
  SetActive(continueControl.get(), false);
  SetActive(choicePanel.get(), true);
  SetActive(typer.get(), false);
  if (DialogChoicePanel* panel = choicePanel.get()) panel->ShowChoices(choices, std::move(onSelected));
}

void DialogReplyPanel::OnAppeared() {
  const bool choicesShown = choicePanel && choicePanel->AnyVisible();
  // A line left half typed by an earlier appearance does not count while the choices show.
  const bool typing = typer && typer->gameObject()->activeSelf() && typer->IsTyping();
  if (!choicesShown && !typing) {
    // Nothing to read and nothing to pick: the panel dismisses itself.
    PlayHide();
    return;
  }
  if (typing) ShowContinue();
  // Only offered choices take the selection: a hidden first button would take it from the continue
  // control and leave keyboard play stuck.
  if (choicesShown) SelectFirstChoice();
}

void DialogReplyPanel::SelectFirstChoice() {
  if (DialogChoicePanel* panel = choicePanel.get()) panel->SelectFirstAsync();
}

void DialogReplyPanel::ShowContinue() {
  if (engine::GameObject* marker = choicesMarker.get()) marker->SetActive(false);
  SetActive(continueControl.get(), true);
  if (Portrait()) return;
  engine::Forget(SelectContinue(destroyCancellationToken()));
}

engine::Task<> DialogReplyPanel::SelectContinue(engine::CancellationToken token) {
  InputActionsHolder* holder = co_await InputActionsHolder::GetInstanceAsync(token);
  if (!holder || token.IsCancellationRequested()) co_return;
  const engine::Ref<engine::Button> control = continueControl;
  const engine::Ref<InputActionsHolder> live(holder);
  MainThreadDispatcher::Enqueue([control, live] {
    if (InputActionsHolder* h = live.get(); h && control) h->SelectObject(control->gameObject());
  });
}

}  // namespace game
