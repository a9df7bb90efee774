// Item notices (the offer text, the inventory outcome said as a message, the healing and the fire
// extinguisher collects), the narration label's queue and the countdown view's cases.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "audio_fx/ExtinguisherPickupSounds.h"
#include "characters/doubles/PlayerControllerDouble.h"
#include "characters/vitals/LevelledVitals.h"
#include "core/GameEvent.h"
#include "core/GameEvents.h"
#include "core/IGameEventListener.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/CountdownTimerView.h"
#include "ui/NoticeKind3.h"
#include "ui/NoticeKind4.h"
#include "ui/NotificationLabel.h"
#include "ui/UiTypes.h"
#include "ui/tests/ui_fakes.h"
#include "ui/tests/ui_localization_fake.h"
#include "world/items/IPickupFeedback.h"
#include "world/tests/level_object_fakes.h"

namespace game {
namespace {

using engine::GameObject;
using testing::LevelServices;

// Checks item notices, the narration label and the countdown view through what they tell the
// services around them. NoticeTest provides services that log messages, hints, lines and offers as
// strings, which the tests clear for each case and then compare. The label tests and countdown
// tests extend that fixture: lines reach the label through the hub's shown event, and the
// countdown reports through two game events whose listeners share one list. Collecting is
// asynchronous, so frames must pass before a task's result is read.
class CueLog : public ui_test::RecordingCues {
 public:
  void PlayCue0() override { calls.push_back("cue 0"); }
};

// Both a component and a pickup listener, so one pointer can fill both parameters of set_feedback.
// It counts how often it was told.
class Feedback : public engine::MonoBehaviour, public IPickupFeedback {
 public:
  int taken = 0;
  void OnTaken() override { ++taken; }
};

class TeamPlayer : public doubles::PlayerControllerDouble {
 public:
  std::vector<engine::Ref<LevelledVitals>> team;
  // Returns the prepared team without waiting on anything, so a collect that awaits it is not held
  // up here.
  engine::Task<std::vector<engine::Ref<LevelledVitals>>> GetTeamVitalsAsync() override { co_return team; }
};

class NoticeTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterUiTypes(); }
  // Picks the logged calls that begin with "message", so that offers, hints and other entries do
  // not disturb an exact comparison.
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const std::string& c : services.log.calls)
      if (c.rfind("message", 0) == 0) out.push_back(c);
    return out;
  }
  engine::test::TestWorld world;
  LevelServices services;
  CueLog cues;
  // Declared after the cues it points to, so it is destroyed before them.
  ui_test::LocatedCues located{&cues};
};

TEST_F(NoticeTest, TheInventoryOutcomeIsSaidByStatusKindAndDroppedKind) {
  struct Case {
    InventoryAddStatus status;
    ItemKind own;
    ItemKind dropped;
    std::optional<std::string> message;
  };
  // The status decides first. Failed gives 49 even for a locked primary with a dropped key.
  // Refused gives 48 for the locked primary, while a refused hammer is silent unless something was
  // dropped. A dropped item is named in message 50, both when the new item was refused and when it
  // was accepted.
  const Case cases[] = {
      {InventoryAddStatus::Refused, ItemKind::LockedPrimary, ItemKind::None, "message 48"},
      {InventoryAddStatus::Refused, ItemKind::Hammer, ItemKind::None, std::nullopt},
      {InventoryAddStatus::Refused, ItemKind::Hammer, ItemKind::Key, "message 50 item_Key"},
      {InventoryAddStatus::Failed, ItemKind::Hammer, ItemKind::None, "message 49"},
      {InventoryAddStatus::Failed, ItemKind::LockedPrimary, ItemKind::Key, "message 49"},
      {InventoryAddStatus::Accepted, ItemKind::Hammer, ItemKind::None, std::nullopt},
      {InventoryAddStatus::Accepted, ItemKind::StarterPrimary, ItemKind::UpgradePrimary,
       "message 50 item_UpgradePrimary"},
  };
  for (const Case& c : cases) {
    // Packs the three enum values into one number for the failure text: status 1, own 2 and
    // dropped 3 would read 123.
    SCOPED_TRACE(static_cast<int>(c.status) * 100 + static_cast<int>(c.own) * 10 + static_cast<int>(c.dropped));
    services.log.calls.clear();
    NoticeBase notice(c.own, 1, nullptr, nullptr);
    notice.ReportItemAdded({c.status, c.dropped});
    // A case without a message expects an empty list, so a stray message fails it as well.
    EXPECT_EQ(Messages(), c.message ? std::vector<std::string>{*c.message} : std::vector<std::string>{});
  }
}

