// Input prompts: label and icon following the device kind, icon sprites loaded once and all
// released, and the control hint following the language.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/LocalizationAccess.h"
#include "core/SceneUtility.h"
#include "engine/addressables/Addressables.h"
#include "engine/core/Application.h"
#include "engine/core/Task.h"
#include "holder_test_support.h"
#include "input_camera/ControlHintText.h"
#include "input_camera/InputPromptIcon.h"
#include "input_camera/InputCameraTypes.h"
#include "input_camera/InputPromptLabel.h"

namespace game::test {
namespace {

// Scheme names for the tracker's UpdateKind. The prompts react to the device kind that results,
// not to these strings.
const char* kGamepad = "Gamepad";
const char* kKeyboard = "Keyboard&Mouse";
const char* kTouch = "Touch";

// Holds the text and fill image of the label built last. Label() overwrites both pointers, so a
// check reads only the newest prompt while earlier ones stay in the world. MakeHolder is left to
// each test, so one of them can run without a holder.
class PromptLabelTest : public HolderFixture {
 protected:
  InputPromptLabel* Label(int controlId, const char* initial = "initial") {
    engine::GameObject* go = world.Spawn("Prompt");
    text = go->AddComponent<engine::TextMeshProUGUI>();
    text->set_text(initial);
    fill = go->AddComponent<engine::Image>();
    // Starts away from 1, so a test can tell that Start wrote the fill amount.
    fill->set_fillAmount(0.25f);
    auto* label = go->AddComponent<InputPromptLabel>();
    label->label = text;
    label->fillImage = fill;
    label->controlId = controlId;
    return label;
  }
  engine::TMP_Text* text = nullptr;
  engine::Image* fill = nullptr;
};

// Each case checks two separate refreshes: the one in Start and the one on a device change.
TEST_F(PromptLabelTest, TextFollowsTheDeviceKindAndControl) {
  struct Case {
    const char* scheme;
    int control;
    std::string expected;
  };
  const Case cases[] = {
      {kKeyboard, 7, "E"},
      {kKeyboard, 11, "Q"},
      {kKeyboard, 15, "RMB"},
      {kKeyboard, 3, "?"},
      {kGamepad, 7, "<sprite name=\"ButtonSouth\">"},
      {kGamepad, 11, std::string(SceneUtility::GlyphText(3))},
      {kGamepad, 15, std::string(SceneUtility::GlyphText(1))},
      {kGamepad, 99, "?"},
      {kTouch, 7, "initial"},  // any other scheme keeps the text shown before
      {kTouch, 99, "initial"},
  };
  MakeHolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scheme) + " " + std::to_string(c.control));
    // The scheme is set before the label exists, so the first check depends on Start alone and not
    // on a device event.
    holder->tracker()->UpdateKind(c.scheme);
    Label(c.control);
    world.Frames(1);  // Start refreshes
    EXPECT_EQ(text->text(), c.expected);
    // Without this the text would still hold the expected value from Start and the second check
    // would prove nothing. The scheme sent next is the same one, so a repeated kind must refresh
    // the label too: for keyboard and control 7, "initial" turns back into "E".
    text->set_text("initial");
    holder->tracker()->UpdateKind(c.scheme);  // so does every device change
    EXPECT_EQ(text->text(), c.expected);
  }
}

// No scheme is sent first, so the expected "E" also fixes keyboard as the kind a new holder starts
// with.
TEST_F(PromptLabelTest, StartFillsAndRefreshesAndAHiddenLabelCatchesUpWhenShown) {
  MakeHolder();
  InputPromptLabel* label = Label(7);
  world.Frames(1);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1.f);
  EXPECT_EQ(text->text(), "E");
  label->SetFill(0.5f);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.5f);

  // A disabled label must not react: the kind becomes gamepad below, yet the text stays "E" until
  // the label is enabled, and then it changes without a frame in between.
  label->set_enabled(false);
  holder->tracker()->UpdateKind(kGamepad);
  EXPECT_EQ(text->text(), "E");
  label->set_enabled(true);  // shown again: it catches up with the change it missed
  EXPECT_EQ(text->text(), "<sprite name=\"ButtonSouth\">");
  holder->tracker()->UpdateKind(kGamepad);
  EXPECT_EQ(text->text(), "<sprite name=\"ButtonSouth\">");
  // Kind 2 keeps the gamepad text.
  holder->tracker()->UpdateKind(kTouch);
  EXPECT_EQ(text->text(), "<sprite name=\"ButtonSouth\">");
}

