// The tutorial popup: the close delay, texts by kind and input device, time after any hide.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/GameEvents.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "engine/core/Assets.h"
#include "engine/core/DateTime.h"
#include "engine/core/Time.h"
#include "engine/input/PlayerInput.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceKind.h"
#include "input_camera/InputDeviceTracker.h"
#include "ui/GameLanguage.h"
#include "ui/LocalizationManager.h"
#include "ui/TutorialPopupScreen.h"
#include "ui/UiTypes.h"
#include "ui/tests/ui_fakes.h"

namespace game {
namespace {

using ui_test::FakeSettings;
using ui_test::LocatedSettings;

// Checks the tutorial popup, which stops game time while shown and accepts a close no sooner than
// one second after its hint. Scaled time stands still meanwhile, so the delay follows the DateTime
// clock, which this function ties to the world's unscaled time; advancing the world then moves the
// delay exactly. PopupProbe lets the fixture's tests run the payload, show and hide steps one by
// one, while the last two tests instantiate the authored prefab. The clock source and the time
// scale are static and have to be put back after use.
std::chrono::system_clock::time_point SimulatedNow() {
  // A fixed base of 50 years of 365 days after the clock's epoch, plus the unscaled time in
  // microseconds: 1.5 seconds into the world adds 1,500,000.
  return std::chrono::system_clock::time_point(std::chrono::hours(24 * 365 * 50)) +
         std::chrono::microseconds(static_cast<long long>(engine::Time::unscaledTimeAsDouble() * 1e6));
}

class PopupProbe : public TutorialPopupScreen {
 public:
  int closed = 0;
  // Hands the hint straight to the payload hook, without Show, so a test can change texts or start
  // the delay on its own.
  void Hand(int kind) { OnPayload(std::any(OneTimeHint{kind}), {}); }
  void ShowHook() { OnShown(); }
  void HideHook() { OnHidden(); }
};

class TutorialPopupTest : public ::testing::Test {
 protected:
  TutorialPopupTest() : located_(&settings_) {
    RegisterUiTypes();
    ServiceLocator<SettingsService>::SetSource(&FakeSettings::Located);
    MainThreadDispatcher::EnsureCreated();
    // The clock is replaced before the popup exists, so no time it takes can come from the real
    // clock.
    engine::DateTime::SetNowSource(&SimulatedNow);
    // As the asset folder is about to be switched, the real controls are read first and then
    // copied into the temporary one.
    const auto controls = engine::AssetDatabase::ReadText("input/GameControls.inputactions");
    world_.UseTempAssets();
    world_.WriteAsset("input/GameControls.inputactions", controls.value_or("{}"));
    // Just kinds 0, 4 and 7 have texts. The {0} in a description is where the name of the bound
    // key or button goes; kind 4 has none, so its text is the same on any device.
    world_.WriteAsset("localization/en.json", R"({"tutorial_title_0": "Ammo", "tutorial_description_0": "Reload with {0}",
        "tutorial_title_7": "Hide", "tutorial_description_7": "Crouch with {0}",
        "tutorial_title_4": "Notes", "tutorial_description_4": "Read them"})");
    settings_.language = static_cast<int>(GameLanguage::English);
    engine::GameObject* input = world_.Spawn("Input");
    auto* playerInput = input->AddComponent<engine::PlayerInput>();
    playerInput->set_defaultActionMap("Player");
    playerInput->set_defaultControlScheme("Keyboard&Mouse");
    playerInput->set_actions(
        dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions")));
    holder_ = input->AddComponent<InputActionsHolder>();
    LocalizationManager::Instance()->Initialize();
    popup_ = world_.Spawn("Popup")->AddComponent<PopupProbe>();
    popup_->set_Closed([this](IUiPanel*) { ++popup_->closed; });
    world_.Frames(3);
  }
  // A shown popup leaves the time scale at 0 and the clock source is static, so without these
  // resets both would carry over into the next test.
  ~TutorialPopupTest() override {
    engine::DateTime::ResetNowSource();
    engine::Time::set_timeScale(1.f);
  }
  engine::test::TestWorld world_;
  FakeSettings settings_;
  LocatedSettings located_;
  InputActionsHolder* holder_ = nullptr;
  PopupProbe* popup_ = nullptr;
};

TEST_F(TutorialPopupTest, TheCloseButtonWorksFromOneSecondAfterTheHint) {
  popup_->Hand(4);
  popup_->ShowHook();
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  // Half a second is too early and the click is ignored. The next half brings the total to one
  // second, where a click is accepted, so the limit itself counts as open.
  world_.Seconds(0.5f);
  popup_->OnCloseClicked();
  EXPECT_EQ(popup_->closed, 0);
  world_.Seconds(0.5f);
  popup_->OnCloseClicked();
  EXPECT_EQ(popup_->closed, 1);
}

TEST_F(TutorialPopupTest, TheMenusSubmitPressesTheSelectedCloseButton) {
  // Registering the probe under its name lets the scene below create it and fill its closeButton
  // field by reference.
  engine::TypeRegistry::Register<PopupProbe>("PopupProbe");
  // The scene is loaded additively, so the fixture's input object and its holder, used further
  // down for the selection, stay alive.
  world_.LoadScene(R"({"objects": [
    {"id": 1, "name": "ButtonPopup", "components": [{"id": 2, "type": "PopupProbe", "fields": {"closeButton": {"ref": 11}}}]},
    {"id": 10, "name": "Close", "parent": 1, "components": [{"id": 11, "type": "Button"}]},
    {"id": 20, "name": "Elsewhere", "components": [{"id": 21, "type": "Button"}]}]})",
                   "Popups", -1, engine::LoadSceneMode::Additive);
  auto* popup = engine::GameObject::Find("ButtonPopup")->GetComponent<PopupProbe>();
  popup->set_Closed([popup](IUiPanel*) { ++popup->closed; });
  world_.Frames(1);
  popup->Hand(4);
  popup->ShowHook();  // selects the close button
  popup->OnMenuSubmit();
  EXPECT_EQ(popup->closed, 0) << "not before one second";
  world_.Seconds(1.0f);
  // The second has now passed, so the selection alone can block the submit. This separates the two
  // conditions, which must both hold.
  holder_->SelectObject(engine::GameObject::Find("Elsewhere"));
  popup->OnMenuSubmit();
  EXPECT_EQ(popup->closed, 0) << "another object is selected";
  popup->SelectClose();
  popup->OnMenuSubmit();
  EXPECT_EQ(popup->closed, 1);
}