TEST_F(NoticeTest, ShowWritesTheOfferForItsModesAndModeTwoCollects) {
  ui_test::TableLocalization loc;
  // {0} takes the item's localized name and {1} the glyph text, which depends on the mode.
  loc.table = {{"notice_take", "Take the {0} {1}"}, {"item_Key", "key"}};
  ui_test::LocatedLocalization installed(&loc);
  GameObject* go = world.Spawn("Notice");
  go->SetActive(false);
  auto* label = go->AddComponent<engine::TextMeshProUGUI>();
  NoticeBase notice(ItemKind::Key, 1, go, label);
  notice.Show(0);
  // Mode 0 puts nothing in the second placeholder, so the space before it remains at the end of
  // the text.
  EXPECT_EQ(label->text(), "Take the key ");
  EXPECT_TRUE(go->activeSelf());
  notice.Show(1);
  EXPECT_EQ(label->text(), "Take the key " + std::string(GlyphTextDefaults::first));
  notice.Show(3);
  EXPECT_EQ(label->text(), "Take the key " + std::string(GlyphTextDefaults::second));
  go->SetActive(false);
  notice.Show(7);
  EXPECT_TRUE(go->activeSelf()) << "any mode shows the object";
  // None of the modes shown so far, 0, 1, 3 and 7, may have offered the item to the inventory;
  // only the Show(2) that follows does.
  EXPECT_FALSE(services.log.HasPrefix("offer"));
  notice.Show(2);
  EXPECT_TRUE(services.log.Has("offer Key 1"));
  EXPECT_EQ(label->text(), "Take the key " + std::string(GlyphTextDefaults::second)) << "mode 2 keeps the text";
}

TEST_F(NoticeTest, AHealingNoticeHealsStoresOrIsRefused) {
  struct Case {
    const char* name;
    bool healed;
    bool stored;
    bool result;
  };
  // Healing is tried first, and the inventory is asked only when the pool healed nobody. Either
  // success makes the result true; the collect fails when both turn it down.
  const Case cases[] = {{"healed", true, false, true}, {"stored", false, true, true}, {"refused", false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.log.calls.clear();
    cues.calls.clear();
    services.items.accept = c.stored;
    std::vector<int> feedbackCues;
    // The event is shared by the whole program and the handler refers to a local list, so the
    // subscription is removed before the list goes out of scope.
    const int sub = GameEvents::FeedbackCue.Add([&](int cue) { feedbackCues.push_back(cue); });
    GameObject* playerGo = world.Spawn("Player");
    auto* player = playerGo->AddComponent<TeamPlayer>();
    auto* vitals = playerGo->AddComponent<LevelledVitals>();
    player->team = {vitals};
    auto* feedback = world.Spawn("Zone")->AddComponent<Feedback>();
    NoticeKind3 notice(2, nullptr, nullptr);
    size_t teamSeen = 0;
    // Stands in for the healing pool: it notes how many team members it was given and answers with
    // the outcome the case wants.
    notice.set_healPool([&](const std::vector<engine::Ref<LevelledVitals>>& team) {
      teamSeen = team.size();
      return c.healed;
    });
    notice.set_feedback(feedback, feedback);
    notice.set_player(playerGo);
    engine::Task<bool> task = notice.CollectAsync();
    world.Frames(1);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), c.result);
    // Here the listener is told even when the collect is refused, unlike the extinguisher notice
    // below, which tells it only on success.
    EXPECT_EQ(feedback->taken, 1) << "told first";
    EXPECT_TRUE(services.log.Has("collected 3"));
    EXPECT_EQ(teamSeen, 1u);
    // The attempt to store is logged whether or not it is accepted, so it depends on healing
    // alone: the refused case logs it too. The amount 2 is the one given to the notice.
    EXPECT_EQ(services.log.Has("add ReserveKept 2"), !c.healed);
    EXPECT_EQ(services.log.Has("message 7"), c.result);
    EXPECT_EQ(services.log.Has("hint 4"), c.result);
    EXPECT_EQ(cues.calls, c.result ? std::vector<std::string>{"cue 0"} : std::vector<std::string>{});
    // A refusal raises feedback cue 5 and plays no sound cue; a success does the opposite and
    // plays cue 0.
    EXPECT_EQ(feedbackCues, c.result ? std::vector<int>{} : std::vector<int>{5});
    GameEvents::FeedbackCue.Remove(sub);
    // The objects go at once, so the next case does not start with a second player in the world.
    engine::Object::DestroyImmediate(playerGo);
    engine::Object::DestroyImmediate(feedback->gameObject());
  }
}

