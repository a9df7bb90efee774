// The pause screens: restart, give up, the level chooser, the counter editor, the layout toggle,
// the tab wrap, time and the analytics session around the tabs screen, quitting to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/DamageInfo.h"
#include "characters/IDamageReceiver.h"
#include "characters/IHitReceiver.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/SceneLoader.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TMP_InputField.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/PauseOptionsScreen.h"
#include "ui/PauseTabsScreen.h"
#include "persistence/AnalyticsService.h"
#include "engine/ui/Graphic.h"
#include "ui/tests/ui_screen_fixture.h"

namespace game {
namespace {

using ui_test::ScreenFixture;

// Components are created by AddComponent and get no constructor arguments, so the receiver reaches
// the test's list through this pointer. While it is null, both callbacks do nothing.
std::vector<std::string>* g_calls = nullptr;

class RecordingReceiver : public engine::MonoBehaviour, public IHitReceiver, public IDamageReceiver {
 public:
  // A hit of 100 can become "hit 100 type 32 from the player at zero". The amount is cut to a
  // whole number, and the critical, player and zero-point parts appear just when they hold, so one
  // string comparison checks all these fields.
  void OnHit(engine::GameObject* source, const DamageInfo& hit, const engine::Vector3& point) override {
    if (g_calls)
      g_calls->push_back("hit " + std::to_string(static_cast<int>(hit.Amount)) + " type " +
                         std::to_string(hit.AttackType) + (hit.IsCritical ? " critical" : "") +
                         (source == gameObject() ? " from the player" : "") + (point == engine::Vector3(0, 0, 0) ? " at zero" : ""));
  }
  void OnDamaged(engine::GameObject* source, const DamageInfo& hit) override {
    if (g_calls)
      g_calls->push_back("damage " + std::to_string(static_cast<int>(hit.Amount)) +
                         (source == gameObject() ? " from the player" : ""));
  }
};

class PauseScreensTest : public ScreenFixture {
 protected:
  PauseScreensTest() {
    g_calls = &calls_;
    loc_.table = {{"pause_layout_collapse", "Hide"}, {"pause_layout_expand", "Show"}};
  }
  // Cleared before calls_ and the base fixture are destroyed, so a receiver called during teardown
  // finds null and not a dead list.
  ~PauseScreensTest() override { g_calls = nullptr; }

  PauseOptionsScreen* Options() {
    engine::GameObject* go = world_.Spawn("Pause");
    // The object stays inactive until set_parts has run, so the screen starts with its parts in
    // place; activating it earlier would start it on null parts.
    go->SetActive(false);
    auto* screen = go->AddComponent<PauseOptionsScreen>();
    auto child = [&](const char* name) {
      engine::GameObject* c = world_.Spawn(name);
      c->transform()->SetParent(go->transform());
      return c;
    };
    root_ = child("Root");
    counter_ = child("Counter")->AddComponent<engine::TextMeshProUGUI>();
    field_ = child("Field")->AddComponent<engine::TMP_InputField>();
    chooser_ = child("Chooser")->AddComponent<engine::TMP_Dropdown>();
    label_ = child("ToggleLabel")->AddComponent<engine::TextMeshProUGUI>();
    layoutA_ = child("PanelA")->AddComponent<engine::RectTransform>();
    // A size other than zero, so the layout test can tell the restored size from the collapsed
    // one.
    layoutA_->set_sizeDelta({300, 120});
    screen_ = screen;
    screen->set_parts(root_, counter_, field_, chooser_, label_, layoutA_);
    go->SetActive(true);
    world_.Frames(2);
    return screen;
  }

