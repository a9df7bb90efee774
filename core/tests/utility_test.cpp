// Small behaviour utilities: alternating ticks, the camera position lock, the device-kind toggle, the
// delayed enabler, the height snap, hit markers, random ranges, labels and the data assets.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/AlternatingTickScheduler.h"
#include "core/CameraPositionLock.h"
#include "core/CoreTypes.h"
#include "core/DelayedBehaviourEnabler.h"
#include "core/DeviceKindAccess.h"
#include "core/DeviceKindObjectToggle.h"
#include "core/HeightSnapUtility.h"
#include "core/HitMarkerRelay.h"
#include "core/IScoreService.h"
#include "core/LevelNumberLabel.h"
#include "core/LocalizationAccess.h"
#include "core/MainThreadDispatcher.h"
#include "core/RandomRangePicker.h"
#include "core/ReferenceCheckAsset.h"
#include "core/ScoreLabel.h"
#include "core/ServiceLocator.h"
#include "engine/math/Random.h"
#include "engine/testing/TestWorld.h"

using namespace game;
using engine::GameObject;
using engine::LogType;
using engine::Vector3;
using engine::test::TestWorld;

namespace {

// ---------------------------------------------------------------------------------------------
// AlternatingTickScheduler

struct TickLog {
  // Each entry has the form "frame:name", for example "12:a". RunsOf splits it again at the first
  // colon.
  std::vector<std::string> lines;
};

// Test item that writes its log line before it calls onTick, so an item whose hook throws or
// changes the scheduler still leaves a trace of its turn.
class NamedTickable : public IAlternatingTickable {
 public:
  // The log is held by reference and must outlive the item. In the fixture it is a member, while
  // the items are locals of the test body.
  NamedTickable(std::string name, TickLog& log) : name_(std::move(name)), log_(log) {}
  void Tick() override {
    log_.lines.push_back(std::to_string(engine::Time::frameCount()) + ":" + name_);
    if (onTick) onTick();
  }
  std::function<void()> onTick;

 private:
  std::string name_;
  TickLog& log_;
};

class TickableComponent : public engine::MonoBehaviour, public IAlternatingTickable {
 public:
  void Tick() override { ++ticks; }
  int ticks = 0;
};

// Each test gets a fresh world with one scheduler. Tests count frames from their latest RunFrames
// call, since the engine's frame counter need not start at zero for a test.
class UtilityTicks : public ::testing::Test {
 protected:
  UtilityTicks() { scheduler = world.Add<AlternatingTickScheduler>("Scheduler"); }

  // The frames (1 = the first run) on which each item ticked.
  std::vector<int> RunsOf(const std::string& name) const {
    std::vector<int> out;
    for (const std::string& l : log.lines) {
      const size_t colon = l.find(':');
      // Turns an absolute frame into a run number. With firstFrame 5, the line "6:a" gives 6 - 5 +
      // 1 = 2, the second run.
      if (l.substr(colon + 1) == name) out.push_back(std::stoi(l.substr(0, colon)) - firstFrame + 1);
    }
    return out;
  }
  void RunFrames(int n) {
    // Must be taken before the frames run: the next frame has the number frameCount() + 1, and
    // that one is to count as run 1.
    firstFrame = engine::Time::frameCount() + 1;
    world.Frames(n);
  }