TEST_F(NoticeTest, TheExtinguisherNoticeNarratesOnlyWhenTaken) {
  for (InventoryAddStatus status : {InventoryAddStatus::Failed, InventoryAddStatus::Accepted}) {
    const bool taken = status == InventoryAddStatus::Accepted;
    SCOPED_TRACE(taken);
    services.log.calls.clear();
    // Sets the status the inventory fake answers with, which is the one thing that differs between
    // the two rounds.
    services.items.withResult = status;
    GameObject* host = world.Spawn("Host");
    auto* feedback = host->AddComponent<Feedback>();
    GameObject* soundGo = world.Spawn("PickupSound");
    soundGo->transform()->SetParent(host->transform());
    auto* sounds = soundGo->AddComponent<ExtinguisherPickupSounds>();
    // A Ref can still be asked whether its object exists after the object is destroyed, which the
    // raw pointer cannot.
    engine::Ref<GameObject> soundRef(soundGo);
    NoticeKind4 notice(nullptr, nullptr);
    notice.set_feedback(feedback, feedback);
    notice.set_sounds(sounds);
    engine::Task<bool> task = notice.CollectAsync();
    world.Frames(2);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), taken);
    EXPECT_TRUE(services.log.Has("offer FireExtinguisher 1"));
    EXPECT_EQ(feedback->taken, taken ? 1 : 0);
    EXPECT_EQ(services.log.Has("line 5"), taken);
    EXPECT_EQ(services.log.Has("hint 5"), taken);
    EXPECT_EQ(static_cast<bool>(soundRef), !taken) << "the sound's object goes after its clip";
    // Destroying the host also removes the sound's object when the failed round has left it alive,
    // since it is a child.
    engine::Object::DestroyImmediate(host);
  }
}

class LabelTest : public NoticeTest {
 protected:
  NotificationLabel* MakeLabel() {
    GameObject* go = world.Spawn("Narration");
    // Built inactive so that both text fields are set before the label is enabled and starts
    // listening to the hub.
    go->SetActive(false);
    auto* label = go->AddComponent<NotificationLabel>();
    label->previousText = world.Spawn("Previous")->AddComponent<engine::TextMeshProUGUI>();
    label->currentText = world.Spawn("Current")->AddComponent<engine::TextMeshProUGUI>();
    go->SetActive(true);
    return label;
  }
};

TEST_F(LabelTest, ThreeLinesInOneFrameShowInTurnAndNoneIsDropped) {
  NotificationLabel* label = MakeLabel();
  // The literal holds a backslash followed by the letter n, not a line break. The label turns that
  // pair into a space, giving "first line".
  services.hub.shown.Invoke("first\\nline");
  services.hub.shown.Invoke("second");
  services.hub.shown.Invoke("third");
  EXPECT_TRUE(label->busy());
  // The first line becomes pending at once and the other two wait, so three lines leave two in the
  // queue.
  EXPECT_EQ(label->queued(), 2u);
  EXPECT_EQ(label->pending(), "first line") << "tokens replaced";
  EXPECT_EQ(label->lastTrigger(), label->showTrigger());
  // No animator is set, so the test makes the calls itself. ApplyPending puts the pending line
  // into the current text; ShowNext then moves the current text to the previous one and takes the
  // next line from the queue.
  label->ApplyPending();
  EXPECT_EQ(label->currentText->text(), "first line");
  label->ShowNext();
  EXPECT_EQ(label->previousText->text(), "first line");
  EXPECT_EQ(label->pending(), "second");
  label->ApplyPending();
  label->ShowNext();
  EXPECT_EQ(label->previousText->text(), "second");
  label->ApplyPending();
  EXPECT_EQ(label->currentText->text(), "third");
  // The queue is empty by now, so this call takes no further line and the label becomes idle.
  label->ShowNext();
  EXPECT_FALSE(label->busy()) << "idle once the queue is empty";
  services.hub.shown.Invoke("fourth");
  EXPECT_EQ(label->pending(), "fourth");
  EXPECT_EQ(label->previousText->text(), "") << "a fresh start clears the previous line";
  label->Hide();
  EXPECT_EQ(label->lastTrigger(), label->hideTrigger());

  label->gameObject()->SetActive(false);
  services.hub.shown.Invoke("unheard");
  EXPECT_EQ(label->queued(), 0u) << "a disabled label does not listen";
}

TEST_F(LabelTest, SettingTheShowTriggerResetsTheLastTriggerFirst) {
  NotificationLabel* label = MakeLabel();
  auto* animator = label->gameObject()->AddComponent<engine::Animator>();
  label->animator = animator;
  services.hub.shown.Invoke("one");
  // Leaves the hide trigger as the last one set, so the next show has a different trigger to
  // replace.
  label->Hide();
  services.hub.shown.Invoke("two");
  label->ShowNext();  // shows "two"
  EXPECT_EQ(label->lastTrigger(), label->showTrigger());
  // Clearing empties the pending line as well as the displayed one, so nothing old can be applied
  // afterwards.
  label->Clear();
  EXPECT_EQ(label->pending(), "");
  EXPECT_EQ(label->currentText->text(), "");
}

