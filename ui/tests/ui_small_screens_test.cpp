// The external link menu, the button highlight, the two-button screen, the choice panel and the image slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/input/PlayerInput.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Sprite.h"
#include "input_camera/InputActionsHolder.h"
#include "ui/GameLanguage.h"
#include "ui/LocalizationManager.h"
#include "ui/SmallScreens.h"
#include "ui/UiTypes.h"
#include "ui/tests/ui_fakes.h"

namespace game {
namespace {

using ui_test::FakeSettings;
using ui_test::LocatedSettings;

// Exercises small UI components against a temporary asset folder, a fake settings service and a
// live input object, so texts and selection depend on what the fixture writes. The constructor
// works in order: types and settings first, then assets, then the input and localization
// components that read them. Each test adds a component, hands it its parts through setters,
// advances frames where needed, and reads the result from the holder's selection, a text, an image
// or a callback log. The opened-page list is static, so it is cleared both before and after a
// test.
class SmallScreensTest : public ::testing::Test {
 protected:
  SmallScreensTest() : located(&settings) {
    RegisterUiTypes();
    ServiceLocator<SettingsService>::SetSource(&FakeSettings::Located);
    // The real controls are read before UseTempAssets switches the asset folder. Read afterwards,
    // the same path would point at the temporary folder, where nothing has been written yet.
    const auto controls = engine::AssetDatabase::ReadText("input/GameControls.inputactions");
    EXPECT_TRUE(controls.has_value());
    world.UseTempAssets();
    // If the read failed, "{}" stands in so that setup can finish; the failure is already recorded
    // above. A gtest ASSERT cannot be used here because it returns from the function, which a
    // constructor does not allow.
    world.WriteAsset("input/GameControls.inputactions", controls.value_or("{}"));
    world.WriteAsset("localization/en.json",
                     R"({"external_link_title": "More games", "external_link_body": "Open the page?"})");
    settings.language = static_cast<int>(GameLanguage::English);
    MainThreadDispatcher::EnsureCreated();
    engine::GameObject* input = world.Spawn("Input");
    auto* playerInput = input->AddComponent<engine::PlayerInput>();
    playerInput->set_defaultActionMap("Player");
    playerInput->set_actions(
        dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions")));
    holder = input->AddComponent<InputActionsHolder>();
    // Localization starts after the language setting and en.json are in place, since it needs
    // both. If the instance is missing or of another type, this step is skipped.
    if (auto* localization = dynamic_cast<LocalizationManager*>(LocalizationManager::Instance()))
      localization->Initialize();
    engine::Application::ClearOpenedURLs();
    world.Frames(2);
  }
  ~SmallScreensTest() override { engine::Application::ClearOpenedURLs(); }

  engine::Button* MakeButton(engine::GameObject* parent, const char* name) {
    engine::GameObject* go = world.Spawn(name);
    go->transform()->SetParent(parent->transform());
    return go->AddComponent<engine::Button>();
  }
  engine::GameObject* selected() const { return holder->currentSelectedGameObject(); }

  FakeSettings settings;
  // The declaration order matters: members are destroyed in reverse, so the world goes first, then
  // this locator, and the settings it points to go last. Components torn down with the world can
  // therefore still reach their settings.
  LocatedSettings located;
  engine::test::TestWorld world;
  InputActionsHolder* holder = nullptr;
};

TEST_F(SmallScreensTest, TheLinkMenuTranslatesSelectsBackAndOpensItsPageUntilDestroyed) {
  engine::GameObject* go = world.Spawn("LinkMenu");
  auto* menu = go->AddComponent<ExternalLinkMenu>();
  auto* title = world.Add<engine::TextMeshProUGUI>("Title");
  auto* body = world.Add<engine::TextMeshProUGUI>("Body");
  engine::Button* back = MakeButton(go, "Back");
  engine::Button* link = MakeButton(go, "Link");
  menu->set_parts(title, body, back, link);
  // The parts arrive after the component was added, so the translated texts and the selection are
  // checked some frames later and not straight after set_parts.
  world.Frames(5);
  EXPECT_EQ(title->text(), "More games");
  EXPECT_EQ(body->text(), "Open the page?");
  EXPECT_EQ(selected(), back->gameObject());
  link->Press();
  EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{ExternalLinkMenu::kAddress});
  // Destroying just the menu component leaves the Link button alive. The second press therefore
  // reaches a working button, and the count staying at 1 shows that the menu took its listener
  // away.
  engine::Object::DestroyImmediate(menu);
  link->Press();
  EXPECT_EQ(engine::Application::openedURLs().size(), 1u) << "the handlers go with the menu";
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

TEST_F(SmallScreensTest, PointerAndGamepadSelectionShowOneHighlight) {
  const engine::Color selectedColor{1, 1, 0, 1}, normalColor{0.5f, 0.5f, 0.5f, 1};
  struct Case {
    const char* name;
    bool interactable;
    bool pointer;  // entered by the pointer, else selected by the menu input
    bool highlighted;
  };
  // The highlighted column is the expected value for selection and colour alike. A pointer over a
  // disabled button must neither select it nor colour it.
  const std::vector<Case> cases = {
      {"pointer on an interactable button", true, true, true},
      {"pointer on a disabled button", false, true, false},
      {"gamepad selection", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* go = world.Spawn("Highlighted");
    auto* button = go->AddComponent<engine::Button>();
    auto* image = go->AddComponent<engine::Image>();
    auto* highlight = go->AddComponent<SelectableHighlight>();
    highlight->selectedColor = selectedColor;
    highlight->normalColor = normalColor;
    highlight->set_graphic(image);
    highlight->set_selectable(button);
    // The image starts in the normal colour, so yellow can appear only if the highlight sets it.
    image->set_color(normalColor);
    button->set_interactable(c.interactable);
    if (c.pointer)
      holder->SetPointerOver(go);
    else
      holder->SelectObject(go);
    // The comparison is itself compared with the expected flag. For the disabled button,
    // selected() == go is false and highlighted is false, so the check passes; the colour check
    // below works the same way.
    EXPECT_EQ(selected() == go, c.highlighted);
    EXPECT_EQ(image->color() == selectedColor, c.highlighted);
    // Both sources of selection are cleared, whichever the case used, so the next case starts with
    // nothing selected and nothing under the pointer. Buttons of earlier cases stay in the world.
    holder->SetPointerOver(nullptr);
    holder->SelectObject(nullptr);
    EXPECT_EQ(image->color(), normalColor) << "deselection restores the normal colour";
  }
}

TEST_F(SmallScreensTest, TheTwoButtonScreenSelectsItsPrimaryAndEachClickRunsOnceHoweverOftenEnabled) {
  engine::GameObject* go = world.Spawn("TwoButtons");
  auto* screen = go->AddComponent<TwoButtonScreen>();
  engine::Button* primary = MakeButton(go, "Primary");
  engine::Button* secondary = MakeButton(go, "Secondary");
  std::vector<std::string> log;
  screen->set_Closed([&](IUiPanel*) { log.push_back("closed"); });
  screen->set_onPrimary([&] { log.push_back("primary"); });
  screen->set_buttons(primary, secondary);
  world.Frames(1);
  // Three off and on cycles would leave extra listeners behind if enabling added one that
  // disabling did not remove. A single press would then log "primary" several times.
  for (int i = 0; i < 3; ++i) {
    go->SetActive(false);
    go->SetActive(true);
  }
  screen->Show();
  world.Frames(3);
  EXPECT_EQ(selected(), primary->gameObject());
  primary->Press();
  secondary->Press();
  // The primary click runs its own callback before closing, giving "primary" and "closed". The
  // secondary click has no callback of its own and adds just the second "closed".
  EXPECT_EQ(log, (std::vector<std::string>{"primary", "closed", "closed"}));
  go->SetActive(false);
  primary->Press();
  EXPECT_EQ(log.size(), 3u) << "no clicks while disabled";
}

TEST_F(SmallScreensTest, TheChoicePanelRunsTheChosenCallbackAndTheSlotTakesAndClearsItsSprite) {
  auto* panel = world.Add<AnimatedChoicePanel>("Choice");
  std::vector<std::string> log;
  panel->ChooseFirst();  // no callbacks set: only the animation (none here)
  panel->set_onFirstChoice([&] { log.push_back("first"); });
  panel->set_onSecondChoice([&] { log.push_back("second"); });
  panel->set_Closed([&](IUiPanel*) { log.push_back("closed"); });
  // The second choice comes first, so the log shows that each method runs its own callback.
  // "closed" appears once, after Close, so a choice alone does not close the panel.
  panel->ChooseSecond();
  panel->ChooseFirst();
  panel->Close();
  EXPECT_EQ(log, (std::vector<std::string>{"second", "first", "closed"}));
  // The panel exposes the trigger as a hash, so the expected value is hashed from the name
  // constant in the same way.
  EXPECT_EQ(panel->choiceTrigger(), engine::Animator::StringToHash(AnimatedChoicePanel::kChoiceTriggerName));

  auto* slot = world.Add<SpriteSlot>("Slot");
  auto* image = slot->gameObject()->AddComponent<engine::Image>();
  slot->set_image(image);
  // Empty fields are enough because the slot is checked by sprite pointer and never by picture
  // content.
  world.WriteAsset("icons/slot.asset", R"({"type": "Sprite", "fields": {}})");
  auto* sprite = dynamic_cast<engine::Sprite*>(engine::AssetDatabase::Load("icons/slot.asset"));
  // The test must stop on a null sprite: SetSprite(nullptr) would satisfy the first comparison
  // below without proving anything.
  ASSERT_NE(sprite, nullptr);
  slot->SetSprite(sprite);
  EXPECT_EQ(image->sprite(), sprite);
  slot->Clear();
  EXPECT_EQ(image->sprite(), nullptr);
}

}  // namespace
}  // namespace game
