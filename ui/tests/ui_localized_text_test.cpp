// Localized texts, button captions, labels and the language selector, with French stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "core/MainThreadDispatcher.h"
#include "core/SceneUtility.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/input/PlayerInput.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "input_camera/InputActionsHolder.h"
#include "ui/LanguageFlagTable.h"
#include "ui/LanguageSelectorView.h"
#include "ui/LocalizationManager.h"
#include "ui/LocalizedButtonText.h"
#include "ui/LocalizedText.h"
#include "ui/LocalizedTmpLabel.h"
#include "ui/LocalizedUiLabel.h"
#include "ui/UiTypes.h"
#include "ui/tests/ui_fakes.h"

namespace game {
namespace {

using ui_test::FakeSettings;
using ui_test::LocatedSettings;

// Checks the components that show translated text, with French stored and its table loaded before
// each test body runs. An input holder in the world supplies the current control scheme, which
// decides whether a caption or prompt shows a symbol or plain words. Components are configured
// through their setters and need a few frames before their text can be read; a change of device or
// language makes them write it again. The selector tests build on the same fixture but load a
// scene of their own, with a flag table written for the test.
class LocalizedTextTest : public ::testing::Test {
 protected:
  LocalizedTextTest() : located(&settings) {
    RegisterUiTypes();
    ServiceLocator<SettingsService>::SetSource(&FakeSettings::Located);
    MainThreadDispatcher::EnsureCreated();
    // Read before the switch to temporary assets and then written back under the same path, so the
    // input asset loaded below has the real controls. If the read fails, "{}" only lets the
    // constructor go on after the reported failure.
    const auto controls = engine::AssetDatabase::ReadText("input/GameControls.inputactions");
    EXPECT_TRUE(controls.has_value());
    world.UseTempAssets();
    world.WriteAsset("input/GameControls.inputactions", controls.value_or("{}"));
    world.WriteAsset("localization/en.json", R"({"Continue": "Continue", "PressToContinue": "Press {0}", "Title": "Title"})");
    // Bad exists only in the French table, and its placeholder isn't closed, so formatting it
    // fails.
    world.WriteAsset("localization/fr-FR.json",
                     R"({"Continue": "Continuer", "PressToContinue": "Appuyez sur {0}", "Title": "Titre", "Bad": "{0"})");
    world.WriteAsset("localization/es-ES.json", R"({"Continue": "Continuar"})");
    // Has to be stored before Initialize, which picks the table by it.
    settings.language = static_cast<int>(GameLanguage::French);
    MainThreadDispatcher::EnsureCreated();

    engine::GameObject* input = world.Spawn("Input");
    auto* playerInput = input->AddComponent<engine::PlayerInput>();
    playerInput->set_defaultActionMap("Player");
    playerInput->set_defaultControlScheme("Keyboard&Mouse");
    playerInput->set_actions(dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions")));
    holder = input->AddComponent<InputActionsHolder>();
    holder->tracker()->UpdateKind(InputDeviceKind::KeyboardMouseScheme);
    localization = dynamic_cast<LocalizationManager*>(LocalizationManager::Instance());
    localization->Initialize();
    world.Frames(3);
  }

  // Tells the tracker of a new device directly, without input events, then steps frames so that
  // existing components can rewrite their text.
  void Device(std::string_view scheme) {
    holder->tracker()->UpdateKind(scheme);
    world.Frames(3);
  }
  LocalizedButtonText* Button(ButtonTitleKey key, int controlId) {
    engine::GameObject* go = world.Spawn("Button");
    go->AddComponent<engine::Button>();
    go->AddComponent<engine::TextMeshProUGUI>();
    auto* caption = go->AddComponent<LocalizedButtonText>();
    caption->set_titleKey(key);
    caption->set_controlId(controlId);
    return caption;
  }
  // Puts a known text in first, so a test can tell a component that left it alone from one that
  // wrote over it. The prompt key's name, Confirm, is what fills {0} when no symbol applies.
  LocalizedText* Text(TextKey key, PromptControl control, PromptAction action) {
    engine::GameObject* go = world.Spawn("Text");
    auto* tmp = go->AddComponent<engine::TextMeshProUGUI>();
    tmp->set_text("from the editor");
    auto* text = go->AddComponent<LocalizedText>();
    text->set_textKey(key);
    text->set_promptControl(control);
    text->set_promptAction(action);
    text->set_promptKey(PromptActionKey::Confirm);
    return text;
  }
  static std::string Shown(const LocalizedButtonText* b) { return b->label()->text(); }
  static std::string Shown(const LocalizedText* t) { return t->TextComponent()->text(); }

  engine::test::TestWorld world;
  FakeSettings settings;
  LocatedSettings located;
  InputActionsHolder* holder = nullptr;
  LocalizationManager* localization = nullptr;
};

TEST_F(LocalizedTextTest, ButtonCaptionsCarryTheControlsSymbolOnlyOnDevicesWithPrompts) {
  struct Case {
    std::string_view scheme;
    int controlId;
    std::string expected;
  };
  // A caption with control 5 gets symbol 5 after a space on gamepad and touch, but not on keyboard
  // and mouse. With control 4 it stays plain on gamepad and touch too.
  const std::string glyph(SceneUtility::GlyphText(5));
  for (const Case& c : {Case{InputDeviceKind::KeyboardMouseScheme, 5, "Continuer"},
                        Case{InputDeviceKind::GamepadScheme, 5, "Continuer " + glyph},
                        Case{"Touch", 5, "Continuer " + glyph},
                        Case{InputDeviceKind::GamepadScheme, 4, "Continuer"},
                        Case{"Touch", 4, "Continuer"}}) {
    SCOPED_TRACE(std::string(c.scheme) + " " + std::to_string(c.controlId));
    // The device is set before the caption exists, so these cases cover its first write; rewriting
    // on a device change is tested separately.
    Device(c.scheme);
    LocalizedButtonText* caption = Button(ButtonTitleKey::Continue, c.controlId);
    world.Frames(4);
    EXPECT_EQ(Shown(caption), c.expected);
  }
}

TEST_F(LocalizedTextTest, ADeviceChangeReappliesEveryCaptionAndPromptArgument) {
  Device(InputDeviceKind::GamepadScheme);
  LocalizedButtonText* caption = Button(ButtonTitleKey::Continue, 6);
  // The prompt has both a control and an action, and the device decides between them: the gamepad
  // shows the symbol of the control, number 2, touch that of the action, number 12, and keyboard
  // and mouse fall back to the key's name.
  LocalizedText* text = Text(TextKey::PressToContinue, PromptControl::DPad, PromptAction::Start);
  world.Frames(4);
  EXPECT_EQ(Shown(caption), "Continuer " + std::string(SceneUtility::GlyphText(6)));
  EXPECT_EQ(Shown(text), "Appuyez sur " + std::string(SceneUtility::GlyphText(2)));
  Device(InputDeviceKind::KeyboardMouseScheme);
  EXPECT_EQ(Shown(caption), "Continuer");
  EXPECT_EQ(Shown(text), "Appuyez sur Confirm") << "the prompt key's name";
  Device("Touch");
  EXPECT_EQ(Shown(text), "Appuyez sur " + std::string(SceneUtility::GlyphText(12))) << "the action's symbol";
}

TEST_F(LocalizedTextTest, EditorTextsAndTheFixedKeyAreNotTranslated) {
  LocalizedText* editor = Text(TextKey::PressToContinue, PromptControl::None, PromptAction::None);
  editor->set_forceEditorText(true);
  LocalizedText* fixed = Text(TextKey::FixedText, PromptControl::None, PromptAction::None);
  world.Frames(4);
  EXPECT_EQ(Shown(editor), "from the editor");
  // Unlike a forced editor text, the fixed key does replace what the Text helper put there.
  EXPECT_EQ(Shown(fixed), "") << "the configured fixed text";
  localization->SetLanguage(GameLanguage::English);
  world.Frames(4);
  EXPECT_EQ(Shown(editor), "from the editor") << "a language change does not replace it either";
  EXPECT_EQ(Shown(fixed), "");
}

TEST_F(LocalizedTextTest, TextsFollowTheLanguageAndABadFormatIsShownAsItStands) {
  LocalizedText* text = Text(TextKey::PressToContinue, PromptControl::None, PromptAction::None);
  world.Frames(4);
  EXPECT_EQ(Shown(text), "Appuyez sur Confirm");
  localization->SetLanguage(GameLanguage::English);
  world.Frames(4);
  EXPECT_EQ(Shown(text), "Press Confirm");
  // Back to French, the only table with the Bad entry. The log is cleared once that load is done,
  // so the count below starts from the failed format.
  localization->SetLanguage(GameLanguage::French);
  world.Frames(4);
  world.log().Clear();
  engine::Task<> bad = text->SetKeyAsync("Bad");
  world.Frames(4);
  EXPECT_TRUE(bad.IsCompleted());
  EXPECT_EQ(Shown(text), "{0");
  EXPECT_GE(world.log().Count(engine::LogType::Error), 1);
}

TEST_F(LocalizedTextTest, AComponentDestroyedBeforeItsWriteIsNotTouched) {
  LocalizedText* text = Text(TextKey::PressToContinue, PromptControl::None, PromptAction::None);
  LocalizedButtonText* caption = Button(ButtonTitleKey::Continue, 4);
  // No frame has run since the components were made, so their texts are still to be written when
  // the objects go. A late write has to notice this and end without logging an error.
  engine::Object::Destroy(text->gameObject());
  engine::Object::Destroy(caption->gameObject());
  world.Frames(6);  // the translations arrive for objects that are gone
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

TEST_F(LocalizedTextTest, DisablingACaptionRemovesTheButtonsClickListeners) {
  LocalizedButtonText* caption = Button(ButtonTitleKey::Continue, 4);
  int clicks = 0;
  ASSERT_TRUE(LocalizedButtonText::AddClickListener(caption, [&clicks] { ++clicks; }));
  auto* button = caption->gameObject()->GetComponent<engine::Button>();
  button->Press();
  EXPECT_EQ(clicks, 1);
  // The first press raised the count from 0 to 1; disabling then drops the listener and enabling
  // doesn't bring it back, so the second press adds nothing.
  caption->gameObject()->SetActive(false);
  caption->gameObject()->SetActive(true);
  button->Press();
  EXPECT_EQ(clicks, 1) << "added again by whoever needs it, at every enable";
}

TEST_F(LocalizedTextTest, LabelsTranslateTheirKeyOrTheirObjectsName) {
  engine::GameObject* named = world.Spawn("Title");
  named->AddComponent<engine::Text>();
  // No key is set, so the label uses its object's name, which is a key in both the French and the
  // English table.
  auto* byName = named->AddComponent<LocalizedUiLabel>();
  engine::GameObject* keyed = world.Spawn("Other");
  keyed->AddComponent<engine::TextMeshProUGUI>();
  keyed->SetActive(false);  // the key is set before it first translates
  auto* label = keyed->AddComponent<LocalizedTmpLabel>();
  label->set_key("Continue");
  keyed->SetActive(true);
  world.Frames(4);
  EXPECT_EQ(byName->Key(), "Title");
  EXPECT_EQ(byName->textComponent()->text(), "Titre");
  EXPECT_EQ(label->textComponent()->text(), "Continuer");
  localization->SetLanguage(GameLanguage::English);
  world.Frames(4);
  EXPECT_EQ(byName->textComponent()->text(), "Title");
}

// Flags are compared as pointers, which relies on the asset database returning the same sprite
// each time a path is loaded.
class LanguageSelectorTest : public LocalizedTextTest {
 protected:
  // Writes a sprite for each language and a table that keeps the given order, which is the order
  // of cycling. For {34, 10} the entries are 34 with flags/34.asset, a comma, then 10 with
  // flags/10.asset. In the scene, the selector's fields refer to other objects by id: 4 is the
  // image, 3 the button and 1 the hint.
  LanguageSelectorView* MakeSelector(bool displayOnly, const std::vector<int>& tableLanguages) {
    std::string entries;
    for (int l : tableLanguages) {
      world.WriteAsset("flags/" + std::to_string(l) + ".asset", R"({"type": "Sprite", "fields": {}})");
      entries += std::string(entries.empty() ? "" : ",") + R"({"language": )" + std::to_string(l) +
                 R"(, "flag": {"asset": "flags/)" + std::to_string(l) + R"(.asset"}})";
    }
    world.WriteAsset("ui/Flags.asset", R"({"type": "LanguageFlagTable", "fields": {"entries": [)" + entries + "]}}");
    world.LoadScene(std::string(R"({"objects": [
        {"id": 1, "name": "Hint"},
        {"id": 2, "name": "Selector", "components": [
          {"id": 3, "type": "Button"}, {"id": 4, "type": "Image"},
          {"id": 5, "type": "LanguageSelectorView", "fields": {"displayOnly": )") +
                    (displayOnly ? "true" : "false") + R"(, "flagTable": {"asset": "ui/Flags.asset"},
            "flagImage": {"ref": 4}, "button": {"ref": 3}, "hint": {"ref": 1}}}]}]})");
    hint = engine::GameObject::Find("Hint");  // found while it is still active
    // The scene load replaced the input holder's scene: make one for this scene.
    engine::GameObject* input = world.Spawn("Input");
    auto* playerInput = input->AddComponent<engine::PlayerInput>();
    playerInput->set_actions(dynamic_cast<engine::InputActionAsset*>(engine::AssetDatabase::Load("input/GameControls.inputactions")));
    holder = input->AddComponent<InputActionsHolder>();
    world.Frames(4);
    return engine::GameObject::Find("Selector")->GetComponent<LanguageSelectorView>();
  }
  engine::Sprite* Flag(int language) {
    return dynamic_cast<engine::Sprite*>(engine::AssetDatabase::Load("flags/" + std::to_string(language) + ".asset"));
  }
  engine::GameObject* hint = nullptr;
  engine::Image* FlagImage() { return engine::GameObject::Find("Selector")->GetComponent<engine::Image>(); }
};

TEST_F(LanguageSelectorTest, TheSelectorCyclesInTableOrderAndWraps) {
  // The stored 14 is the second entry, so three steps go to 34, to 28 and round to 10.
  LanguageSelectorView* selector = MakeSelector(false, {10, 14, 34, 28});
  ASSERT_NE(selector, nullptr);
  ASSERT_TRUE(selector->setupDone());
  EXPECT_EQ(FlagImage()->overrideSprite(), Flag(14)) << "the stored French";
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->activeSelf());
  EXPECT_TRUE(engine::GameObject::Find("Selector")->GetComponent<engine::Button>()->interactable());
  selector->SelectNext();
  EXPECT_EQ(settings.language, 34);
  selector->SelectNext();
  EXPECT_EQ(settings.language, 28);
  selector->SelectNext();
  EXPECT_EQ(settings.language, 10) << "from the last entry to the first";
  EXPECT_EQ(FlagImage()->overrideSprite(), Flag(10));
  // The flag was checked before any frame ran, as it follows the choice at once. Three languages
  // were chosen without a frame between them, and after the loads have had time the last one,
  // English, must be the one that stands.
  world.Frames(4);
  EXPECT_EQ(localization->selectedLocale(), "en");
}

TEST_F(LanguageSelectorTest, AStoredLanguageMissingFromTheTableStartsAtTheFirstEntry) {
  LanguageSelectorView* selector = MakeSelector(false, {34, 10});
  settings.language = 14;
  // With 14 absent from {34, 10} there is no position to advance from, so one step lands on the
  // first entry, 34, and not on the second.
  selector->SelectNext();
  EXPECT_EQ(settings.language, 34);
}

TEST_F(LanguageSelectorTest, ADisplayOnlySelectorShowsTheLanguageAndCannotBeChanged) {
  MakeSelector(true, {10, 14, 34, 28});
  auto* button = engine::GameObject::Find("Selector")->GetComponent<engine::Button>();
  EXPECT_EQ(FlagImage()->overrideSprite(), Flag(14));
  EXPECT_FALSE(button->interactable());
  EXPECT_EQ(button->navigation().mode, engine::Navigation::Mode::None);
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->activeSelf());
  // Goes through the button rather than SelectNext, since that is the way a player would change
  // the language.
  button->Press();
  EXPECT_EQ(settings.language, 14);
}

}  // namespace
}  // namespace game
