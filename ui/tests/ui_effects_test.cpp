// The low-health overlay, the id-switched set, the relay and badge, sprite views, the experience bar
// and the settings toggle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/tests/characters_fixture.h"
#include "core/MainThreadDispatcher.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiParticleEffect.h"
#include "ui/IdSwitchedPanelSet.h"
#include "ui/UiEffects.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelManager.h"
#include "ui/UiTypes.h"
#include "ui/tests/ui_fakes.h"

namespace game {
namespace {

// Builds on the character fixture, which supplies the vitals and stats. The overlay tests share
// vitals, pieces and closed, and MakeOverlay refills the first two each time it is called.
class UiEffectsTest : public character_test::CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    RegisterUiTypes();
    MainThreadDispatcher::EnsureCreated();
  }

  // An overlay of five pieces following vitals of maximum 100.
  CanvasGroupSequenceFader* MakeOverlay() {
    vitals = Vitals(Stats(100.f));
    engine::GameObject* go = world.Spawn("Overlay");
    // The object stays inactive while it is put together, so that its activation finds the pieces
    // already in place.
    go->SetActive(false);
    go->AddComponent<engine::CanvasGroup>();
    auto* overlay = go->AddComponent<CanvasGroupSequenceFader>();
    // One test calls this twice; the list must then hold only the pieces of the newest overlay.
    pieces.clear();
    for (int i = 0; i < 5; ++i) {
      auto* piece = world.Add<engine::Image>("Piece" + std::to_string(i));
      piece->gameObject()->SetActive(false);
      pieces.push_back(piece);
    }
    overlay->set_pieces({pieces.begin(), pieces.end()});
    go->SetActive(true);
    overlay->set_vitals(vitals, vitals);
    overlay->set_Closed([this](IUiPanel*) { ++closed; });
    world.Frames(1);
    return overlay;
  }
  // Brings the health down to the given percentage by dealing the difference as damage: from 30 to
  // 9 it deals 21. Points equal percent because the maximum is 100. To raise the health, the tests
  // call AddHealth instead.
  void Health(float percent) { vitals->TakeDamage(vitals->CurrentHealth() - percent); }
  // Reads the active flag and not the alpha, so a piece that is still fading out counts as lit.
  std::vector<bool> Lit() const {
    std::vector<bool> lit;
    for (auto* p : pieces) lit.push_back(p->gameObject()->activeSelf());
    return lit;
  }

  LevelledVitals* vitals = nullptr;
  std::vector<engine::Image*> pieces;
  int closed = 0;
};

