// The interface sound bank: each of the fourteen cue operations plays its cue once (also after
// repeated set-up), waiting for the set-up, the effects mute setting, the one panel-open flag, the
// feedback event, volume fades and the shipped prefab.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/OneShotSoundBank.h"
#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/ServiceLocator.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/UserSettingsStore.h"

using namespace game;
using engine::SoundEvent;
using engine::SoundLog;

namespace {

// Fills a sound bank with made-up clips, drives it through its cue calls and reads the results
// back from the shared sound log. The fixture registers the types, loads the settings and adds the
// entries, but leaves bank->Initialize() to each test, so that entries can still be changed and
// requests made before it. A test then clears the log, makes its calls, lets frames or seconds
// pass where the bank needs them, and compares the whole play table with the expected one, so a
// wrong extra cue fails as surely as a missing one.
constexpr int kCueCount = 17;

class UiCuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
    settings = dynamic_cast<UserSettingsStore*>(UserSettingsStore::Instance());
    ASSERT_NE(settings, nullptr);
    settings->Initialize();
    bank = world.Add<OneShotSoundBank>("Bank");
    for (int id = 0; id < kCueCount; ++id) {
      InterfaceSoundEntry e;
      e.Id = id;
      // The clip name is the link to the log: PlayCounts and Stops find a cue by the same
      // Name(id).
      e.Clip = engine::AudioClip::Create(Name(id), 500, 1, 1000);
      e.Loop = id == OneShotSoundBank::kHoldLoop;
      // The fade test relies on this level: a third of 0.9 is 0.3.
      e.Volume = 0.9f;
      bank->entries.push_back(e);
    }
  }

  static std::string Name(int id) { return "Cue" + std::to_string(id); }
  // Plays per cue id since the last clear.
  static std::map<int, int> PlayCounts() {
    std::map<int, int> counts;
    for (int id = 0; id < kCueCount; ++id)
      if (int n = SoundLog::Count(SoundEvent::Play, {}, Name(id))) counts[id] = n;
    return counts;
  }
  static int Stops(int id) { return SoundLog::Count(SoundEvent::Stop, {}, Name(id)); }
  // Only for ids the bank holds, since the result of Find is used unchecked.
  bool Playing(int id) { return bank->Find(id)->Source->isPlaying(); }

  engine::test::TestWorld world;
  UserSettingsStore* settings = nullptr;
  OneShotSoundBank* bank = nullptr;
};

struct CueCase {
  const char* operation;
  // Runs before the log is cleared, so the sounds it makes are not counted.
  std::function<void(UiSoundCues&)> before;  // may be empty
  std::function<void(UiSoundCues&)> call;
  int plays;      // the cue it must play once
  // 0 is a real cue id, so -1 stands for no stop check.
  int stops = -1;  // a cue it must stop
};