// MakeHolder is not called here. Start must then leave the text as it was and log a warning.
TEST_F(PromptLabelTest, WithoutAHolderTheLabelKeepsItsText) {
  Label(7, "kept");
  world.Frames(1);
  EXPECT_EQ(text->text(), "kept");
  EXPECT_TRUE(world.log().Contains(engine::LogType::Warning, "no input holder"));
}

// Returns the whole file, or an empty string if it can't be opened, which SetUp turns into a
// failure.
std::string ProjectControls() {
  std::ifstream in(engine::Application::assetsPath() + "/input/GameControls.inputactions");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds one icon with six sprite references, two for each of three device kinds, on temporary
// assets. The images and the text are kept as members so that tests can read what the icon wrote.
class PromptIconTest : public HolderFixture {
 protected:
  void SetUp() override {
    HolderFixture::SetUp();
    // The project's controls are read before UseTempAssets switches the asset folder, then written
    // into the temporary one ahead of MakeHolder.
    const std::string controls = ProjectControls();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with null members.
    ASSERT_FALSE(controls.empty());
    world.UseTempAssets();
    world.WriteAsset("input/GameControls.inputactions", controls);
    for (const char* name : {"KeyE", "KeyHold", "PadA", "PadHold", "Tap", "TapHold"})
      world.WriteAsset(std::string("ui/prompts/") + name + ".asset",
                       R"({"type": "Sprite", "fields": {"rect": [0, 0, 32, 32]}})");
    // Only KeyE gets an address. The other five sprites are referenced by path, so both ways of
    // naming an asset are loaded.
    world.WriteAsset("addressables.json", R"({"entries": {"prompt-key-e": "ui/prompts/KeyE.asset"}})");
    MakeHolder();
    engine::GameObject* go = world.Spawn("Icon");
    first = go->AddComponent<engine::Image>();
    second = go->AddComponent<engine::Image>();
    text = go->AddComponent<engine::TextMeshProUGUI>();
    icon = go->AddComponent<InputPromptIcon>();
    icon->firstImage = first;
    icon->secondImage = second;
    icon->label = text;
    // The row is the device kind (0 keyboard, 1 gamepad, 2 touch) and the column is the slot, so
    // keys[1][1], PadHold, goes to spriteReference(1, 1).
    const char* keys[3][2] = {{"prompt-key-e", "ui/prompts/KeyHold.asset"},
                              {"ui/prompts/PadA.asset", "ui/prompts/PadHold.asset"},
                              {"ui/prompts/Tap.asset", "ui/prompts/TapHold.asset"}};
    for (int k = 0; k < 3; ++k)
      for (int s = 0; s < 2; ++s) *icon->spriteReference(k, s) = engine::AssetReferenceSprite(keys[k][s]);
  }
  // Gives "none" for an image without a sprite, so the cases can compare plain strings.
  std::string SpriteName(engine::Image* image) {
    engine::Sprite* s = image->sprite();
    return s ? s->name() : std::string("none");
  }

  engine::Image* first = nullptr;
  engine::Image* second = nullptr;
  engine::TMP_Text* text = nullptr;
  InputPromptIcon* icon = nullptr;
};

// After the first frame no more frames are run: each UpdateKind must change the text before it
// returns.
TEST_F(PromptIconTest, TextFollowsTheDeviceKind) {
  world.Frames(1);
  EXPECT_EQ(text->text(), "E");
  EXPECT_FLOAT_EQ(second->fillAmount(), 1.f);
  holder->tracker()->UpdateKind(kGamepad);
  EXPECT_EQ(text->text(), "Hold");
  holder->tracker()->UpdateKind(kTouch);
  EXPECT_EQ(text->text(), "Tap");
  holder->tracker()->UpdateKind(kKeyboard);
  EXPECT_EQ(text->text(), "E");
}

// Slot (0, 0) holds KeyE, yet the first image must show KeyHold; kinds 1 and 2 keep their slot
// order. Kinds 7 and -1 come after a valid pair, so "none" shows that the images are cleared and
// not just left alone.
TEST_F(PromptIconTest, EachKindShowsItsPairAndTheKeyboardPairIsSwapped) {
  struct Case {
    int kind;
    const char* first;
    const char* second;
  };
  const Case cases[] = {{0, "KeyHold", "KeyE"}, {1, "PadA", "PadHold"}, {2, "Tap", "TapHold"}, {7, "none", "none"},
                        {-1, "none", "none"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    icon->SetIcons(c.kind);
    EXPECT_EQ(SpriteName(first), c.first);
    EXPECT_EQ(SpriteName(second), c.second);
  }
}

TEST_F(PromptIconTest, SpritesLoadOnceAndEveryHandleIsReleasedWithTheIcon) {
  // These references do not keep the sprites loaded; they turn false once the assets are gone,
  // which the last loop relies on.
  std::vector<engine::Ref<engine::Sprite>> seen;
  for (int kind : {0, 1, 2, 0, 1}) {
    icon->SetIcons(kind);
    seen.emplace_back(first->sprite());
    seen.emplace_back(second->sprite());
  }
  // Five calls show ten sprites, but kinds 0 and 1 come twice. Three kinds with two slots make 6
  // handles; loading again each time would make 10.
  EXPECT_EQ(icon->heldHandleCount(), 6);
  for (const auto& s : seen) EXPECT_TRUE(s);
  engine::Object::DestroyImmediate(icon->gameObject());
  // The last reference of each sprite went with the icon: the assets are unloaded.
  for (const auto& s : seen) EXPECT_FALSE(s);
}

TEST_F(PromptIconTest, MissingReferenceOrFailedLoadShowsNoSprite) {
  *icon->spriteReference(1, 0) = engine::AssetReferenceSprite();
  *icon->spriteReference(1, 1) = engine::AssetReferenceSprite("ui/prompts/Missing.asset");
  // Slot 0 has an empty reference and slot 1 names an asset that SetUp never wrote, so the first
  // has nothing to load and the second fails with an error in the log.
  icon->SetIcons(1);
  EXPECT_EQ(SpriteName(first), "none");
  EXPECT_EQ(SpriteName(second), "none");
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "Missing"));
  // A retry replaces the failed handle instead of piling handles up.
  icon->SetIcons(1);
  // The empty slot takes no handle and the failed one is replaced, so two calls leave 1 handle,
  // not 2.
  EXPECT_EQ(icon->heldHandleCount(), 1);
}

