// Popup screens: the modal signal around the confirm popup, its buttons and hide animation, the
// pausing popup's game time and the answer popup's single answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "engine/animation/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/PlayerInput.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Controls.h"
#include "input_camera/InputActionsHolder.h"
#include "ui/LocalizedButtonText.h"
#include "ui/ModalPopups.h"
#include "ui/PanelAnimator.h"
#include "ui/UiTypes.h"
#include "ui/tests/ui_fakes.h"

namespace game {
namespace {

class PopupTest : public ::testing::Test {
 protected:
  PopupTest() {
    RegisterUiTypes();
    engine::GameObject* input = world.Spawn("Input");
    auto* asset = dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions"));
    // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_NE(asset, nullptr);
    auto* playerInput = input->AddComponent<engine::PlayerInput>();
    playerInput->set_defaultActionMap("Player");
    playerInput->set_actions(asset);
    input->AddComponent<InputActionsHolder>();
    // The signal's value runs against first expectation: false means a modal screen came up, true
    // that it is gone.
    modal = GameEvents::ModalScreenChanged.Subscribe([this](bool v) { log.push_back(v ? "modal gone" : "modal up"); });
  }
  ~PopupTest() override {
    // The time scale is global, so a test that ends with time stopped must not pass that on to the
    // next.
    engine::Time::set_timeScale(1.f);
  }

  // A button with a caption component, under the popup.
  engine::Button* MakeButton(engine::GameObject* parent, const char* name) {
    engine::GameObject* go = world.Spawn(name);
    go->transform()->SetParent(parent->transform());
    auto* button = go->AddComponent<engine::Button>();
    go->AddComponent<LocalizedButtonText>();
    return button;
  }

  // Stands in for the panel manager: a closed panel is hidden.
  template <typename T>
  T* MakePopup(const char* name) {
    engine::GameObject* go = world.Spawn(name);
    T* popup = go->AddComponent<T>();
    // Logging before Hide puts closed ahead of hidden in the log. The Hide call is needed because
    // raising Closed leaves the hiding to whoever handles it.
    popup->set_Closed([this](IUiPanel* p) {
      log.push_back("closed");
      p->Hide();
    });
    popup->set_Shown([this](IUiPanel*) { log.push_back("shown"); });
    popup->set_Hidden([this](IUiPanel*) { log.push_back("hidden"); });
    return popup;
  }

  // Points confirm, cancel and close at the new popup's buttons, so after a second call they refer
  // to the newer popup. With a null animator there is no hide animation to wait for.
  ConfirmPopupScreen* MakeConfirm(const char* name, engine::Animator* animator = nullptr) {
    auto* popup = MakePopup<ConfirmPopupScreen>(name);
    engine::GameObject* go = popup->gameObject();
    popup->set_parts(nullptr, nullptr, MakeButton(go, "Confirm"), MakeButton(go, "Cancel"), MakeButton(go, "Close"),
                     animator);
    confirm = go->transform()->Find("Confirm")->gameObject()->GetComponent<engine::Button>();
    cancel = go->transform()->Find("Cancel")->gameObject()->GetComponent<engine::Button>();
    close = go->transform()->Find("Close")->gameObject()->GetComponent<engine::Button>();
    return popup;
  }

  // An empty function stands for a button without an action; the button must still close the
  // popup.
  static ConfirmRequest Request(std::function<void()> onConfirm, std::function<void()> onCancel) {
    ConfirmRequest r;
    r.Set("Title", "Message", {"Yes", std::move(onConfirm)}, {"No", std::move(onCancel)});
    return r;
  }