TEST_F(LabelTest, TheAuthoredClipShowsThreeLinesOneAfterAnother) {
  NotificationLabel* label = MakeLabel();
  auto* animator = label->gameObject()->AddComponent<engine::Animator>();
  // With the authored controller in place the clip itself drives the label; the test makes no
  // ApplyPending or ShowNext call.
  animator->set_runtimeAnimatorController(
      dynamic_cast<engine::RuntimeAnimatorController*>(engine::AssetDatabase::Load("ui/anim/NotificationLabel.asset")));
  label->animator = animator;
  world.Frames(1);
  services.hub.shown.Invoke("one");
  services.hub.shown.Invoke("two");
  services.hub.shown.Invoke("three");
  std::vector<std::string> shown;
  // Sixty frames make one second, so this watches for up to eight seconds, one frame at a time.
  for (int frame = 0; frame < 60 * 8; ++frame) {
    world.Frames(1);
    const std::string now = label->currentText->text();
    // Notes a text only when it differs from the last one noted and skips blank frames. Two equal
    // lines in a row would count as one, which is why the three lines differ.
    if (!now.empty() && (shown.empty() || shown.back() != now)) shown.push_back(now);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_FALSE(label->busy());
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

struct EventLog : IGameEventListener {
  std::vector<std::string>* heard;
  std::string name;
  EventLog(std::vector<std::string>* h, std::string n) : heard(h), name(std::move(n)) {}
  void OnEventRaised() override { heard->push_back(name); }
  // Keeps the first four characters of the number: 0.5 is printed as 0.500000 and noted as "start
  // 0.50".
  void OnEventRaised(float v) override { heard->push_back(name + " " + std::to_string(v).substr(0, 4)); }
  void OnEventRaised(int) override {}
  void OnEventRaised(bool) override {}
};

class CountdownCases : public NoticeTest {
 protected:
  void SetUp() override {
    NoticeTest::SetUp();
    view = world.Add<CountdownTimerView>("Countdown");
    start = engine::ScriptableObject::CreateInstance<GameEvent>();
    end = engine::ScriptableObject::CreateInstance<GameEvent>();
    start->RegisterListener(&startLog);
    end->RegisterListener(&endLog);
    // The view reports both its start and its progress through this one event. A plain raise is
    // heard as "start", a raise with a fraction as "start" followed by the number.
    view->progressEvent = start;
    view->endEvent = end;
  }
  // The listeners are members of the fixture and are destroyed with it, so they are taken off the
  // events first.
  void TearDown() override {
    start->UnregisterListener(&startLog);
    end->UnregisterListener(&endLog);
  }
  // Both listeners write into this one list, so a test can check the order of raises across the
  // two events.
  std::vector<std::string> heard;
  EventLog startLog{&heard, "start"}, endLog{&heard, "end"};
  CountdownTimerView* view = nullptr;
  GameEvent* start = nullptr;
  GameEvent* end = nullptr;
};

TEST_F(CountdownCases, AZeroStartEndsAtOnceThenReportsTheStart) {
  view->StartTimer(0.f);
  // The end is raised inside StartTimer, before the start is reported and without a frame passing.
  EXPECT_EQ(heard, (std::vector<std::string>{"end", "start"}));
  EXPECT_TRUE(view->IsElapsed());
  world.Frames(3);
  EXPECT_EQ(heard.size(), 2u) << "no progress is reported";
}

TEST_F(CountdownCases, ShorteningMovesOnlyTheFraction) {
  view->StartTimer(3000.f);
  world.Frames(60);  // 1 s
  // Times are given in milliseconds and held in seconds. After one of three seconds, 2 remain;
  // shortening by 1000 cuts the duration from 3 to 2 and leaves the remaining 2 alone, so progress
  // reads 0 again.
  view->Shorten(1000.f);
  ASSERT_NE(view->timer(), nullptr);
  EXPECT_NEAR(view->timer()->remaining(), 2.f, 1e-3);
  EXPECT_NEAR(view->timer()->duration(), 2.f, 1e-3);
  EXPECT_NEAR(view->timer()->Progress(), 0.f, 1e-3);
  EXPECT_FALSE(view->IsElapsed());
  // Two seconds are 120 frames; one more absorbs rounding in the summed frame times.
  world.Frames(121);
  EXPECT_TRUE(view->IsElapsed());
  EXPECT_EQ(heard.back(), "end");
  // Emptied so that the comparison sees only what Restart raises.
  heard.clear();
  view->Restart();
  EXPECT_EQ(heard, std::vector<std::string>{"start"});
  EXPECT_FALSE(view->IsElapsed());
}

}  // namespace
}  // namespace game