// A localization service whose answers arrive after a chosen delay, with the text current at the request.
class SlowLocalization final : public LocalizationService {
 public:
  engine::Event<>& LanguageChanged() override { return changed; }
  // Takes the key by value because the coroutine outlives the call. Requests use up delays from
  // the front: with {0, 500, 0} the second one waits 500 and the others only yield. Once the list
  // is empty, later requests just yield.
  engine::Task<std::string> GetStringAsync(std::string key) override {
    keys.push_back(key);
    // Copied before the wait, so a test can change translation while a request is pending and
    // still get the older text as its answer.
    const std::string answer = translation;
    const int delay = delays.empty() ? 0 : delays.front();
    if (!delays.empty()) delays.erase(delays.begin());
    if (delay > 0) co_await engine::Delay(delay);
    else co_await engine::Yield();
    co_return answer;
  }
  std::string Translate(std::string_view key) override { return std::string(key); }
  GameLanguage CurrentLanguage() override { return GameLanguage::English; }
  void Initialize(const ServiceArgs&) override {}

  engine::Event<> changed;
  std::string translation = "Press {0}";
  std::vector<int> delays;
  std::vector<std::string> keys;
};

// The source lambda captures nothing, so it reaches the fixture's service through this pointer.
SlowLocalization* g_slow = nullptr;

