// The quest journal: hidden until the level has a quest event, one row per translation key in the
// order of first changes, the row's text, animation, required marker and visibility.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/ServiceLocator.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/TestWorld.h"
#include "story/QuestDirector.h"
#include "story/QuestJournalPanel.h"
#include "story/StoryTypes.h"
#include "story/tests/quest_test_support.h"

namespace game {
namespace {

// The tests play the part of the quests: they send state events through a QuestDirector and read
// back the rows that the panel builds. These are the state numbers such an event carries.
constexpr int kActive = 0, kCompleted = 1, kFailed = 2, kHidden = 3;

// Parent refers to id 4, the Transform of the "Rows" object, and the panel puts its rows under it.
// RowTexts looks that object up by name, so the name and the reference must stay in step.
constexpr const char* kJournalScene = R"({"objects": [
  {"id": 1, "name": "Journal", "components": [{"id": 2, "type": "QuestJournalPanel",
    "fields": {"Parent": {"ref": 4}, "EntryPrefab": {"asset": "prefabs/ui/QuestJournalEntry.prefab"}}}]},
  {"id": 3, "name": "Rows", "parent": 1, "components": [{"id": 4, "type": "Transform"}]}]})";

QuestStateStruct Event(std::string key, int state, bool required = false, std::vector<std::string> args = {}) {
  QuestStateStruct s;
  s.TranslateKey = std::move(key);
  s.State = state;
  s.IsRequired = required;
  // Derived from the other two values, so a test cannot send an event that contradicts itself: it
  // is true only for a required quest in state 2.
  s.RequiredFailed = required && state == kFailed;
  s._arguments = std::move(args);
  return s;
}

class QuestJournalTest : public ::testing::Test {
 protected:
  QuestJournalTest() {
    RegisterCoreTypes();
    RegisterStoryTypes();
    director_ = world_.Add<QuestDirector>("Director");
    // The director has to survive LoadScene, because the tests load the journal's scene after
    // creating it, and one loads a second level.
    engine::Object::DontDestroyOnLoad(director_->gameObject());
    s_director = director_;
    // The lambda captures nothing and reads the static pointer at each call, which is why the
    // director is kept in a static as well as in a member.
    ServiceLocator<QuestJournalService>::SetSource([]() -> QuestJournalService* { return s_director; });
    // {0} is replaced by the event's first argument, so "Find {0}" with "the key" reads "Find the
    // key".
    services_.localization.texts = {{"quest_a", "Find {0}"}, {"quest_b", "Open the door"}, {"quest_c", "Stay alive"}};
  }
  // Runs before the members are destroyed, so the locator stops handing out the director while its
  // world still exists.
  ~QuestJournalTest() override {
    ServiceLocator<QuestJournalService>::SetSource(nullptr);
    s_director = nullptr;
  }
  QuestJournalPanel* LoadJournal(const char* sceneName = "Level_1") {
    world_.LoadScene(kJournalScene, sceneName);
    return FindInactivePanel();
  }
  // The panel hides its own object at awake, so it is found through the scene's roots.
  static QuestJournalPanel* FindInactivePanel() {
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
      if (auto* panel = root->GetComponent<QuestJournalPanel>()) return panel;
    return nullptr;
  }
  // Invokes the director's event directly, so the journal is tested without any real quest behind
  // it.
  void Send(const QuestStateStruct& s) { director_->QuestStateChanged().Invoke(s); }
  // Reads the children in sibling order, which is the order shown on screen, and includes inactive
  // rows.
  static std::vector<std::string> RowTexts(QuestJournalPanel* panel) {
    std::vector<std::string> texts;
    engine::Transform* rows = panel->transform()->Find("Rows");
    for (int i = 0; i < rows->childCount(); ++i)
      texts.push_back(rows->GetChild(i)->GetComponent<QuestJournalEntry>()->text()->text());
    return texts;
  }
  // The animator reports its current state only as a hash, so the expected name is hashed for the
  // comparison.
  static bool Playing(QuestJournalEntry* row, std::string_view state) {
    return row->animator()->GetCurrentAnimatorStateInfo(0).shortNameHash() == engine::Animator::StringToHash(state);
  }

  engine::test::TestWorld world_;
  quest_test::QuestServices services_;
  QuestDirector* director_ = nullptr;
  static inline QuestDirector* s_director = nullptr;
};

TEST_F(QuestJournalTest, ALevelWithoutQuestsNeverShowsTheJournal) {
  auto* settings = engine::ScriptableObject::CreateInstance<QuestsOnLevelsSettings>();
  // Quests are switched on but no level is listed, so the journal stays hidden for want of quests
  // and not because of the setting.
  settings->Enabled = true;
  director_->set_settings(settings);
  QuestJournalPanel* panel = LoadJournal();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  director_->Initialize();
  // A few frames give any delayed reaction to Initialize the chance to show itself.
  world_.Frames(3);
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  EXPECT_FALSE(panel->shown());
  EXPECT_EQ(panel->rowCount(), 0u);
}