TEST_F(UiCuesTest, EachOperationPlaysItsCueOnceAlsoAfterRepeatedSetUp) {
  // Sixteen rows for fourteen operations, as PanelOpened and PanelClosed appear with kinds 0 and
  // 1. Cue 6 has no row because it is raised through an event.
  const std::vector<CueCase> cases = {
      {"PlayCue0", {}, [](UiSoundCues& c) { c.PlayCue0(); }, 0},
      {"PlayCue1", {}, [](UiSoundCues& c) { c.PlayCue1(); }, 1},
      {"PlayCue2", {}, [](UiSoundCues& c) { c.PlayCue2(); }, 2},
      {"PlayCue3", {}, [](UiSoundCues& c) { c.PlayCue3(); }, 3},
      {"PlayCue4", {}, [](UiSoundCues& c) { c.PlayCue4(); }, 4},
      {"PlayPurchase", [](UiSoundCues& c) { c.SetHoldLoop(true); }, [](UiSoundCues& c) { c.PlayPurchase(); }, 5, 7},
      {"SetHoldLoop(true)", {}, [](UiSoundCues& c) { c.SetHoldLoop(true); }, 7},
      {"PlayCue8", {}, [](UiSoundCues& c) { c.PlayCue8(); }, 8},
      {"PlayCue9", {}, [](UiSoundCues& c) { c.PlayCue9(); }, 9},
      {"PanelOpened(0)", {}, [](UiSoundCues& c) { c.PanelOpened(0); }, 10},
      {"PanelOpened(1)", {}, [](UiSoundCues& c) { c.PanelOpened(1); }, 12},
      {"PanelClosed(0)", [](UiSoundCues& c) { c.PanelOpened(2); }, [](UiSoundCues& c) { c.PanelClosed(0); }, 11},
      {"PanelClosed(1)", [](UiSoundCues& c) { c.PanelOpened(2); }, [](UiSoundCues& c) { c.PanelClosed(1); }, 13},
      {"PlayCue14", {}, [](UiSoundCues& c) { c.PlayCue14(); }, 14},
      {"PlayCue16", {}, [](UiSoundCues& c) { c.PlayCue16(); }, 16},
      {"PlayCue15", {}, [](UiSoundCues& c) { c.PlayCue15(); }, 15},
  };
  UiSoundCues& cues = *bank;
  // Both rounds use the same bank, so the second one brings it to four Initialize calls in total.
  for (int setUps : {1, 3}) {
    for (int i = 0; i < setUps; ++i) bank->Initialize();
    world.Frames(1);
    // One source per entry, however often set-up ran; a set-up that added them again would give 34
    // after the second call.
    EXPECT_EQ(bank->gameObject()->GetComponents<engine::AudioSource>().size(), static_cast<size_t>(kCueCount));
    for (const CueCase& c : cases) {
      SCOPED_TRACE(std::string(c.operation) + " after " + std::to_string(setUps) + " set-up(s)");
      if (c.before) c.before(cues);
      world.Frames(1);
      // For PlayPurchase the log now forgets the start of loop 7, leaving the play of cue 5 and
      // the stop of cue 7 to be counted.
      SoundLog::Clear();
      c.call(cues);
      world.Frames(1);
      EXPECT_EQ(PlayCounts(), (std::map<int, int>{{c.plays, 1}}));
      if (c.stops >= 0) {
        EXPECT_EQ(Stops(c.stops), 1);
      }
      // Puts the shared bank back to no loop and no open panel, so a case does not depend on the
      // one before it.
      cues.SetHoldLoop(false);
      cues.PanelClosed(2);
      world.Frames(1);
    }
  }
}

TEST_F(UiCuesTest, FeedbackEventPlaysCueSixOnceWhateverTheValue) {
  bank->Initialize();
  bank->Initialize();
  for (int value : {0, 4, -3}) {
    SCOPED_TRACE(value);
    SoundLog::Clear();
    GameEvents::FeedbackCue.Raise(value);
    EXPECT_EQ(PlayCounts(), (std::map<int, int>{{OneShotSoundBank::kFeedback, 1}}));
  }
  // Two set-ups leave one handler; a second would have played the cue twice per event.
  EXPECT_EQ(GameEvents::FeedbackCue.HandlerCount(), 1u);
  // The event outlives the bank, so the bank has to take its handler off when it is destroyed.
  engine::Object::Destroy(bank->gameObject());
  world.Frames(1);
  EXPECT_EQ(GameEvents::FeedbackCue.HandlerCount(), 0u);
}

TEST_F(UiCuesTest, RequestsBeforeSetUpWaitForIt) {
  bank->PlayCue8();
  // A stop may also come early, for a cue that never started.
  bank->StopCue(7);
  world.Seconds(0.5f);
  EXPECT_TRUE(PlayCounts().empty());
  bank->Initialize();
  // Set-up does not have to play the waiting request itself; the request checks again at
  // intervals, hence the short wait.
  world.Seconds(0.12f);  // the next poll
  EXPECT_EQ(PlayCounts(), (std::map<int, int>{{8, 1}}));
}

TEST_F(UiCuesTest, MutedEffectsSilencePlaysButStopsStillWork) {
  bank->Initialize();
  bank->SetHoldLoop(true);
  EXPECT_TRUE(Playing(OneShotSoundBank::kHoldLoop));
  // Exactly -77 dB already counts as muted, while -76.9 below is audible again.
  settings->SetChannelVolume0(-77.f);
  // Drops the play logged when the loop started, which came before the mute.
  SoundLog::Clear();
  bank->PlayCue3();
  bank->PanelOpened(0);
  EXPECT_TRUE(PlayCounts().empty());
  EXPECT_TRUE(bank->panelOpen());  // the flag is still set
  bank->SetHoldLoop(false);
  EXPECT_FALSE(Playing(OneShotSoundBank::kHoldLoop));
  settings->SetChannelVolume0(-76.9f);
  bank->PlayCue3();
  EXPECT_EQ(PlayCounts(), (std::map<int, int>{{3, 1}}));
}