  TestWorld world;
  AlternatingTickScheduler* scheduler = nullptr;
  TickLog log;
  int firstFrame = 1;
};

// Set B has the first run and set A the second, and they alternate from there. An item with mode 2
// sits in both sets and so ticks on each frame.
TEST_F(UtilityTicks, ModesPickTheFramesAnItemTicksOn) {
  NamedTickable a("a", log), b("b", log), both("both", log), other("other", log);
  scheduler->Add(&a, 0);
  scheduler->Add(&b, 1);
  scheduler->Add(&both, 2);
  scheduler->Add(&other, 7);  // any other mode is set B
  RunFrames(4);
  EXPECT_EQ(RunsOf("a"), (std::vector<int>{2, 4}));
  EXPECT_EQ(RunsOf("b"), (std::vector<int>{1, 3}));
  EXPECT_EQ(RunsOf("other"), (std::vector<int>{1, 3}));
  EXPECT_EQ(RunsOf("both"), (std::vector<int>{1, 2, 3, 4}));
}

// The item is added to both sets twice and then to set B once more. One entry per run in the
// result shows that repeated adds do not pile up.
TEST_F(UtilityTicks, AddingTwiceTicksOnceAndRemoveLeavesBothSets) {
  NamedTickable a("a", log);
  scheduler->Add(&a, 2);
  scheduler->Add(&a, 2);
  scheduler->Add(&a, 1);
  RunFrames(2);
  EXPECT_EQ(RunsOf("a"), (std::vector<int>{1, 2}));
  scheduler->Remove(&a);
  EXPECT_FALSE(scheduler->InSetA(&a));
  EXPECT_FALSE(scheduler->InSetB(&a));
  // Old lines would be counted again, so they go before the two frames that have to stay silent.
  // Two frames give each set one turn.
  log.lines.clear();
  RunFrames(2);
  EXPECT_TRUE(RunsOf("a").empty());
}

// The failing item is added ahead of the good one in the same set, so the good one ticks only if
// the exception is contained per item. The item in set A ticks on run 2 only if the switch between
// the sets also happened after the failure.
TEST_F(UtilityTicks, AFailingItemIsLoggedAndTheOthersAndTheFlipStillHappen) {
  NamedTickable bad("bad", log), good("good", log), evenOnly("even", log);
  bad.onTick = [] { throw std::runtime_error("tick failed"); };
  scheduler->Add(&bad, 1);
  scheduler->Add(&good, 1);
  scheduler->Add(&evenOnly, 0);
  RunFrames(2);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "tick failed"));
  EXPECT_EQ(RunsOf("good"), (std::vector<int>{1}));
  EXPECT_EQ(RunsOf("even"), (std::vector<int>{2}));
}

// On run 1 the first item removes the second, which has not had its turn yet, and adds a third to
// the set being run. Run 2 belongs to set A, so the third item ticks on run 3. The hook fires
// again there, and its repeated add and remove change nothing.
TEST_F(UtilityTicks, ItemsMayChangeTheSetsDuringARun) {
  NamedTickable first("first", log), second("second", log), late("late", log);
  first.onTick = [&] {
    scheduler->Remove(&second);
    scheduler->Add(&late, 1);
  };
  scheduler->Add(&first, 1);
  scheduler->Add(&second, 1);
  RunFrames(3);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
  EXPECT_TRUE(RunsOf("second").empty());            // removed before its turn
  EXPECT_EQ(RunsOf("late"), (std::vector<int>{3}));  // joins from the next run of its set
}