TEST_F(QuestJournalTest, RowsFollowTheirQuestsInTheOrderOfFirstChanges) {
  QuestJournalPanel* panel = LoadJournal();
  ASSERT_NE(panel, nullptr);
  Send(Event("quest_a", kActive, /*required=*/true, {"the key"}));
  // Checked before any frame has run: the first event itself opens the panel.
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  Send(Event("quest_b", kHidden));
  Send(Event("quest_c", kActive, /*required=*/true));
  world_.Frames(1);
  QuestJournalEntry* a = panel->Row("quest_a");
  QuestJournalEntry* b = panel->Row("quest_b");
  QuestJournalEntry* c = panel->Row("quest_c");
  // Row can return null, and the lines below dereference all three, so the test stops here if one
  // is missing.
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(RowTexts(panel), (std::vector<std::string>{"Find the key", "Open the door", "Stay alive"}));
  EXPECT_FALSE(b->gameObject()->activeSelf());  // built hidden: its row is there, inactive
  EXPECT_TRUE(a->requiredMarker()->activeSelf());
  EXPECT_FALSE(b->requiredMarker()->activeSelf());

  Send(Event("quest_b", kActive));  // revealed in the place it was made
  Send(Event("quest_a", kCompleted, true, {"the key"}));
  Send(Event("quest_c", kFailed, true));
  // The texts and animations are applied over the following frames, not inside Send.
  world_.Frames(2);
  EXPECT_TRUE(b->gameObject()->activeSelf());
  // quest_b was the second key heard, so it keeps index 1 although it is shown later than quest_c.
  EXPECT_EQ(b->transform()->GetSiblingIndex(), 1);
  EXPECT_FALSE(a->requiredMarker()->activeSelf());  // done: no marker
  EXPECT_TRUE(Playing(a, "Completed"));
  EXPECT_TRUE(c->requiredMarker()->activeSelf());  // failed: the marker stays
  EXPECT_TRUE(Playing(c, "Failed"));
  EXPECT_TRUE(Playing(b, "Idle"));
  EXPECT_EQ(panel->rowCount(), 3u);

  // Two quests of one key share its row; the later event wins.
  Send(Event("quest_b", kHidden));
  world_.Frames(1);
  EXPECT_EQ(panel->rowCount(), 3u);
  EXPECT_FALSE(b->gameObject()->activeSelf());
}

TEST_F(QuestJournalTest, TheUpdateThatFinishesLastSetsTheText) {
  // One delay in milliseconds for each request in turn: the first text takes 500, the second comes
  // at once, so the updates finish in reverse order.
  services_.localization.delays["quest_a"] = {500, 0};
  QuestJournalPanel* panel = LoadJournal();
  Send(Event("quest_a", kActive, true, {"one"}));
  Send(Event("quest_a", kCompleted, true, {"two"}));
  world_.Frames(2);
  QuestJournalEntry* row = panel->Row("quest_a");
  ASSERT_NE(row, nullptr);
  // Only the second request has finished by now, so the row shows the later event.
  EXPECT_EQ(row->text()->text(), "Find two");
  EXPECT_FALSE(row->requiredMarker()->activeSelf());
  // Carries the clock past 500 ms, when the first update finishes and writes its own text and
  // marker over the newer ones.
  world_.Seconds(0.6f);
  EXPECT_EQ(row->text()->text(), "Find one");
  EXPECT_TRUE(row->requiredMarker()->activeSelf());  // each update applies its own event
}

TEST_F(QuestJournalTest, ARowIsNeverTouchedAfterItsLevelUnloaded) {
  services_.localization.delays["quest_a"] = {500};
  LoadJournal();
  // The panel subscribes while its scene loads, even though it has hidden its own object.
  EXPECT_EQ(director_->QuestStateChanged().count(), 1u);
  Send(Event("quest_a", kActive));
  // Unloads the level while the row's text is still 500 ms away. The director lives on, so its
  // event can still be sent afterwards.
  world_.LoadScene(R"({"objects": []})", "Level_2");
  world_.Frames(1);
  EXPECT_EQ(director_->QuestStateChanged().count(), 0u);  // the journal went with its level
  // The pending text comes due in this second, when its row no longer exists.
  world_.Seconds(1.f);
  Send(Event("quest_a", kCompleted));
  world_.Frames(1);
  // The error log is the witness here: a late write to the destroyed row is expected to show up as
  // an error.
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace game