  engine::test::TestWorld world;
  std::vector<std::string> log;
  HubSubscription modal;
  engine::Button* confirm = nullptr;
  engine::Button* cancel = nullptr;
  engine::Button* close = nullptr;
};

// Each popup raises the signal twice, once up and once gone, so two popups make the HUD animator
// fire four times and end not hidden. The first popup is destroyed before the second is made, so
// each round works on a fresh instance.
TEST_F(PopupTest, TwoConfirmPopupsInARowSignalAroundEachAndTheHudAnimatesOnChangesOnly) {
  engine::GameObject* hud = world.Spawn("Hud");
  PanelAnimator hudAnimator(hud->AddComponent<engine::Animator>(), false);
  for (const char* name : {"First", "Second"}) {
    ConfirmPopupScreen* popup = MakeConfirm(name);
    popup->Show(Request(nullptr, nullptr), {});
    world.Frames(2);
    confirm->Press();
    world.Frames(2);
    engine::Object::Destroy(popup->gameObject());
    world.Frames(1);
  }
  // The hide routine ends within the hide here (the show was done), so Hidden precedes the signal.
  const std::vector<std::string> once{"modal up", "shown", "closed", "hidden", "modal gone"};
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(log, twice);
  EXPECT_EQ(hudAnimator.firedCount(), 4);
  EXPECT_FALSE(hudAnimator.hidden());
}

struct PressCase {
  const char* name;
  bool pressConfirm;
  bool withAction;
};

// PopupTest takes no parameter, so the parameter interface is added beside it and plain TEST_F
// tests can go on using PopupTest.
class ConfirmPressTest : public PopupTest, public ::testing::WithParamInterface<PressCase> {};

// At most one counter reaches 1: ConfirmWithAction gives confirmed 1 and cancelled 0, and the two
// rows without an action leave both at 0. The popup closes exactly once in all four rows.
TEST_P(ConfirmPressTest, AButtonRunsItsActionWhenItHasOneAndClosesOnce) {
  const PressCase& c = GetParam();
  ConfirmPopupScreen* popup = MakeConfirm("Popup");
  int confirmed = 0, cancelled = 0;
  std::function<void()> onConfirm = [&] { ++confirmed; };
  std::function<void()> onCancel = [&] { ++cancelled; };
  // The nullptr branch becomes an empty std::function, the common type of both branches.
  popup->Show(Request(c.withAction ? onConfirm : nullptr, c.withAction ? onCancel : nullptr), {});
  world.Frames(2);
  engine::Button* button = c.pressConfirm ? confirm : cancel;
  button->Press();
  button->Press();  // the popup is gone: nothing more
  world.Frames(2);
  EXPECT_EQ(confirmed, c.withAction && c.pressConfirm ? 1 : 0);
  EXPECT_EQ(cancelled, c.withAction && !c.pressConfirm ? 1 : 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "closed"), 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ConfirmPressTest,
                         ::testing::Values(PressCase{"ConfirmWithAction", true, true},
                                           PressCase{"ConfirmWithout", true, false},
                                           PressCase{"CancelWithAction", false, true},
                                           PressCase{"CancelWithout", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// One popup is shown three times, so listeners left from an earlier opening would pile up and a
// press would answer more than once. question is captured by value, so a stale action would show
// up as its old number.
TEST_F(PopupTest, EveryOpeningAnswersItsOwnQuestion) {
  ConfirmPopupScreen* popup = MakeConfirm("Popup");
  std::vector<int> answered;
  for (int question = 1; question <= 3; ++question) {
    popup->Show(Request([&answered, question] { answered.push_back(question); }, nullptr), {});
    world.Frames(2);
    EXPECT_EQ(confirm->onClick().runtimeListenerCount(), 1) << "question " << question;
    confirm->Press();
    world.Frames(2);
  }
  EXPECT_EQ(answered, (std::vector<int>{1, 2, 3}));
}

TEST_F(PopupTest, TheEndOfTheHideAnimationClosesThePopup) {
  world.UseTempAssets();
  // HideConfirm leads from Idle to Out without a blend, and the event at 0.5 seconds, the end of
  // Out, calls OnHideAnimationEnd. No transition uses HideCancel, so this controller animates the
  // confirm path alone.
  world.WriteAsset("anim/popup.asset", R"({"type": "AnimatorController", "fields": {
    "parameters": [{"name": "HideConfirm", "type": "Trigger"}, {"name": "HideCancel", "type": "Trigger"}],
    "clips": [{"name": "Idle", "length": 1, "loop": true},
              {"name": "Out", "length": 0.5, "loop": false,
               "events": [{"functionName": "OnHideAnimationEnd", "time": 0.5}]}],
    "layers": [{"name": "Base Layer", "defaultState": "Idle",
      "states": [{"name": "Idle", "clip": "Idle"}, {"name": "Out", "clip": "Out"}],
      "transitions": [{"from": "Idle", "to": "Out", "conditions": [{"parameter": "HideConfirm", "mode": "If"}],
                       "hasExitTime": false, "duration": 0}]}]}})");
  auto* controller = dynamic_cast<engine::AnimatorController*>(engine::AssetDatabase::Load("anim/popup.asset"));
  ASSERT_NE(controller, nullptr);
  engine::GameObject* go = world.Spawn("Animated");
  // The animator sits on the popup's own object, where the clip's event finds OnHideAnimationEnd.
  auto* animator = go->AddComponent<engine::Animator>();
  animator->set_runtimeAnimatorController(controller);
  ConfirmPopupScreen* popup = go->AddComponent<ConfirmPopupScreen>();
  popup->set_Closed([this](IUiPanel* p) {
    log.push_back("closed");
    p->Hide();
  });
  popup->set_parts(nullptr, nullptr, MakeButton(go, "Confirm"), MakeButton(go, "Cancel"), nullptr, animator);
  engine::Button* yes = go->transform()->Find("Confirm")->gameObject()->GetComponent<engine::Button>();
  int runs = 0;
  popup->Show(Request([&] { ++runs; }, nullptr), {});
  world.Frames(2);
  yes->Press();
  yes->Press();  // while hiding
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(popup->hiding());
  // 0.2 seconds is inside the 0.5-second clip, so nothing has closed yet; another 0.6 makes 0.8
  // and passes the event.
  world.Seconds(0.2f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "closed"), 0) << "still animating";
  world.Seconds(0.6f);
  EXPECT_EQ(std::count(log.begin(), log.end(), "closed"), 1);
  EXPECT_EQ(log.back(), "modal gone");
}

TEST_F(PopupTest, TheCloseButtonNotesTheClosedPopupThenCloses) {
  ui_test::FakeSettings settings;
  ui_test::LocatedSettings located(&settings);
  ConfirmPopupScreen* popup = MakeConfirm("Popup");
  // Takes the place of MakePopup's handler and writes the counter as it stands at the moment of
  // closing. "closed after 1" proves that the settings were told before Closed was raised; a 0
  // would mean the reverse.
  popup->set_Closed([&](IUiPanel* p) {
    log.push_back("closed after " + std::to_string(settings.popupsClosed));
    p->Hide();
  });
  popup->Show(Request(nullptr, nullptr), {});
  world.Frames(2);
  close->Press();
  EXPECT_EQ(std::count(log.begin(), log.end(), "closed after 1"), 1);
}

TEST_F(PopupTest, ThePausingPopupStopsTimeAndAlwaysRestoresItOnClose) {
  auto* popup = MakePopup<PausingPopupScreen>("Pausing");
  float timeInCallback = -1;
  // Wrapped as a PopupHiddenCallback because std::any gives its value back only under the exact
  // stored type; a bare lambda would not match.
  popup->Show(std::any(PopupHiddenCallback([&] {
                log.push_back("onHidden");
                timeInCallback = engine::Time::timeScale();
              })),
              {});
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  world.Frames(2);
  // The callback reads 0.5, so it runs before time is restored. The scale then ends at 1 and not
  // at 0.5, so Close restores it whatever it has become by then.
  engine::Time::set_timeScale(0.5f);  // something else changed it meanwhile
  popup->Close();
  EXPECT_EQ(timeInCallback, 0.5f) << "the manager's hide runs while time is still stopped";
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(log, (std::vector<std::string>{"shown", "closed", "onHidden", "hidden"}));

  // An empty payload must clear the callback of the first opening, or it would run again on this
  // close.
  popup->Show(std::any(), {});  // no callback this time
  world.Frames(2);
  EXPECT_FALSE(popup->hasOnHidden());
  popup->Close();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(PopupTest, TheAnswerPopupAnswersOncePerOpeningAndListensOnlyWhileEnabled) {
  auto* popup = MakePopup<AnswerPopupScreen>("Answer");
  engine::GameObject* go = popup->gameObject();
  engine::Button* yes = MakeButton(go, "Yes");
  engine::Button* no = MakeButton(go, "No");
  popup->set_buttons(yes, no);
  std::vector<bool> answers;
  PopupAnswerCallback record = [&](bool v) { answers.push_back(v); };
  popup->Show(std::any(record), {});
  world.Frames(2);
  yes->Press();
  EXPECT_EQ(yes->onClick().runtimeListenerCount(), 0) << "hidden: its listeners are gone";
  // Called directly, past the buttons whose listeners are gone, so the popup itself has to refuse
  // a second answer.
  popup->AnswerNo();  // after the answer
  EXPECT_EQ(answers, std::vector<bool>{true});

  // Reopening permits a new answer. One listener, not two, shows that the first opening's listener
  // did not stay behind.
  popup->Show(std::any(record), {});
  world.Frames(2);
  EXPECT_EQ(yes->onClick().runtimeListenerCount(), 1);
  no->Press();
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
  EXPECT_EQ(std::count(log.begin(), log.end(), "closed"), 2);
}

}  // namespace
}  // namespace game