TEST_F(UtilityTicks, DestroyedComponentsAreDropped) {
  auto* item = world.Add<TickableComponent>("Item");
  scheduler->Add(item, 2);
  // The item is in both sets, yet one frame gives it one tick, because a frame runs a single set.
  world.Frames(1);
  EXPECT_EQ(item->ticks, 1);
  engine::Object::DestroyImmediate(item->gameObject());
  // Two frames are needed after the destruction so that both sets get a run in which they can drop
  // the item.
  world.Frames(2);
  EXPECT_FALSE(scheduler->InSetA(item));
  EXPECT_FALSE(scheduler->InSetB(item));
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

// ---------------------------------------------------------------------------------------------
// CameraPositionLock

TEST(UtilityCameraLock, OnlyTheBodyStageIsPinnedByTheSetFlags) {
  TestWorld world;
  auto* lock = world.Add<CameraPositionLock>("VirtualCamera");
  struct Case {
    bool lockY, lockZ;
    engine::CinemachineCore::Stage stage;
    Vector3 expected;
  };
  using Stage = engine::CinemachineCore::Stage;
  // Every coordinate differs from the pinned values, 4 against 26 for y and 5 against -17 for z,
  // so a pinned axis cannot be mistaken for an untouched one.
  const Vector3 raw(3.f, 4.f, 5.f);
  const Case cases[] = {
      {true, true, Stage::Body, Vector3(3.f, 26.f, -17.f)},
      {true, false, Stage::Body, Vector3(3.f, 26.f, 5.f)},
      {false, true, Stage::Body, Vector3(3.f, 4.f, -17.f)},
      {false, false, Stage::Body, raw},
      {true, true, Stage::Aim, raw},
      {true, true, Stage::Noise, raw},
      {true, true, Stage::Finalize, raw},
  };
  // One lock serves all cases, so both flags are written again for each of them. The state is new
  // each time and carries nothing over.
  for (const Case& c : cases) {
    lock->lockY = c.lockY;
    lock->lockZ = c.lockZ;
    engine::CameraState state;
    state.RawPosition = raw;
    // A non-zero correction would reveal a lock that clears or changes it. Only RawPosition may be
    // altered.
    state.PositionCorrection = Vector3(1.f, 1.f, 1.f);
    lock->PostPipelineStageCallback(nullptr, c.stage, state, 0.016f);
    EXPECT_EQ(state.RawPosition, c.expected) << c.lockY << c.lockZ << static_cast<int>(c.stage);
    EXPECT_EQ(state.PositionCorrection, Vector3(1.f, 1.f, 1.f));
  }
}

// ---------------------------------------------------------------------------------------------
// DeviceKindObjectToggle

int g_fakeKind = 0;
// Answers after one yield, so the toggle has to cope with a kind that arrives later. The global is
// read after the yield: a test must leave g_fakeKind unchanged until its frames have run.
engine::Task<int> FakeKindSource(engine::CancellationToken) {
  co_await engine::Yield();
  co_return g_fakeKind;
}

class UtilityDeviceToggle : public ::testing::Test {
 protected:
  UtilityDeviceToggle() {
    keyboard = world.Spawn("KeyboardPrompt");
    gamepad = world.Spawn("GamepadPrompt");
    // The start state is the keyboard prompt shown and the gamepad prompt hidden, so a kind of 1
    // has to change both objects.
    gamepad->SetActive(false);
  }
  // The source is shared beyond this fixture. It is cleared so that a later test does not inherit
  // the fake kind.
  ~UtilityDeviceToggle() override { DeviceKindAccess::SetSource(nullptr); }

  // Builds the toggle on an inactive object and activates it only when both references are set, so
  // its start-up code cannot run with half of them missing.
  DeviceKindObjectToggle* MakeToggle() {
    GameObject* go = world.Spawn("Toggle");
    go->SetActive(false);
    auto* toggle = go->AddComponent<DeviceKindObjectToggle>();
    toggle->firstObject = keyboard;
    toggle->secondObject = gamepad;
    go->SetActive(true);
    return toggle;
  }

  TestWorld world;
  GameObject* keyboard = nullptr;
  GameObject* gamepad = nullptr;
};

TEST_F(UtilityDeviceToggle, TheKindPicksTheObjectOnceAtStart) {
  DeviceKindAccess::SetSource(&FakeKindSource);
  struct Case {
    int kind;
    bool keyboardActive, gamepadActive;
  };
  // The order of the cases matters. Kind 1 swaps the start state, kind 0 swaps it back, and kind 2
  // has to leave what kind 0 produced. Each case uses a new toggle, because a toggle acts once.
  const Case cases[] = {{1, false, true}, {0, true, false}, {2, true, false} /* left as the case before */};
  for (const Case& c : cases) {
    g_fakeKind = c.kind;
    MakeToggle();
    // Leaves time for the toggle to start and for the source's yield to finish before the objects
    // are checked.
    world.Frames(3);
    EXPECT_EQ(keyboard->activeSelf(), c.keyboardActive) << c.kind;
    EXPECT_EQ(gamepad->activeSelf(), c.gamepadActive) << c.kind;
  }
}

TEST_F(UtilityDeviceToggle, WithoutHolderOrObjectsItLogsAndLeavesThemAlone) {
  // The fixture installs no source, so this first toggle finds no holder for the kind.
  MakeToggle();
  world.Frames(2);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no input holder"));

  DeviceKindAccess::SetSource(&FakeKindSource);
  g_fakeKind = 1;
  DeviceKindObjectToggle* toggle = MakeToggle();
  // The reference is removed after activation but before the first frame, so the toggle must look
  // at it no earlier than that.
  toggle->secondObject = nullptr;
  world.Frames(3);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "misses its first or second object"));
  // Kind 1 would hide the keyboard prompt. That it is still active shows that nothing is applied
  // halfway when one object is missing.
  EXPECT_TRUE(keyboard->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// DelayedBehaviourEnabler

class SwitchedBehaviour : public engine::MonoBehaviour {};

class UtilityDelayedEnabler : public ::testing::Test {
 protected:
  UtilityDelayedEnabler() {
    enabler = world.Add<DelayedBehaviourEnabler>("Enabler");
    target = world.Add<SwitchedBehaviour>("Target");
    // The target starts disabled, so a later enabled state can only come from the enabler.
    target->set_enabled(false);
    enabler->behaviour = target;
  }
  TestWorld world;
  DelayedBehaviourEnabler* enabler = nullptr;
  SwitchedBehaviour* target = nullptr;
};

TEST_F(UtilityDelayedEnabler, EnablesTheBehaviourOneSecondLater) {
  enabler->EnableLater();
  // The check at 0.9 s lies before the one-second mark, and the further 0.2 s bring the total to
  // 1.1 s, past it. The margins keep frame rounding from deciding the result.
  world.Seconds(0.9f);
  EXPECT_FALSE(target->enabled());
  world.Seconds(0.2f);
  EXPECT_TRUE(target->enabled());
}

TEST_F(UtilityDelayedEnabler, ADestroyedEnablerEnablesNothingLater) {
  enabler->EnableLater();
  world.Seconds(0.5f);
  // Destroyed halfway through the delay. The extra second takes the total to 1.5 s, well past the
  // point where the target would have been enabled.
  engine::Object::Destroy(enabler->gameObject());
  world.Seconds(1.0f);
  EXPECT_FALSE(target->enabled());
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(UtilityDelayedEnabler, ActivateTargetAndMissingReferences) {
  GameObject* object = world.Spawn("Hidden");
  object->SetActive(false);
  enabler->targetObject = object;
  // Checked without running a frame: unlike EnableLater, this call takes effect at once.
  enabler->ActivateTarget();
  EXPECT_TRUE(object->activeSelf());

  enabler->targetObject = nullptr;
  enabler->ActivateTarget();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no target object"));
  enabler->behaviour = nullptr;
  enabler->EnableLater();
  // Runs past the full delay before looking at the log, so the test accepts the error at the call
  // or when the delay ends.
  world.Seconds(1.1f);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no behaviour to enable"));
}

// ---------------------------------------------------------------------------------------------
// HeightSnapUtility

TEST(UtilityHeightSnap, SetsTheExactFloorHeightAndKeepsXAndZ) {
  TestWorld world;
  GameObject* parent = world.Spawn("Parent");
  // The raised parent separates world height from local height. Writing the snap value as a local
  // y would put the marker at about 5.1248 instead of 0.1248.
  parent->transform()->set_position(Vector3(0.f, 5.f, 0.f));
  GameObject* go = world.Spawn("Marker");
  go->transform()->SetParent(parent->transform());
  go->transform()->set_position(Vector3(1.5f, 9.f, -2.25f));
  auto* snap = go->AddComponent<HeightSnapUtility>();
  snap->SnapHeight();
  const Vector3 p = go->transform()->position();
  EXPECT_FLOAT_EQ(p.x, 1.5f);
  EXPECT_FLOAT_EQ(p.z, -2.25f);
  EXPECT_NEAR(p.y, 0.1248143f, 1e-6f);
  // These two checks guard against rounding the constant. Even 0.1248 is about 0.000014 off, more
  // than the 0.000001 tolerated above.
  EXPECT_NE(HeightSnapUtility::kHeight, 0.1248f);
  EXPECT_NE(HeightSnapUtility::kHeight, 0.125f);
}

// ---------------------------------------------------------------------------------------------
// HitMarkerRelay

class FakeMarker : public engine::MonoBehaviour, public IHitMarker {
 public:
  void ShowAndShed(const Vector3& point) override { shown.push_back(point); }
  std::vector<Vector3> shown;
};

TEST(UtilityHitMarker, HitsShowTheMarkerOfTheSameObjectAtTheirPoint) {
  TestWorld world;
  GameObject* go = world.Spawn("Crate");
  auto* marker = go->AddComponent<FakeMarker>();
  auto* relay = go->AddComponent<HitMarkerRelay>();
  relay->OnHit(nullptr, DamageInfo{}, Vector3(1.f, 2.f, 3.f));
  ASSERT_EQ(marker->shown.size(), 1u);
  EXPECT_EQ(marker->shown[0], Vector3(1.f, 2.f, 3.f));

  // This relay's object carries no marker, so the hit has to end in a logged error and not in a
  // crash.
  auto* bare = world.Add<HitMarkerRelay>("Bare");
  bare->OnHit(nullptr, DamageInfo{}, Vector3::zero());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no hit marker"));
}

// ---------------------------------------------------------------------------------------------
// RandomRangePicker

TEST(UtilityRandomRange, PicksCoverTheWholeHalfOpenRange) {
  TestWorld world;
  // The fixed seed makes the 400 draws repeatable. With four possible values, that many draws
  // leave practically no chance of missing one.
  engine::Random::InitState(11);
  auto* settings = engine::ScriptableObject::CreateInstance<RandomRangeSettings>();
  settings->value = 0.75f;
  settings->minimum = 2;
  settings->maximum = 6;
  GameObject* go = world.Spawn("Picker");
  // The picker reports missing settings as soon as it is added to an active object, so the object
  // stays inactive until they are assigned.
  go->SetActive(false);
  auto* picker = go->AddComponent<RandomRangePicker>();
  picker->settings = settings;
  go->SetActive(true);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) seen.insert(picker->Pick());
  // The minimum 2 is included and the maximum 6 is not.
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
  EXPECT_FLOAT_EQ(picker->Value(), 0.75f);

  // The bounds are changed on the picker itself and count from the next Pick. An empty range, here
  // 9 to 9, yields the minimum.
  picker->minimum = picker->maximum = 9;
  EXPECT_EQ(picker->Pick(), 9);
}

TEST(UtilityRandomRange, MissingSettingsAreAnError) {
  TestWorld world;
  auto* picker = world.Add<RandomRangePicker>("Picker");
  // No frame has run yet, so the error has to come while the component is being added.
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no settings"));
  EXPECT_FLOAT_EQ(picker->Value(), 0.f);
}

// ---------------------------------------------------------------------------------------------
// ReferenceCheckAsset

class FakeGate : public engine::ScriptableObject, public IAvailabilityQuery {
 public:
  bool IsAvailable() const override { return open; }
  bool open = false;
};

// The answers follow one reference through its states: unset gives true, a closed gate false, an
// open gate true, and a destroyed gate true again, like unset. An object that cannot be asked also
// counts as available, but with an error in the log.
TEST(UtilityReferenceCheck, UnsetOrDestroyedCountsAsAvailableElseTheObjectAnswers) {
  TestWorld world;
  auto* check = engine::ScriptableObject::CreateInstance<ReferenceCheckAsset>();
  EXPECT_TRUE(check->IsAvailable());
  auto* gate = engine::ScriptableObject::CreateInstance<FakeGate>();
  check->reference = gate;
  EXPECT_FALSE(check->IsAvailable());
  gate->open = true;
  EXPECT_TRUE(check->IsAvailable());
  engine::Object::DestroyImmediate(gate);
  EXPECT_TRUE(check->IsAvailable());

  check->reference = world.Spawn("NotAGate");
  EXPECT_TRUE(check->IsAvailable());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "cannot answer"));
}