TEST_F(TutorialPopupTest, TextsFollowTheKindAndTheInputDevice) {
  struct Case {
    int kind;
    std::string_view scheme;
    std::string title, description;
  };
  // The rows share one popup and their order matters: kind 11 has no texts in the table, so it
  // shows what the kind 4 row before it left. For kind 0 the gamepad scheme turns "Reload with
  // {0}" into "Reload with Pause"; a scheme that is neither keyboard nor gamepad leaves the {0} in
  // place.
  const Case cases[] = {
      {0, InputDeviceKind::KeyboardMouseScheme, "Ammo", "Reload with Esc"},
      {0, InputDeviceKind::GamepadScheme, "Ammo", "Reload with Pause"},
      {0, "Touch", "Ammo", "Reload with {0}"},
      {7, InputDeviceKind::KeyboardMouseScheme, "Hide", "Crouch with M"},
      {7, InputDeviceKind::GamepadScheme, "Hide", "Crouch with LT"},
      {4, InputDeviceKind::GamepadScheme, "Notes", "Read them"},
      {11, InputDeviceKind::GamepadScheme, "Notes", "Read them"},  // texts left as they were
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::string(c.scheme));
    // The device kind is set before the payload, because the description is filled in when the
    // hint arrives.
    holder_->tracker()->UpdateKind(c.scheme);
    popup_->Hand(c.kind);
    EXPECT_EQ(popup_->title(), c.title);
    EXPECT_EQ(popup_->description(), c.description);
  }
}

