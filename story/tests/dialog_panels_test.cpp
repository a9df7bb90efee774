// The dialog's panels: choice labels and buttons, one click freeing every button, the reply panel's
// two states and its self-dismissal, and the selection moves that portrait play skips.
#include <gtest/gtest.h>

#include "audio_fx/MaterialInstanceFloat.h"
#include "core/CoreTypes.h"
#include "core/MainThreadDispatcher.h"
#include "core/PlatformContext.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/TextMeshPro.h"
#include "input_camera/InputActionsHolder.h"
#include "story/DialogChoicePanel.h"
#include "story/DialogReplyPanel.h"
#include "story/StoryTypes.h"

namespace game {
namespace {

engine::ink::Choice MakeChoice(int index, std::string text) {
  engine::ink::Choice c;
  c.index = index;
  c.text = std::move(text);
  return c;
}

// Builds the dialog's object tree in code: under Reply hang the choice list with three labelled
// buttons, the typer, the choices marker and the continue control. Reply ends up inactive, so a
// test that needs it visible must activate it or call Appear.
class DialogPanelsTest : public ::testing::Test {
 protected:
  DialogPanelsTest() {
    RegisterCoreTypes();
    RegisterStoryTypes();
    engine::GameObject* reply = world_.Spawn("Reply");
    engine::GameObject* list = world_.Spawn("Choices");
    list->transform()->SetParent(reply->transform(), false);
    choices_ = list->AddComponent<DialogChoicePanel>();
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* b = world_.Spawn("Button" + std::to_string(i));
      b->transform()->SetParent(list->transform(), false);
      engine::GameObject* label = world_.Spawn("Label");
      label->transform()->SetParent(b->transform(), false);
      auto* text = label->AddComponent<engine::TextMeshProUGUI>();
      // Highlighted compares shared font materials, so each label starts with a material of its
      // own.
      text->set_fontSharedMaterial(engine::Material::Create(static_cast<engine::Shader*>(nullptr)));
      // Deactivated before its components are added, so the highlight already has its text when
      // the button first becomes active.
      b->SetActive(false);
      auto* highlight = b->AddComponent<MaterialInstanceFloat>();
      highlight->text = text;
      choices_->buttons.emplace_back(b->AddComponent<engine::Button>());
    }
    engine::GameObject* typerObject = world_.Spawn("Typer");
    typerObject->transform()->SetParent(reply->transform(), false);
    typerObject->AddComponent<engine::TextMeshProUGUI>();
    marker_ = world_.Spawn("Marker");
    marker_->transform()->SetParent(reply->transform(), false);
    engine::GameObject* cont = world_.Spawn("Continue");
    cont->transform()->SetParent(reply->transform(), false);
    panel_ = reply->AddComponent<DialogReplyPanel>();
    panel_->typer = typerObject->AddComponent<TypewriterText>();
    panel_->choicePanel = choices_;
    panel_->choicesMarker = marker_;
    panel_->continueControl = cont->AddComponent<engine::Button>();
    reply->SetActive(false);
  }
  // Needed by tests that look at the selection: Selected gives null while there is no holder, so
  // expecting null proves something only after this call.
  void AddInputHolder() {
    MainThreadDispatcher::EnsureCreated();
    world_.Spawn("Input")->AddComponent<InputActionsHolder>();
  }
  // Gives one entry per button, "-" for a hidden one. It reads activeSelf, which ignores parents,
  // so labels can be checked while Reply itself is inactive.
  std::vector<std::string> Labels() const {
    std::vector<std::string> out;
    for (const auto& b : choices_->buttons)
      out.push_back(b->gameObject()->activeSelf()
                        ? b->gameObject()->GetComponentInChildren<engine::TMP_Text>(true)->text()
                        : std::string("-"));
    return out;
  }
  engine::GameObject* Selected() const {
    InputActionsHolder* h = InputActionsHolder::Instance();
    return h ? h->currentSelectedGameObject() : nullptr;
  }
  // The null check comes first so that a highlight material not yet made never counts as a
  // highlight.
  bool Highlighted(int i) const {
    auto* m = choices_->buttons[static_cast<size_t>(i)]->gameObject()->GetComponent<MaterialInstanceFloat>();
    return m->highlightMaterial() && m->text->fontSharedMaterial() == m->highlightMaterial();
  }