// ---------------------------------------------------------------------------------------------
// ScoreLabel

class FakeScoreService : public IScoreService {
 public:
  ScoreChangedCallback ScoreChanged() const override { return callback; }
  void set_ScoreChanged(ScoreChangedCallback c) override { callback = std::move(c); }
  // Calls the subscriber synchronously on the calling thread. With nobody subscribed, the callback
  // is empty and only the score changes.
  void AddScore(int amount) override {
    score += amount;
    if (callback) callback(score);
  }
  // No scaling is applied here: the amount is added as it is.
  void AddScaledScore(int amount) override { AddScore(amount); }
  int32_t Score() const override { return score; }

  ScoreChangedCallback callback;
  int32_t score = 0;
};

// Lets the source lambda reach the fixture's service without a capture.
FakeScoreService* g_score = nullptr;

class UtilityScoreLabel : public ::testing::Test {
 protected:
  UtilityScoreLabel() {
    g_score = &service;
    ServiceLocator<IScoreService>::SetSource([]() -> IScoreService* { return g_score; });
    MainThreadDispatcher::EnsureCreated();
    GameObject* go = world.Spawn("Score");
    // The label stays inactive so that each test decides when it is enabled and what the service
    // holds at that moment.
    go->SetActive(false);
    text = go->AddComponent<engine::TextMeshProUGUI>();
    text->set_text("authored");
    label = go->AddComponent<ScoreLabel>();
    label->set_text(text);
  }
  // This body runs before the members are destroyed, and the service goes before the world.
  // Clearing the source here keeps a lookup during the world's teardown from returning a dead
  // service.
  ~UtilityScoreLabel() override {
    ServiceLocator<IScoreService>::SetSource(nullptr);
    g_score = nullptr;
  }