TEST_F(TutorialPopupTest, AnyHideRunsTimeAgainAndSignalsEveryTime) {
  std::vector<bool> modal;
  HubToken token = GameEvents::ModalScreenChanged.Add([&](bool closed) { modal.push_back(closed); });
  popup_->Hand(4);
  popup_->ShowHook();
  popup_->HideHook();  // hidden by a higher panel, unacknowledged
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  // An odd scale before a second hide shows that hiding sets 1 outright, even when the popup was
  // hidden already, and does not bring back an earlier value.
  engine::Time::set_timeScale(0.5f);
  popup_->HideHook();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  // The flag means closed: the show sends false, and each of the two hides sends true.
  EXPECT_EQ(modal, (std::vector<bool>{false, true, true}));
  GameEvents::ModalScreenChanged.Remove(token);
  EXPECT_NE(TutorialPopupScreen::KindName(4), TutorialPopupScreen::KindName(5));
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Runs the authored popup through its public path, with no probe: Show with a hint, the one-second
// wait, the close click, the hide animation and finally Closed.
TEST(TutorialPopupPrefabTest, TheCloseButtonsHideAnimationEndsInClosed) {
  engine::test::TestWorld world;
  RegisterUiTypes();
  engine::DateTime::SetNowSource(&SimulatedNow);
  auto* prefab = dynamic_cast<engine::GameObject*>(engine::AssetDatabase::Load("prefabs/ui/TutorialPopup.prefab"));
  ASSERT_NE(prefab, nullptr);
  auto* popup = engine::Object::Instantiate(prefab)->GetComponent<TutorialPopupScreen>();
  ASSERT_NE(popup, nullptr);
  int closed = 0;
  popup->set_Closed([&](IUiPanel*) { ++closed; });
  world.Frames(1);
  popup->Show(std::any(OneTimeHint{4}), {});
  world.Seconds(1.f);  // time is stopped, the clock is not
  popup->OnCloseClicked();
  // This half second leaves room for the hide animation before Closed is counted.
  world.Seconds(0.5f);
  EXPECT_EQ(closed, 1);
  engine::DateTime::ResetNowSource();
  engine::Time::set_timeScale(1.f);
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The authored popup has a picture for every kind but the unused one.
TEST(TutorialPopupPrefab, EveryUsedKindShowsItsAuthoredPicture) {
  engine::test::TestWorld world;
  RegisterUiTypes();
  auto* prefab = dynamic_cast<engine::GameObject*>(engine::AssetDatabase::Load("prefabs/ui/TutorialPopup.prefab"));
  ASSERT_NE(prefab, nullptr);
  auto* popup = engine::Object::Instantiate(prefab)->GetComponent<TutorialPopupScreen>();
  ASSERT_NE(popup, nullptr);
  for (int kind = 0; kind <= 12; ++kind) {
    SCOPED_TRACE(kind);
    // Clearing the sprite first keeps the previous kind's picture from passing for this one, and
    // lets the unused kind prove that it sets none.
    popup->image()->set_sprite(nullptr);
    popup->SetPayload(std::any(OneTimeHint{kind}), {});
    world.Frames(2);
    if (kind == static_cast<int>(TutorialKind::Unused)) {
      EXPECT_EQ(popup->image()->sprite(), nullptr);
      continue;
    }
    ASSERT_NE(popup->image()->sprite(), nullptr);
    // The sprite's asset name must equal KindName, so renaming a picture or a kind on its own
    // breaks this check.
    EXPECT_EQ(popup->image()->sprite()->name(), TutorialPopupScreen::KindName(kind));
  }
}

}  // namespace
}  // namespace game