  engine::test::TestWorld world_;
  DialogChoicePanel* choices_ = nullptr;
  DialogReplyPanel* panel_ = nullptr;
  engine::GameObject* marker_ = nullptr;
};

// The choice's index selects the prefix, while its position in the list selects the button: the
// lone choice with index 3 appears on button 0.
TEST_F(DialogPanelsTest, ChoiceLabelsArePrefixSeparatorAndTrimmedText) {
  struct Case {
    std::vector<engine::ink::Choice> choices;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      {{MakeChoice(0, "  Go left \n"), MakeChoice(1, "\tGo right")}, {"1. Go left", "2. Go right", "-"}},
      // More choices than buttons: the extra ones are not shown; a fourth index has no prefix.
      {{MakeChoice(0, "a"), MakeChoice(1, "b"), MakeChoice(2, "c"), MakeChoice(3, "d")}, {"1. a", "2. b", "3. c"}},
      {{MakeChoice(3, " Fourth ")}, {"Fourth", "-", "-"}},
  };
  for (const Case& c : cases) {
    // The cases share one panel in sequence, so the last one also checks that buttons 1 and 2,
    // filled by the case before, are hidden again.
    choices_->ShowChoices(c.choices, nullptr);
    EXPECT_EQ(Labels(), c.labels);
  }
}

TEST_F(DialogPanelsTest, OneClickFreesEveryButtonAndSelectsOnceWithTheLatestChoices) {
  panel_->gameObject()->SetActive(true);
  std::vector<int> picked;
  auto onSelected = [&](const engine::ink::Choice& c) { picked.push_back(c.index); };
  choices_->ShowChoices({MakeChoice(0, "old a"), MakeChoice(1, "old b")}, onSelected);
  // Shown a second time with no click in between, so listeners from the first call must be
  // replaced. Had they stayed, pressing button 1 would record {1, 1} instead of {1}.
  choices_->ShowChoices({MakeChoice(0, "new a"), MakeChoice(1, "new b")}, onSelected);
  // At most one rather than exactly one, because the third button has no choice and may have no
  // listener.
  for (const auto& b : choices_->buttons) EXPECT_LE(b->onClick().runtimeListenerCount(), 1);
  choices_->buttons[1]->Press();
  EXPECT_EQ(picked, std::vector<int>{1});
  EXPECT_FALSE(choices_->AnyVisible());
  EXPECT_EQ(choices_->FirstFree(), choices_->buttons[0].get());
  // The press must also clear button 0, which was never clicked; otherwise its old listener would
  // survive into the next set of choices.
  for (const auto& b : choices_->buttons) EXPECT_EQ(b->onClick().runtimeListenerCount(), 0);
}

TEST_F(DialogPanelsTest, TheReplyPanelTypesALineThenDismissesItselfWhenShownAgainFullyTyped) {
  int done = 0;
  panel_->ShowLine("Yes.");
  panel_->Appear([&] { ++done; });
  EXPECT_TRUE(panel_->gameObject()->activeSelf());
  EXPECT_FALSE(choices_->gameObject()->activeSelf());
  EXPECT_TRUE(panel_->continueControl->gameObject()->activeSelf());
  EXPECT_FALSE(marker_->activeSelf());
  // The line has only begun typing, so appearing must not report completion yet.
  EXPECT_EQ(done, 0);
  world_.Seconds(1.f);  // the line is typed out
  EXPECT_FALSE(panel_->typer->IsTyping());
  panel_->Disappear();
  // The typer already holds the whole line, so this Appear runs its callback at once. Both
  // callbacks raise the same counter, so the final 1 means that just one of them has run.
  panel_->Appear([&] { ++done; });
  EXPECT_EQ(done, 1);
}

TEST_F(DialogPanelsTest, ChoicesStayUpWhenTheReplyPanelAppearsAndTheFirstIsSelectedAndHighlighted) {
  AddInputHolder();
  int done = 0;
  // Choices are set while the panel is still inactive; Appear must keep them and show the marker
  // in place of the typer and the continue control.
  panel_->ShowChoices({MakeChoice(0, "a"), MakeChoice(1, "b")}, nullptr);
  panel_->Appear([&] { ++done; });
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(marker_->activeSelf());
  EXPECT_FALSE(panel_->continueControl->gameObject()->activeSelf());
  EXPECT_FALSE(panel_->typer->gameObject()->activeSelf());
  // Selection and highlight are checked after two frames, which leaves room for a move made on a
  // later frame than Appear.
  world_.Frames(2);
  EXPECT_EQ(Selected(), choices_->buttons[0]->gameObject());
  EXPECT_TRUE(Highlighted(0));
  EXPECT_FALSE(Highlighted(1));
}

TEST_F(DialogPanelsTest, PortraitPlayMovesNoSelectionAndAppliesNoHighlight) {
  AddInputHolder();
  const PlatformContext portrait(0);
  // Each panel takes its platform separately, so both are set, and before anything is shown.
  panel_->set_platform(&portrait);
  choices_->set_platform(&portrait);
  panel_->ShowChoices({MakeChoice(0, "a")}, nullptr);
  panel_->Appear(nullptr);
  // Time passes before the check so that a null selection means no delayed move happened, rather
  // than that the test looked too early.
  world_.Seconds(0.5f);
  EXPECT_EQ(Selected(), nullptr);
  EXPECT_FALSE(Highlighted(0));
  // The second half repeats the check for a typed line, where the control that could be selected
  // is the continue button instead of a choice.
  panel_->Disappear();
  panel_->ShowLine("A longer line that takes a while.");
  panel_->Appear(nullptr);
  world_.Seconds(0.5f);
  EXPECT_EQ(Selected(), nullptr);
}

// Sets no platform, so it depends on the panels' default allowing selection moves, as the choice
// selection test above does.
TEST_F(DialogPanelsTest, LandscapePlaySelectsTheContinueControlOfATypedReply) {
  AddInputHolder();
  panel_->ShowLine("A longer line that takes a while.");
  panel_->Appear(nullptr);
  world_.Frames(3);
  EXPECT_EQ(Selected(), panel_->continueControl->gameObject());
}

}  // namespace
}  // namespace game