  TestWorld world;
  FakeScoreService service;
  engine::TextMeshProUGUI* text = nullptr;
  ScoreLabel* label = nullptr;
};

TEST_F(UtilityScoreLabel, ShowsTheScoreThroughTheDispatcherOnceEnabled) {
  service.score = 1234;
  label->gameObject()->SetActive(true);
  EXPECT_EQ(text->text(), "authored");  // posted, not written at once
  world.Frames(1);
  EXPECT_EQ(text->text(), "1234");
  // 1234 - 1300 = -66, so the label must also show negative totals.
  service.AddScore(-1300);
  world.Frames(1);
  EXPECT_EQ(text->text(), "-66");
}

TEST_F(UtilityScoreLabel, ChangesFromAnotherThreadArriveOnTheMainThread) {
  label->gameObject()->SetActive(true);
  // Calls the callback directly and leaves the stored score at 0, so the 77 must come from the
  // callback's argument. The join ends the thread before the frame runs, which leaves no race on
  // the text.
  std::thread worker([&] { service.callback(77); });
  worker.join();
  world.Frames(1);
  EXPECT_EQ(text->text(), "77");
}

TEST_F(UtilityScoreLabel, SubscribedExactlyWhileEnabled) {
  GameObject* go = label->gameObject();
  go->SetActive(true);
  go->SetActive(false);
  go->SetActive(true);
  // Two enables with a disable between them leave a single subscriber. Without unsubscribing there
  // would be two.
  EXPECT_EQ(service.callback.size(), 1u);
  go->SetActive(false);
  EXPECT_FALSE(service.callback);
  // Runs the update posted by the last enable. The score added afterwards finds no subscriber and
  // so cannot replace the "0".
  world.Frames(1);
  service.AddScore(5);
  world.Frames(1);
  EXPECT_EQ(text->text(), "0");  // the value shown when it was last enabled
}