class ControlHintTest : public ::testing::Test {
 protected:
  ControlHintTest() {
    g_slow = &localization;
    LocalizationAccess::SetSource([]() -> LocalizationService* { return g_slow; });
  }
  // This body runs before the members are destroyed, so the source is already cleared when the
  // world and then the service go.
  ~ControlHintTest() override {
    LocalizationAccess::SetSource(nullptr);
    g_slow = nullptr;
  }
  // The start text has to be set before the hint first composes, since the hint line is added
  // below it.
  ControlHintText* Hint(int hintType, const char* start = "Open the door") {
    text = world.Add<engine::TextMeshProUGUI>("Hint");
    text->set_text(start);
    auto* hint = text->gameObject()->AddComponent<ControlHintText>();
    hint->target.text = text;
    hint->target.hintType = hintType;
    return hint;
  }
  // Builds the expected text: start "Open", line "Press {0}" and type 1 give "Open", a line break,
  // then "Press" and the South button sprite at 80% size. The glyph comes from ControlHintText
  // itself, so the glyph values are checked only in HintTypesPickTheirGlyph.
  static std::string Composed(const std::string& start, const std::string& line, int glyphType) {
    return start + "\n<size=80%>" + engine::StringFormat(line, ControlHintText::GlyphOf(glyphType)) + "</size>";
  }

  // Before the world: the hints unsubscribe from it when the world goes.
  SlowLocalization localization;
  engine::test::TestWorld world;
  engine::TMP_Text* text = nullptr;
};