TEST_F(UiEffectsTest, PiecesFollowTheHealth) {
  EXPECT_EQ(CanvasGroupSequenceFader::LevelForHealthPercent(30), 1);
  EXPECT_EQ(CanvasGroupSequenceFader::LevelForHealthPercent(25), 2);
  // 19.9 already gives three pieces, while the opener test at the end sees two at exactly 20, so
  // the boundary itself belongs to the milder level.
  EXPECT_EQ(CanvasGroupSequenceFader::LevelForHealthPercent(19.9f), 3);
  EXPECT_EQ(CanvasGroupSequenceFader::LevelForHealthPercent(14), 4);
  EXPECT_EQ(CanvasGroupSequenceFader::LevelForHealthPercent(9), 5);

  CanvasGroupSequenceFader* overlay = MakeOverlay();
  Health(30);
  EXPECT_EQ(Lit(), (std::vector<bool>{true, false, false, false, false}));
  Health(9);
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, true, true, true}));
  // Long enough for the new pieces to finish fading in, so that the fade out measured below does
  // not start from a partial alpha.
  world.Seconds(0.6f);
  vitals->AddHealth(3);  // 12 %
  world.Seconds(0.6f);
  vitals->AddHealth(10);  // 22 %: pieces 3 to 5 fade out over 1.5 s, 1 and 2 stay
  // 1.4 s lies just inside the fade of 1.5 s and the 0.2 s after it lead just past its end, so the
  // third piece is seen on both sides.
  world.Seconds(1.4f);
  EXPECT_TRUE(pieces[2]->gameObject()->activeSelf());
  EXPECT_GT(pieces[2]->color().a, 0.f);
  world.Seconds(0.2f);
  EXPECT_EQ(Lit(), (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(overlay->numberToShow(), 2);
}

TEST_F(UiEffectsTest, APieceFadingInFadesOutFromWhereItIsWhenHealthRises) {
  MakeOverlay();
  Health(30);
  Health(22);  // piece 2 starts fading in
  // About half of the fade in, which leaves the alpha somewhere in the middle; the wide bounds
  // below allow for frame steps.
  world.Seconds(0.25f);
  const float reached = pieces[1]->color().a;
  EXPECT_GT(reached, 0.3f);
  EXPECT_LT(reached, 0.7f);
  vitals->AddHealth(20);  // 42 %: one piece
  world.Frames(1);
  EXPECT_LT(pieces[1]->color().a, reached) << "it turns at once";
  // A fade out takes 1.5 s from full alpha and proportionally less from a partial one: from 0.5 it
  // needs 0.75 s. The extra 0.05 s is a margin of three frames.
  world.Seconds(reached * 1.5f + 0.05f);
  EXPECT_FALSE(pieces[1]->gameObject()->activeSelf());
  EXPECT_TRUE(pieces[0]->gameObject()->activeSelf());
}

TEST_F(UiEffectsTest, TheOverlayFadesInAndOutThenCloses) {
  struct Case {
    float health, fadeOut;
  };
  // The two cases differ in how long the overlay takes to go: at 18 % health it fades out over 5.0
  // s, at 50 % over 1.5 s.
  for (const Case& c : {Case{50, 1.5f}, Case{18, 5.0f}}) {
    SCOPED_TRACE(c.health);
    closed = 0;
    CanvasGroupSequenceFader* overlay = MakeOverlay();
    Health(c.health);
    overlay->Show();
    // Alpha by frame: full after 0.5 s, then out over the case's time.
    float full = -1, gone = -1;
    const float step = 1.0f / 60.0f;
    // Goes frame by frame and stops once the overlay is gone. The limit of 8 s leaves room for the
    // slower case, which needs about 5.5 s.
    for (float t = step; t < 8.0f && gone < 0; t += step) {
      world.Frames(1);
      const float alpha = overlay->canvasGroup()->alpha();
      // Both times stay at -1 until their moment is seen. The search for an alpha of 0 waits for
      // the full one, or the transparent start would be taken for the end.
      if (full < 0 && alpha == 1.f) full = t;
      if (full >= 0 && alpha == 0.f) gone = t;
    }
    // The tolerance of two and a half frames is about 0.042 s.
    EXPECT_NEAR(full, 0.5f, 2.5f * step);
    EXPECT_NEAR(gone - full, c.fadeOut, 2.5f * step);
    EXPECT_TRUE(overlay->IsFadedOut());
    EXPECT_EQ(closed, 1);
  }
}

TEST_F(UiEffectsTest, TheSetShowsTheFirstEntryOfAnIdAndHidesOnlyTheFirstActive) {
  auto* set = world.Add<IdSwitchedPanelSet>("Set");
  auto* particle = set->gameObject()->AddComponent<engine::UiParticleEffect>();
  set->set_particle(particle);
  engine::GameObject* a = world.Spawn("A");
  engine::GameObject* b = world.Spawn("B");
  engine::GameObject* c = world.Spawn("C");
  for (auto* o : {a, b, c}) o->SetActive(false);
  // Two entries share the id 1, so their order in the list decides which of them is shown.
  set->entries() = {{1, a}, {1, b}, {2, c}};
  set->Switch(1);
  EXPECT_TRUE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  // Activated by hand so that two entries are active at once; the change below may then hide only
  // the first of them.
  c->SetActive(true);
  set->OnChange({0, 2});
  EXPECT_FALSE(a->activeSelf()) << "the first active entry goes";
  EXPECT_TRUE(c->activeSelf());
  set->Switch(9);  // no such id: only the first active entry goes
  EXPECT_FALSE(c->activeSelf());
  // Switch(1), OnChange and Switch(9) each played the effect once, so an id without an entry plays
  // it too.
  EXPECT_EQ(particle->playCount(), 3);
  EXPECT_EQ(IdSwitchedPanelSet::Instance(), set);
}

TEST_F(UiEffectsTest, TheRelayIsVisibleWhileEitherChildIsAndTheBadgeShowsItsNumber) {
  auto* relay = world.Add<ActiveStateRelay>("Relay");
  engine::GameObject* first = world.Spawn("First");
  engine::GameObject* second = world.Spawn("Second");
  relay->set_objects(first, second);
  // One child on and the other off: the relay has to stay active for the sake of the second alone.
  relay->SetSecond(true);
  relay->SetFirst(false);
  EXPECT_TRUE(relay->gameObject()->activeSelf());
  relay->HideBoth();
  EXPECT_FALSE(relay->gameObject()->activeSelf());
  EXPECT_FALSE(first->activeSelf());

  auto* badge = world.Add<NumberBadge>("Badge");
  auto* text = badge->gameObject()->AddComponent<engine::TextMeshProUGUI>();
  badge->set_parts(text, nullptr);
  badge->SetNumber(12);
  EXPECT_EQ(text->text(), "12");
  EXPECT_TRUE(badge->IsShown());
}

TEST_F(UiEffectsTest, SpriteViewsHoldOneLoadAndReleaseIt) {
  world.UseTempAssets();
  world.WriteAsset("icons/one.asset", R"({"type": "Sprite", "fields": {}})");
  engine::GameObject* go = world.Spawn("Icon");
  // Image and reference are set while the object is inactive, because activation is what starts
  // the load; the second activation further down loads again in the same way.
  go->SetActive(false);
  auto* view = go->AddComponent<AddressableSpriteButton>();
  auto* image = go->AddComponent<engine::Image>();
  view->set_image(image);
  view->set_sprite(engine::AssetReferenceSprite("icons/one.asset"));
  go->SetActive(true);
  world.Frames(2);
  ASSERT_NE(image->sprite(), nullptr);
  EXPECT_TRUE(image->enabled());
  EXPECT_TRUE(view->holdsLoad());
  go->SetActive(false);
  EXPECT_FALSE(view->holdsLoad()) << "the button releases at disable";
  go->SetActive(true);
  world.Frames(2);
  EXPECT_TRUE(view->holdsLoad());
  engine::Object::DestroyImmediate(go);

  // A reference to nothing never shows.
  engine::GameObject* other = world.Spawn("Missing");
  other->SetActive(false);
  auto* missing = other->AddComponent<AddressableSpriteView>();
  auto* blank = other->AddComponent<engine::Image>();
  missing->set_image(blank);
  missing->set_sprite(engine::AssetReferenceSprite("icons/none.asset"));
  other->SetActive(true);
  // The valid reference above was loaded after the same two frames, so a disabled image here does
  // not just mean a load still under way.
  world.Frames(2);
  EXPECT_FALSE(blank->enabled());
}

TEST_F(UiEffectsTest, TheExperienceBarShowsThePairAndAFractionThatNeverDividesByZero) {
  engine::GameObject* go = world.Spawn("Experience");
  auto* slider = go->AddComponent<engine::Slider>();
  auto* view = go->AddComponent<ProgressRatioView>();
  auto* text = world.Add<engine::TextMeshProUGUI>("Value");
  view->set_text(text);
  world.Frames(1);
  struct Case {
    uint32_t experience, next;
    const char* text;
    float fraction;
  };
  // 30 of 120 gives 0.25. With a next level of 0 the text still shows both numbers as they are,
  // while the bar falls back to 0.
  for (const Case& c : {Case{30, 120, "30 / 120", 0.25f}, Case{5, 0, "5 / 0", 0.f}}) {
    ProgressCounters counters;
    counters.Experience = c.experience;
    counters.ExperienceToNextLevel = c.next;
    view->Show(counters);
    world.Frames(1);
    EXPECT_EQ(text->text(), c.text);
    EXPECT_FLOAT_EQ(slider->value(), c.fraction);
  }
}

// Keeps the written values in order, so a test can tell a single write from repeated ones.
class RecordingSettings : public ui_test::FakeSettings {
 public:
  std::vector<bool> stored;
  void SetToggleSetting(bool value) override { stored.push_back(value); }
};

TEST_F(UiEffectsTest, TheToggleWaitsForTheStoredOptionAndStoresChanges) {
  RecordingSettings settings;
  ui_test::LocatedSettings located(&settings);
  // The source is set on the type and not on an object, so it would outlast this test; it is
  // cleared at the end, before the local settings go away.
  ServiceLocator<SettingsService>::SetSource(&ui_test::FakeSettings::Located);
  engine::GameObject* go = world.Spawn("Toggle");
  go->SetActive(false);
  auto* button = go->AddComponent<engine::Button>();
  auto* toggle = go->AddComponent<UiToggleButton>();
  engine::GameObject* on = world.Spawn("On");
  engine::GameObject* off = world.Spawn("Off");
  toggle->set_objects(on, off);
  auto* activator = go->AddComponent<DelayedUiActivator>();
  activator->set_parts(toggle, button);
  go->SetActive(true);
  world.Frames(3);
  EXPECT_FALSE(button->interactable()) << "not before the stored option arrives";
  settings.toggle = true;
  world.Seconds(0.05f);
  EXPECT_TRUE(button->interactable());
  EXPECT_TRUE(toggle->IsOn());
  activator->OnToggled(false);
  // Exactly one entry: taking over the stored option when it arrived must not have been written
  // back as a change.
  EXPECT_EQ(settings.stored, std::vector<bool>{false});
  ServiceLocator<SettingsService>::SetSource(nullptr);
}

// The levels' panel table holds the overlay; the HUD's opener opens it at a health loss only.
TEST_F(UiEffectsTest, TheOpenerOpensTheOverlayAtAHealthLossWhileItIsNotOpen) {
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Ui", "components": [
      {"type": "UiPanelBootstrap", "fields": {"config": {"asset": "ui/LevelPanels.asset"}}}]}]})");
  world.Frames(1);
  UiPanelService* panels = UiPanelManager::Instance();
  ASSERT_NE(panels, nullptr);
  // TryGetPanel finds the overlay while it is closed, whereas GetOpenPanel returns null for it
  // until it opens. That lets the test attach the vitals beforehand.
  auto* overlay = dynamic_cast<CanvasGroupSequenceFader*>(panels->TryGetPanel(UiPanelIds::LowHealthOverlay));
  ASSERT_NE(overlay, nullptr);
  vitals = Vitals(Stats(100.f));
  overlay->set_vitals(vitals, vitals);
  auto* opener = world.Add<LowHealthOverlayOpener>("Hud");
  opener->set_vitals(vitals, vitals);
  world.Frames(1);
  // Counts openings in the log, because opening a panel that is already open would not show in
  // GetOpenPanel.
  auto opened = [this] {
    int n = 0;
    for (const auto& e : world.log().entries()) n += e.message == "ui: open panel 25";
    return n;
  };
  EXPECT_EQ(panels->GetOpenPanel(UiPanelIds::LowHealthOverlay), nullptr);

  vitals->TakeDamage(10.f);  // 90 %: a one-piece flash
  world.Frames(1);
  EXPECT_EQ(opened(), 1);
  EXPECT_NE(panels->GetOpenPanel(UiPanelIds::LowHealthOverlay), nullptr);
  EXPECT_EQ(overlay->numberToShow(), 1);
  vitals->TakeDamage(70.f);  // 20 %: the open overlay lights more by itself
  world.Frames(1);
  EXPECT_EQ(opened(), 1);
  EXPECT_EQ(overlay->numberToShow(), 2);

  // Covers even the slower course of 0.5 s in and 5.0 s out.
  world.Seconds(6.f);  // faded out and closed
  EXPECT_TRUE(overlay->IsFadedOut());
  EXPECT_EQ(panels->GetOpenPanel(UiPanelIds::LowHealthOverlay), nullptr);
  vitals->Heal(10.f, false);
  world.Frames(1);
  EXPECT_EQ(opened(), 1) << "a rise opens nothing";
  // The heal raised the health from 20 to 30, and a loss of a single point from there is enough to
  // open the closed overlay again.
  vitals->TakeDamage(1.f);
  world.Frames(1);
  EXPECT_EQ(opened(), 2);
}

}  // namespace
}  // namespace game