TEST_F(UtilityScoreLabel, MissingServiceOrTextIsAnError) {
  ServiceLocator<IScoreService>::SetSource(nullptr);
  label->gameObject()->SetActive(true);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no score service"));

  ServiceLocator<IScoreService>::SetSource([]() -> IScoreService* { return g_score; });
  // The service is looked up on enabling, so the label is switched off and on again to take the
  // restored source. The missing text is checked after a frame, since the write goes through the
  // dispatcher.
  label->gameObject()->SetActive(false);
  label->set_text(nullptr);
  label->gameObject()->SetActive(true);
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no text component"));
}

TEST_F(UtilityScoreLabel, AnUpdatePostedBeforeTheLabelWentDoesNothing) {
  label->gameObject()->SetActive(true);
  // The update posted on enabling is still queued at this point, so the dispatcher will run it
  // after the label is gone.
  engine::Object::DestroyImmediate(label->gameObject());
  world.Frames(1);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

// ---------------------------------------------------------------------------------------------
// LevelNumberLabel

class LabelLocalization final : public LocalizationService {
 public:
  engine::Event<>& LanguageChanged() override { return changed_; }
  // The key is taken by value, so the coroutine keeps its own copy across the yield. Any key other
  // than the caption's comes back unchanged and would show up in the label's text.
  engine::Task<std::string> GetStringAsync(std::string key) override {
    co_await engine::Yield();
    co_return key == LevelNumberLabel::kCaptionKey ? "Level" : key;
  }
  std::string Translate(std::string_view key) override { return std::string(key); }
  GameLanguage CurrentLanguage() override { return GameLanguage::English; }
  void Initialize(const ServiceArgs&) override {}

 private:
  engine::Event<> changed_;
};

LabelLocalization* g_labelLocalization = nullptr;

TEST(UtilityLevelLabel, ShowsTheCaptionAndTheLevelNumber) {
  TestWorld world;
  LabelLocalization localization;
  g_labelLocalization = &localization;
  LocalizationAccess::SetSource([]() -> LocalizationService* { return g_labelLocalization; });
  world.LoadScene(R"({"objects": []})", "Level_7", 10);
  GameObject* go = world.Spawn("Title");
  auto* text = go->AddComponent<engine::TextMeshProUGUI>();
  text->set_text("authored");
  auto* label = go->AddComponent<LevelNumberLabel>();
  // The label is already on an active object here, so it must not need its text before the first
  // frame. The three frames then cover the wait for the caption.
  label->set_text(text);
  world.Frames(3);
  EXPECT_EQ(text->text(), "Level 7");

  // Without a service the second label must keep its authored text and log an error, not show a
  // number without its caption.
  LocalizationAccess::SetSource(nullptr);
  GameObject* other = world.Spawn("Other");
  auto* otherText = other->AddComponent<engine::TextMeshProUGUI>();
  otherText->set_text("authored");
  other->AddComponent<LevelNumberLabel>()->set_text(otherText);
  world.Frames(2);
  EXPECT_EQ(otherText->text(), "authored");
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no localization service"));
  g_labelLocalization = nullptr;
}

}  // namespace