// The glyphs are spelled out here instead of taken from GlyphOf, so a changed mapping fails this
// test.
TEST_F(ControlHintTest, HintTypesPickTheirGlyph) {
  struct Case {
    int type;
    std::string glyph;
  };
  const Case cases[] = {{1, "<sprite name=\"ButtonSouth\">"},
                        {2, "<sprite name=\"ButtonEast\">"},
                        {5, "<sprite name=\"ButtonWest\">"},
                        {6, "<sprite name=\"ButtonNorth\">"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Hint(c.type);
    world.Frames(3);
    EXPECT_EQ(text->text(), "Open the door\n<size=80%>Press " + c.glyph + "</size>");
  }
  // Four hints make exactly four requests, all with the same key: the type changes the glyph, not
  // the translated line.
  EXPECT_EQ(localization.keys, std::vector<std::string>(4, "ControlHint"));
}

TEST_F(ControlHintTest, LanguageChangesStartFromTheStartTextEachTime) {
  Hint(1);
  world.Frames(3);
  localization.translation = "Appuyez sur {0}";
  localization.changed.Invoke();
  world.Frames(3);
  // The second change would add another line if the hint built on the text shown at the moment.
  // The result must hold the start text and one hint line.
  localization.changed.Invoke();
  world.Frames(3);
  EXPECT_EQ(text->text(), Composed("Open the door", "Appuyez sur {0}", 1));
}

TEST_F(ControlHintTest, AStaleTranslationNeverOverwritesANewerOne) {
  Hint(1);
  localization.delays = {0, 500, 0};  // the first (start) answers at once, the second is slow
  world.Frames(3);
  localization.translation = "Old {0}";
  // This request takes the 500 delay and carries "Old {0}"; the one raised after it takes 0 and
  // carries "New {0}", so the answers arrive in reverse order.
  localization.changed.Invoke();
  localization.translation = "New {0}";
  localization.changed.Invoke();
  world.Frames(3);
  EXPECT_EQ(text->text(), Composed("Open the door", "New {0}", 1));
  world.Seconds(1.f);  // the slow, older answer would land now
  EXPECT_EQ(text->text(), Composed("Open the door", "New {0}", 1));
}

TEST_F(ControlHintTest, HintTypeZeroNeverSubscribesNorChangesTheText) {
  ControlHintText* hint = Hint(0, "Plain");
  world.Frames(3);
  // Disabling and enabling runs the subscribe path again, which must also do nothing for type 0.
  hint->set_enabled(false);
  hint->set_enabled(true);
  EXPECT_EQ(localization.changed.count(), 0u);
  EXPECT_EQ(text->text(), "Plain");
  EXPECT_TRUE(localization.keys.empty());
}

TEST_F(ControlHintTest, EnablingAgainKeepsOneLanguageHandler) {
  ControlHintText* hint = Hint(2);
  world.Frames(1);
  EXPECT_EQ(localization.changed.count(), 1u);
  hint->set_enabled(false);
  EXPECT_EQ(localization.changed.count(), 0u);
  hint->set_enabled(true);
  // Called by hand on a hint that is already enabled, with no disable before it. The handler count
  // must stay 1, or each language change would compose the text twice.
  hint->OnEnable();
  EXPECT_EQ(localization.changed.count(), 1u);
}

TEST_F(ControlHintTest, ADestroyedHintWritesNothingLater) {
  // The text sits on an object of its own that outlives the hint, so a late write would still be
  // visible.
  engine::TMP_Text* other = world.Add<engine::TextMeshProUGUI>("Shared");
  other->set_text("Shared");
  ControlHintText* hint = world.Add<ControlHintText>("Hint");
  hint->target.text = other;
  hint->target.hintType = 1;
  localization.delays = {200};
  world.Frames(1);
  // Confirms that the request is still waiting when the hint is destroyed; otherwise the test
  // would pass without covering the case.
  EXPECT_TRUE(hint->composing());
  engine::Object::DestroyImmediate(hint->gameObject());
  EXPECT_EQ(localization.changed.count(), 0u);
  world.Seconds(0.5f);
  EXPECT_EQ(other->text(), "Shared");
}

TEST_F(ControlHintTest, WithoutALocalizationServiceTheTextStays) {
  LocalizationAccess::SetSource(nullptr);
  Hint(1, "Alone");
  world.Frames(3);
  EXPECT_EQ(text->text(), "Alone");
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "no localization service"));
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// The prompt components as a scene file names them.
TEST(PromptScene, ComponentsLoadByNameWithTheirFields) {
  // The scene names its components by type, so the types are registered before LoadScene.
  RegisterInputCameraTypes();
  engine::test::TestWorld world;
  engine::Scene scene = world.LoadScene(R"({"objects": [
    {"id": 1, "name": "Prompt", "components": [
      {"id": 2, "type": "TextMeshProUGUI", "fields": {"text": "Open"}},
      {"id": 3, "type": "Image"},
      {"id": 4, "type": "InputPromptLabel", "fields": {"fillImage": {"ref": 3}, "label": {"ref": 2}, "controlId": 11}},
      {"id": 5, "type": "InputPromptIcon", "fields": {"firstImage": {"ref": 3}, "secondImage": {"ref": 3},
        "label": {"ref": 2}, "keyboardFirst": {"m_AssetGUID": "k1"}, "pointerSecond": {"m_AssetGUID": "p2"}}},
      {"id": 6, "type": "ControlHintText", "fields": {"target": {"text": {"ref": 2}, "hintType": 5}}}]}]})");
  ASSERT_EQ(scene.GetRootGameObjects().size(), 1u);
  engine::GameObject* go = scene.GetRootGameObjects()[0];
  auto* label = go->GetComponent<InputPromptLabel>();
  auto* icon = go->GetComponent<InputPromptIcon>();
  auto* hint = go->GetComponent<ControlHintText>();
  ASSERT_TRUE(label && icon && hint);
  EXPECT_EQ(label->controlId, 11);
  EXPECT_EQ(label->label.get(), go->GetComponent<engine::TextMeshProUGUI>());
  EXPECT_EQ(label->fillImage.get(), go->GetComponent<engine::Image>());
  // Shows how field names map to indexes: keyboardFirst is kind 0, slot 0, and pointerSecond is
  // kind 2, slot 1.
  EXPECT_EQ(icon->spriteReference(0, 0)->AssetGUID(), "k1");
  EXPECT_EQ(icon->spriteReference(2, 1)->AssetGUID(), "p2");
  EXPECT_EQ(icon->secondImage.get(), go->GetComponent<engine::Image>());
  EXPECT_EQ(hint->target.hintType, 5);
  EXPECT_EQ(hint->target.text.get(), go->GetComponent<engine::TextMeshProUGUI>());
}

}  // namespace
}  // namespace game::test