TEST_F(UiCuesTest, OnePanelFlagForAllPanels) {
  bank->Initialize();
  bank->PanelOpened(0);
  bank->PanelOpened(1);
  SoundLog::Clear();
  // Plays cue 11 and lowers the flag, so the next close finds nothing open and cue 13 stays
  // silent.
  bank->PanelClosed(0);
  bank->PanelClosed(1);  // no panel marked open any more: silent
  EXPECT_EQ(PlayCounts(), (std::map<int, int>{{OneShotSoundBank::kPanelClose0, 1}}));
  EXPECT_FALSE(bank->panelOpen());
  bank->PanelOpened(7);  // other kinds: the flag, no sound
  EXPECT_TRUE(bank->panelOpen());
  bank->PanelClosed(7);
  EXPECT_FALSE(bank->panelOpen());
  // The log still holds the close of kind 0 from above, so a size of one means kind 7 added no
  // sound.
  EXPECT_EQ(PlayCounts().size(), 1u);
}

TEST_F(UiCuesTest, UnknownIdsDoNothing) {
  // SetUp adds the ids in order, so index 9 is cue 9. Cue 10 then moves to that index, and a
  // lookup by position instead of id would play it.
  bank->entries.erase(bank->entries.begin() + 9);  // no cue 9
  bank->Initialize();
  SoundLog::Clear();
  bank->PlayCue9();
  bank->StopCue(40);
  bank->Fade(40, true);
  EXPECT_TRUE(PlayCounts().empty());
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

TEST_F(UiCuesTest, FadesLowerToAThirdAndRaiseUpToFullVolume) {
  bank->Initialize();
  engine::AudioSource* s = bank->Find(2)->Source.get();
  bank->Fade(2, true);  // 0.9 -> just below 0.3 at 0.5 per second
  // The way from 0.9 to 0.3 takes 0.6 / 0.5 = 1.2 seconds, so 1.5 is enough.
  world.Seconds(1.5f);
  EXPECT_LT(s->volume(), 0.3f);
  EXPECT_GT(s->volume(), 0.28f);
  // A fade still running would lose another 0.5 in this second and reach zero.
  world.Seconds(1.f);
  const float lowered = s->volume();
  EXPECT_LT(lowered, 0.3f);
  EXPECT_GT(lowered, 0.28f);  // it ended

  s->set_volume(0.4f);
  // The target is three times the current level: 3 * 0.4 = 1.2.
  bank->Fade(2, false);  // aims at 1.2, capped at 1.0
  world.Seconds(1.5f);
  EXPECT_FLOAT_EQ(s->volume(), 1.f);
  // Set by hand after the raise; a raise still at work would push it up again.
  s->set_volume(0.5f);
  world.Seconds(0.5f);
  EXPECT_FLOAT_EQ(s->volume(), 0.5f);  // the raise has ended and holds nothing
}

TEST_F(UiCuesTest, TheShippedPrefabHasEveryCue) {
  UiSoundCues* service = OneShotSoundBank::Instance();
  // Find belongs to the bank and not to the cue interface, hence the cast.
  auto* shipped = dynamic_cast<OneShotSoundBank*>(service);
  ASSERT_NE(shipped, nullptr);
  EXPECT_EQ(ServiceLocator<UiSoundCues>::Get(), service);
  for (int id = 0; id < kCueCount; ++id) {
    InterfaceSoundEntry* e = shipped->Find(id);
    ASSERT_NE(e, nullptr) << id;
    EXPECT_TRUE(e->Clip) << id;
    EXPECT_TRUE(e->Output) << id;
  }
  EXPECT_TRUE(shipped->Find(OneShotSoundBank::kHoldLoop)->Loop);
  shipped->Initialize();
  SoundLog::Clear();
  service->PlayCue16();
  // Counts without a clip name, so a second sound of any kind would fail here.
  EXPECT_EQ(SoundLog::Count(SoundEvent::Play), 1);
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

}  // namespace