  std::vector<std::string> calls_;
  PauseOptionsScreen* screen_ = nullptr;
  engine::GameObject* root_ = nullptr;
  engine::TMP_Text* counter_ = nullptr;
  engine::TMP_InputField* field_ = nullptr;
  engine::TMP_Dropdown* chooser_ = nullptr;
  engine::TMP_Text* label_ = nullptr;
  engine::RectTransform* layoutA_ = nullptr;
};

TEST_F(PauseScreensTest, ThePauseStopsTimeAndResumeLetsItRun) {
  Scene("Level_5", 8);
  Progress();
  PauseOptionsScreen* s = Options();
  s->OpenPause();
  EXPECT_TRUE(root_->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  s->Resume();
  EXPECT_FALSE(root_->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

// Level_1 has build index 4, and the loader's target is that index, not the level number. The
// active scene is Loading when this is checked, so the reload goes through it.
TEST_F(PauseScreensTest, RestartGoesBackToTheLevelsStartAndReloadsTheSameBuildIndexWithTimeRunning) {
  Scene("Level_1", 4);
  Progress();
  Records()->CurrentRecord().Counters.UpgradePoints = 7;  // gained in this attempt
  PauseOptionsScreen* s = Options();
  s->OpenPause();
  // Minus one means no unload was seen, so the later check for 1 fails both when the scene does
  // not unload and when it unloads with time stopped.
  float scaleAtUnload = -1.f;
  const int watch = engine::SceneManager::sceneUnloaded().Add([&](engine::Scene) { scaleAtUnload = engine::Time::timeScale(); });
  s->RestartLevel();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  EXPECT_EQ(Records()->CurrentRecord().Counters.UpgradePoints, 0u) << "the attempt's gains are undone";
  world_.Frames(2);
  // The handler holds a reference to a local variable, so it has to be removed before the test
  // returns.
  engine::SceneManager::sceneUnloaded().Remove(watch);
  EXPECT_EQ(scaleAtUnload, 1.f);
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((Singleton<SceneLoader, SceneNavigationService>::Instance()->TargetSceneIndex()), 4);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Loading");
  world_.log().Clear();
}

// One component implements both interfaces, so a single list shows the order of the calls. The
// amount equals the player's maximum health, enough to kill from full health. MaxHealth is cut to
// int in the same way as the receiver cuts the amount, so the strings match.
TEST_F(PauseScreensTest, GiveUpHandsALethalHitToTheHitReceiversThenTheDamageReceivers) {
  Scene("Level_2", 5);
  Progress();
  engine::GameObject* player = world_.Spawn("Player");
  player->set_tag("Player");
  auto* vitals = player->AddComponent<LevelledVitals>();
  player->AddComponent<RecordingReceiver>();
  PauseOptionsScreen* s = Options();
  s->OpenPause();
  s->GiveUp();
  const int max = static_cast<int>(vitals->MaxHealth());
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[0], "hit " + std::to_string(max) + " type 32 from the player at zero");
  EXPECT_EQ(calls_[1], "damage " + std::to_string(max) + " from the player");
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  world_.log().Clear();
}

// Without a player there is nobody to hit, but the pause must still end: the root is hidden and
// time runs again.
TEST_F(PauseScreensTest, GiveUpWithoutAPlayerOnlyResumes) {
  Scene("Level_2", 5);
  Progress();
  PauseOptionsScreen* s = Options();
  s->OpenPause();
  s->GiveUp();
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(root_->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
}

// Entries are indexed 0 to 38 and the index is the level itself, with no offset: choosing entry 12
// stores level 12. Level is set to 3 before Options builds the screen, because the chooser takes
// its first value from the record as it starts.
TEST_F(PauseScreensTest, TheChooserHoldsThirtyNineEntriesAndTheEntryIsTheLevel) {
  Scene("Level_3", 6);
  Progress();
  Records()->CurrentRecord().Level = 3;
  Options();
  ASSERT_EQ(chooser_->options().size(), 39u);
  EXPECT_EQ(chooser_->options()[12].text, "12");
  EXPECT_EQ(chooser_->value(), 3);
  chooser_->set_value(12);
  EXPECT_EQ(Records()->Level(), 12);
}

TEST_F(PauseScreensTest, TheCounterEditorStoresOnlyTextThatParses) {
  Scene("Level_3", 6);
  Progress();
  PauseOptionsScreen* s = Options();
  Records()->CurrentRecord().Counters.UpgradePoints = 4;
  s->RefreshCounter();
  EXPECT_EQ(counter_->text(), "4");
  struct Case {
    const char* typed;
    bool stored;
    uint32_t points;
  };
  // The rows depend on their order: a rejected text leaves the 7 that the "+7" row stored. Spaces
  // around the number and a plus sign are accepted, while a trailing letter, a minus sign and an
  // empty text are refused. 99999999999 is refused because it exceeds 4294967295, the largest
  // unsigned 32-bit value.
  const Case cases[] = {{"15", true, 15},  {" 21 ", true, 21}, {"+7", true, 7},   {"abc", false, 7},
                        {"", false, 7},    {"12x", false, 7},  {"-3", false, 7},  {"99999999999", false, 7},
                        {"0", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    s->BeginEdit();
    EXPECT_TRUE(field_->gameObject()->activeSelf());
    EXPECT_FALSE(counter_->gameObject()->activeSelf());
    // Sets the text without raising change events, so CommitEdit is what stores it.
    field_->SetTextWithoutNotify(c.typed);
    EXPECT_EQ(s->CommitEdit(), c.stored);
    EXPECT_EQ(Records()->CurrentRecord().Counters.UpgradePoints, c.points);
    if (c.stored) {
      EXPECT_EQ(counter_->text(), std::to_string(c.points));
      EXPECT_TRUE(counter_->gameObject()->activeSelf());
    }
  }
}

// The label names what the next press does: Hide while expanded, Show while collapsed. Collapsing
// has to remember the 300 by 120 size before setting it to zero, or the second toggle would have
// nothing to restore.
TEST_F(PauseScreensTest, TheLayoutToggleStoresAndRestoresAndSwitchesItsLabel) {
  Scene("Level_3", 6);
  Progress();
  PauseOptionsScreen* s = Options();
  s->RefreshButtons();
  EXPECT_EQ(label_->text(), "Hide");
  s->ToggleLayout();
  EXPECT_FALSE(s->layoutExpanded());
  EXPECT_EQ(layoutA_->sizeDelta(), engine::Vector2(0, 0));
  EXPECT_EQ(label_->text(), "Show");
  s->ToggleLayout();
  EXPECT_EQ(layoutA_->sizeDelta(), engine::Vector2(300, 120));
  EXPECT_EQ(label_->text(), "Hide");
}

class PauseTabsTest : public ScreenFixture {
 protected:
  PauseTabsScreen* Tabs() {
    engine::GameObject* go = world_.Spawn("Tabs");
    auto* screen = go->AddComponent<PauseTabsScreen>();
    std::array<engine::GameObject*, 3> pages{};
    std::array<TabButton*, 3> tabs{};
    for (int i = 0; i < 3; ++i) {
      pages[static_cast<size_t>(i)] = world_.Spawn("Page" + std::to_string(i));
      engine::GameObject* t = world_.Spawn("Tab" + std::to_string(i));
      t->AddComponent<engine::Image>();
      tabs[static_cast<size_t>(i)] = t->AddComponent<TabButton>();
    }
    // A page and its tab belong together by index, and these copies let the tests check both
    // sides.
    pages_ = pages;
    tabs_ = tabs;
    screen->set_parts(pages, tabs);
    return screen;
  }
  std::array<engine::GameObject*, 3> pages_{};
  std::array<TabButton*, 3> tabs_{};
};

TEST_F(PauseTabsTest, StepsWrapOnceAtEitherEnd) {
  Scene("Level_2", 5);
  PauseTabsScreen* s = Tabs();
  struct Case {
    int from;
    int delta;
    int to;
  };
  // A step that leaves the range lands on the opposite end, however far it goes; this is not a
  // modulo. From 0, a step of 100 gives 0, where 100 modulo 3 would give 1, and from 2 a step of
  // -100 gives 2. Steps inside the range, such as 0 plus 2, do not wrap.
  const Case cases[] = {{2, 1, 0},   {0, -1, 2},  {1, 1, 2},    {1, -1, 0},
                        {0, 100, 0}, {2, -100, 2}, {0, 2, 2},   {2, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.delta));
    s->SelectTab(c.from);
    s->StepTab(c.delta);
    EXPECT_EQ(s->tabIndex(), c.to);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(pages_[static_cast<size_t>(i)]->activeSelf(), i == c.to);
      EXPECT_EQ(tabs_[static_cast<size_t>(i)]->selected(), i == c.to);
    }
  }
  s->SelectTab(2);
  s->NextTab();
  EXPECT_EQ(s->tabIndex(), 0);
  s->PreviousTab();
  EXPECT_EQ(s->tabIndex(), 2);
}

TEST_F(PauseTabsTest, TheTabsStopTimeAndTheSessionAndQuittingRunsTimeBeforeTheMenu) {
  Scene("Level_1", 4);
  AnalyticsService::StartSession(1);
  PauseTabsScreen* s = Tabs();
  s->Show();
  EXPECT_EQ(engine::Time::timeScale(), 0.f);
  s->Close();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  // Stops time again after the close, so that Quit has something to undo.
  s->Show();
  float scaleAtUnload = -1.f;
  const int watch = engine::SceneManager::sceneUnloaded().Add([&](engine::Scene) { scaleAtUnload = engine::Time::timeScale(); });
  s->Quit();
  EXPECT_EQ(engine::Time::timeScale(), 1.f);
  world_.Frames(2);
  engine::SceneManager::sceneUnloaded().Remove(watch);
  EXPECT_EQ(scaleAtUnload, 1.f);
  EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu");
  world_.log().Clear();
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Highlight and selection share one label colour. The pointer leaving resets it just for an
// unselected tab, while deselecting resets it at once, without a pointer event.
TEST_F(PauseTabsTest, ATabButtonShowsItsSelectionAndThePointerHighlightsOnlyAnUnselectedTab) {
  Scene("Level_2", 5);
  engine::GameObject* go = world_.Spawn("Tab");
  go->AddComponent<engine::Image>();
  engine::GameObject* label = world_.Spawn("Label");
  label->transform()->SetParent(go->transform());
  auto* text = label->AddComponent<engine::TextMeshProUGUI>();
  auto* tab = go->AddComponent<TabButton>();
  engine::PointerEventData pointer(engine::EventSystem::current());
  tab->OnPointerEnter(pointer);
  EXPECT_EQ(text->color(), TabButton::HighlightedColor());
  tab->OnPointerExit(pointer);
  EXPECT_EQ(text->color(), TabButton::NormalColor());
  tab->SetSelected(true);
  tab->OnPointerExit(pointer);
  EXPECT_EQ(text->color(), TabButton::HighlightedColor()) << "a selected tab keeps its highlight";
  tab->SetSelected(false);
  EXPECT_EQ(text->color(), TabButton::NormalColor());
}

}  // namespace
}  // namespace game
