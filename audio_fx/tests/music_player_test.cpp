// The music player: the first switch, team-size states and the delays of calmer changes, the sting,
// zones by build index, menu music, crossfade end levels, mute following the settings, repeated
// set-up, authoring errors and the shipped prefab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fx/tests/music_fixture.h"
#include "core/BackgroundMusicService.h"
#include "core/ServiceLocator.h"
#include "engine/core/Time.h"

using namespace game;
using namespace game::music_test;
using engine::LogType;

namespace {

// Level only has to come before Initialize, because the set-up reads the active scene to pick its
// zone: level 2 is build index 5, so zone 0. The player itself survives the scene load because the
// fixture marks it with DontDestroyOnLoad.
TEST_F(MusicTest, FirstSwitchCrossfadesAtOnceToTheLevelDefault) {
  MakePlayer();
  Level(2);
  player->Initialize();
  EXPECT_TRUE(player->ready());
  EXPECT_FALSE(player->muted());
  EXPECT_EQ(player->state(), 0);
  EXPECT_TRUE(Playing(0));  // started within the call
  EXPECT_TRUE(player->switching());
  // The fade is linear in amplitude and turned into decibels at each step. At step 1 of 20 the
  // amplitude is 0.0001 + 0.9999 * 0.05 = 0.0501, which gives about -39 dB. The 0.0001 keeps the
  // logarithm finite and is where the -120 dB of kSilentDb comes from.
  EXPECT_NEAR(Param(0), 30.f * std::log10(0.0001f + 0.9999f * 0.05f), 1e-3);  // first of 20 steps
  world.Seconds(2.5f);
  EXPECT_FALSE(player->switching());
  EXPECT_EQ(player->currentName(), "Explore");
  EXPECT_NEAR(Param(0), kFullDb, 1e-3);
  EXPECT_TRUE(world.log().Contains(LogType::Log, "music: zone 0 state Explore"));
  // The fixture also authors four tracks for zone 1. They must not show up here, since sources are
  // made only for the common tracks and the current zone.
  EXPECT_EQ(player->sourceCount(), 6u);  // menu, sting and the zone's four
}

// The rows build on each other: every step starts from the track and the pending request the step
// before it left, so reordering or removing a row changes what the later ones mean.
TEST_F(MusicTest, TeamSizeSelectsTheStateAndCalmerChangesWait) {
  struct Step {
    const char* what;
    int team;           // raised before the step; -1 raises nothing
    float wait;         // seconds of real time after the raise
    const char* current;  // the current track then
  };
  MakePlayer();
  StartIn(2);
  const Step steps[] = {
      {"one companion: up the list, at once", 1, 2.5f, "Companion"},
      {"two: up again, at once", 2, 2.5f, "Team"},
      {"none: 2 -> 0 waits 15 s", 0, 14.8f, "Team"},
      {"... then crossfades", -1, 2.5f, "Explore"},
      {"one again", 1, 2.5f, "Companion"},
      {"none: 1 -> 0 waits 15 s", 0, 14.8f, "Companion"},
      {"... then crossfades", -1, 2.5f, "Explore"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.team >= 0) GameEvents::TeamSizeChanged.Raise(s.team);
    // A wait of 14.8 s stops just short of the 15 s delay, so the old track must still be current.
    // The following -1 row brings the total to 17.3 s, which leaves 2.3 s for the crossfade that
    // starts at 15 s.
    world.Seconds(s.wait);
    EXPECT_EQ(player->currentName(), s.current);
  }
  EXPECT_TRUE(Playing(0));
  EXPECT_FALSE(Playing(1));  // the outgoing track was paused, not only faded
  EXPECT_GT(player->SourceOf(1)->time(), 0.f);  // and keeps its place
  EXPECT_NEAR(Param(0), kFullDb, 1e-3);
  // The tolerance is wider at the silent end, where the logarithm is steep and a tiny rounding
  // error in the amplitude moves the decibel value far more than it does near full level.
  EXPECT_NEAR(Param(1), kSilentDb, 1e-2);
}

TEST_F(MusicTest, TwoToOneWaitsFifteenSecondsAndALaterRequestReplacesAPendingOne) {
  MakePlayer();
  StartIn(2);
  GameEvents::TeamSizeChanged.Raise(2);
  world.Seconds(2.5f);
  GameEvents::TeamSizeChanged.Raise(1);  // 2 -> 1: calmer, 15 s
  world.Seconds(14.8f);
  EXPECT_EQ(player->currentName(), "Team");
  world.Seconds(2.5f);
  EXPECT_EQ(player->currentName(), "Companion");
  // States 1 to 3 end at amplitude 1.25 instead of 1, so the expected level is 30 * log10(1.25),
  // about +2.9 dB, and not 0 dB.
  EXPECT_NEAR(Param(1), kRaisedDb, 1e-3);

  GameEvents::TeamSizeChanged.Raise(0);  // pending for 15 s ...
  world.Seconds(5.f);
  GameEvents::TeamSizeChanged.Raise(2);  // ... replaced by a change up the list, at once
  // The dropped request to state 0 would have come due 10 s into this wait. Waiting 20 s shows
  // that it was cancelled and not merely overtaken, since it would otherwise have brought Explore
  // back.
  world.Seconds(20.f);
  EXPECT_EQ(player->currentName(), "Team");
  EXPECT_EQ(player->state(), 2);
}

TEST_F(MusicTest, AChangeUpTheListDuringACrossfadeWaitsThreeSeconds) {
  MakePlayer();
  Level(2);
  player->Initialize();  // crossfade to 0 under way
  world.Seconds(0.5f);
  ASSERT_TRUE(player->switching());
  GameEvents::TeamSizeChanged.Raise(1);
  // The raise came 0.5 s into the crossfade, so the request is due at 3.5 s. This check falls at
  // 3.3 s and the next at 3.7 s, one on each side of it.
  world.Seconds(2.8f);  // the first crossfade ended; the request waits 3 s from the raise
  EXPECT_EQ(player->currentName(), "Explore");
  EXPECT_FALSE(Playing(1));
  world.Seconds(0.4f);
  EXPECT_TRUE(Playing(1));
  world.Seconds(2.5f);
  EXPECT_EQ(player->currentName(), "Companion");
}

TEST_F(MusicTest, CalmerChangeAfterAStingWaitsFiveSeconds) {
  // A 30 s sting outlasts the whole test. With the usual 4 s one, its own return to the default
  // state would fall inside the 5 s being measured.
  MakePlayer(30.f);
  StartIn(2);
  GameEvents::TeamSizeChanged.Raise(2);
  world.Seconds(2.5f);
  GameEvents::MonstersCleared.Raise();  // 2 -> 4: outside the list, at once
  // Half a second is too short for the crossfade to the sting to finish. That keeps Team as the
  // current track when the next request arrives, which is the condition that selects the 5 s
  // delay.
  world.Seconds(0.5f);
  GameEvents::TeamSizeChanged.Raise(1);  // from 4 to 1 while the current track is still Team: 5 s
  world.Seconds(4.8f);
  EXPECT_FALSE(Playing(1));
  world.Seconds(0.4f);
  EXPECT_TRUE(Playing(1));
}

TEST_F(MusicTest, ListedLevelsUseStateThreeForEveryTeamChange) {
  MakePlayer();
  StartIn(20);
  // The 0 in the middle is the telling value: on an ordinary level, going from one companion to
  // none waits 15 s and ends in state 0. Here 2.5 s after each raise the state is 3, whatever the
  // team size. Level 20 has build index 23, the last one of zone 0.
  for (int team : {1, 0, 3}) {
    SCOPED_TRACE(team);
    GameEvents::TeamSizeChanged.Raise(team);
    world.Seconds(2.5f);
    EXPECT_EQ(player->state(), 3);
    EXPECT_EQ(player->currentName(), "Feature");
  }
  EXPECT_NEAR(Param(3), kRaisedDb, 1e-3);
}

TEST_F(MusicTest, StingPlaysOnceThenReturnsToTheDefaultState) {
  MakePlayer(4.f);
  StartIn(2);
  engine::Time::set_timeScale(0.f);  // real time: the music goes on while the game is paused
  GameEvents::MonstersCleared.Raise();
  EXPECT_EQ(player->state(), MusicPlayer::kStingState);
  EXPECT_TRUE(Playing(MusicPlayer::kStingState));
  // The checks at 3.8 s and 4.2 s sit on both sides of the 4 s clip length, so the return has to
  // follow the length of the clip.
  world.Seconds(3.8f);
  EXPECT_EQ(player->state(), MusicPlayer::kStingState);
  EXPECT_FALSE(Playing(0));  // paused by the sting
  world.Seconds(0.4f);
  EXPECT_EQ(player->state(), 0);
  world.Seconds(2.5f);
  EXPECT_EQ(player->currentName(), "Explore");
  EXPECT_TRUE(Playing(0));
  EXPECT_EQ(Plays("Sting"), 1);
  engine::Time::set_timeScale(1.f);
}

TEST_F(MusicTest, StingWithoutTrackReturnsAtOnceAndAMenuStopsTheReturn) {
  // With a length of 0 the fixture leaves the sting out of commonTracks, so the state exists and
  // has an output group but has no source to play.
  MakePlayer(0.f);  // no sting track
  StartIn(2);
  GameEvents::MonstersCleared.Raise();
  // Two frames are far less than any of the delays for calmer changes, so the return from a
  // missing sting must not go through them.
  world.Frames(2);
  EXPECT_EQ(player->state(), 0);
  EXPECT_EQ(player->currentName(), "Explore");

  player->commonTracks.push_back(Track(MusicPlayer::kStingState, "Sting", 4.f, false));
  // The new entry in commonTracks has no source until the tracks are built again, so raising the
  // event before this call would repeat the case without a sting.
  player->BuildAllTracks();
  GameEvents::MonstersCleared.Raise();
  world.Seconds(1.f);
  Menu();
  // Seven seconds have passed since the sting began, well beyond its 4 s. A return to state 0 that
  // was still pending would have fired by now and pulled the player out of the menu state.
  world.Seconds(6.f);
  EXPECT_EQ(player->state(), MusicPlayer::kMenuState);  // the return to 0 never came
  EXPECT_EQ(player->zone(), MusicPlayer::kMenuZone);
}

TEST_F(MusicTest, ZonesFollowTheBuildIndex) {
  MakePlayer();
  StartIn(2);
  GameEvents::TeamSizeChanged.Raise(2);
  world.Seconds(2.5f);
  engine::AudioSource* zone0 = player->SourceOf(0);

  Level(3);  // same zone: nothing changes
  world.Seconds(2.5f);
  EXPECT_EQ(player->state(), 2);
  EXPECT_EQ(player->currentName(), "Team");
  // The same pointer means that the sources were kept and not rebuilt with equal clips, which a
  // check of the clip name alone would not tell.
  EXPECT_EQ(player->SourceOf(0), zone0);

  world.log().Clear();
  Level(21);  // build index 24: zone 1 rebuilds and restarts at 0
  EXPECT_EQ(player->zone(), 1);
  EXPECT_EQ(player->state(), 0);
  EXPECT_TRUE(world.log().Contains(LogType::Log, "music: zone 1 state Explore"));
  world.Seconds(2.5f);
  ASSERT_NE(player->SourceOf(0), nullptr);
  EXPECT_EQ(player->SourceOf(0)->clip()->name(), ClipName(1, 0));
  EXPECT_TRUE(Playing(0));
  EXPECT_EQ(player->currentName(), "Explore");
  // The count stays at six because the four sources of zone 0 give way to those of zone 1. Ten
  // would mean that the old ones were left behind.
  EXPECT_EQ(player->sourceCount(), 6u);
}

TEST_F(MusicTest, MenuMusicFadesOutWhenALevelStartsAndALevelTrackFadesInTheMenu) {
  MakePlayer();
  Menu();
  player->Initialize();
  EXPECT_EQ(player->zone(), MusicPlayer::kMenuZone);
  EXPECT_EQ(player->state(), MusicPlayer::kMenuState);
  EXPECT_TRUE(world.log().Contains(LogType::Log, "music: zone 5 state Menu"));
  world.Seconds(2.5f);
  EXPECT_TRUE(Playing(MusicPlayer::kMenuState));
  EXPECT_NEAR(Param(MusicPlayer::kMenuState), kFullDb, 1e-3);
  EXPECT_EQ(player->menuTrackName(), "Menu");

  Level(2);
  world.Seconds(2.5f);
  EXPECT_EQ(player->currentName(), "Explore");
  // The two directions differ: the menu track is stopped once it has faded, while a level track
  // goes on playing silently in the menu. That is why the checks below need the mixer level as
  // well as the playing flag.
  EXPECT_FALSE(Playing(MusicPlayer::kMenuState));  // faded out and stopped
  EXPECT_NEAR(Param(MusicPlayer::kMenuState), kSilentDb, 1e-2);
  EXPECT_EQ(player->menuTrackName(), "");

  Menu();
  world.Seconds(2.5f);
  EXPECT_EQ(player->currentName(), "Menu");
  EXPECT_TRUE(Playing(0));  // only faded in the menu
  EXPECT_NEAR(Param(0), kSilentDb, 1e-2);
}

TEST_F(MusicTest, MuteFollowsTheSettingsAndSetMuted) {
  // The volume is set before the player is made, so the set-up has to read the stored setting
  // itself and cannot rely on a later change notice.
  settings->SetChannelVolume1(-77.f);  // counts as muted
  MakePlayer();
  StartIn(2);
  EXPECT_TRUE(player->muted());
  EXPECT_FALSE(Playing(0));

  player->SetMuted(false);
  EXPECT_TRUE(Playing(0));
  // No time passes between unmuting and this check. The mixer level must therefore already have
  // reached its end value while the player was muted, so that unmuting only has to start the
  // source.
  EXPECT_NEAR(Param(0), kFullDb, 1e-3);  // the crossfade's end level, in decibels

  GameEvents::TeamSizeChanged.Raise(1);
  world.Seconds(2.5f);
  player->SetMuted(true);
  EXPECT_FALSE(Playing(1));
  player->SetMuted(false);
  EXPECT_TRUE(Playing(1));
  EXPECT_NEAR(Param(1), kRaisedDb, 1e-3);

  // Muting during a crossfade stops both tracks at the next step.
  GameEvents::TeamSizeChanged.Raise(2);
  // Half a second leaves the crossfade from state 1 to state 2 under way, so both sources are
  // playing when the mute arrives. The 0.2 s after it gives the fade time to reach its next step.
  world.Seconds(0.5f);
  player->SetMuted(true);
  world.Seconds(0.2f);
  EXPECT_FALSE(Playing(1));
  EXPECT_FALSE(Playing(2));
}

TEST_F(MusicTest, AudibleSettingsLeaveTheMusicOn) {
  // -76.99 lies just above the -77 that the previous test uses as muted, so the pair pins the
  // threshold from both sides.
  for (float db : {-76.99f, 0.f}) {
    SCOPED_TRACE(db);
    settings->SetChannelVolume1(db);
    MakePlayer();
    Level(2);
    player->Initialize();
    world.Seconds(2.5f);
    EXPECT_FALSE(player->muted());
    EXPECT_TRUE(Playing(0));
    // Each round makes a new player, so the old one has to go first or its event handlers would
    // react alongside the new one's. Destroy is deferred, hence the frame after it.
    engine::Object::Destroy(player->gameObject());
    world.Frames(1);
  }
}

TEST_F(MusicTest, RepeatedSetUpKeepsOneHandlerPerEventAndTheRunningTrack) {
  MakePlayer();
  // The count is taken before Initialize because other code may listen to scene loads too. Later
  // checks compare against this baseline and not against a fixed number.
  const size_t sceneHandlers = engine::SceneManager::sceneLoaded().count();
  StartIn(2);
  const int explorePlays = Plays(ClipName(0, 0));
  for (int i = 0; i < 3; ++i) {
    player->Initialize();
    world.Seconds(0.5f);
  }
  world.Seconds(3.f);
  EXPECT_EQ(GameEvents::TeamSizeChanged.HandlerCount(), 1u);
  EXPECT_EQ(GameEvents::MonstersCleared.HandlerCount(), 1u);
  EXPECT_EQ(engine::SceneManager::sceneLoaded().count(), sceneHandlers + 1);
  EXPECT_EQ(player->sourceCount(), 6u);
  // The components on the object are counted as well as the player's own list, since sources
  // dropped from the list but left on the object would otherwise go unnoticed.
  EXPECT_EQ(player->gameObject()->GetComponents<engine::AudioSource>().size(), 6u);
  EXPECT_TRUE(Playing(0));  // not silenced by the re-created sources
  EXPECT_EQ(Plays(ClipName(0, 0)), explorePlays);  // nor restarted

  GameEvents::TeamSizeChanged.Raise(1);
  // A change up the list starts its source inside the raise, so no time has to pass. A second
  // handler would show up here as a second play.
  EXPECT_EQ(Plays(ClipName(0, 1)), 1);  // one handler: one switch

  // Destroyed: the handlers go.
  engine::Object::Destroy(player->gameObject());
  world.Frames(1);
  EXPECT_EQ(GameEvents::TeamSizeChanged.HandlerCount(), 0u);
  EXPECT_EQ(engine::SceneManager::sceneLoaded().count(), sceneHandlers);
}

TEST_F(MusicTest, ChangedTracksAreRebuiltAndStartedOnRepeatedSetUp) {
  MakePlayer();
  StartIn(2);
  engine::AudioSource* old = player->SourceOf(0);
  // One entry of zone 0 is swapped for another clip, while the state and the number of tracks stay
  // the same. The set-up therefore has to compare the clips to see that a rebuild is due.
  player->zoneSets[0].Tracks[0] = Track(0, "Explore2");
  player->Initialize();
  world.Seconds(2.5f);
  // The old source may already be destroyed at this point, so its pointer is only compared and
  // never followed.
  ASSERT_NE(player->SourceOf(0), old);
  EXPECT_EQ(player->SourceOf(0)->clip()->name(), "Explore2");
  EXPECT_TRUE(Playing(0));
  EXPECT_EQ(player->gameObject()->GetComponents<engine::AudioSource>().size(), 6u);
}

TEST_F(MusicTest, AuthoringErrorsStopTheSetUpWithAnError) {
  struct Case {
    const char* what;
    void (*spoil)(MusicPlayer*);
    const char* error;
  };
  const Case cases[] = {
      {"no output group for a state", [](MusicPlayer* p) { p->outputGroups.pop_back(); }, "no output group"},
      {"no zone set nor zone 0", [](MusicPlayer* p) { p->zoneSets.clear(); }, "no tracks for music zone"},
      {"no mixer", [](MusicPlayer* p) { p->mixer = nullptr; }, "no music mixer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    world.log().Clear();
    MakePlayer();
    c.spoil(player);
    Level(2);
    player->Initialize();
    world.Seconds(2.5f);
    EXPECT_TRUE(world.log().Contains(LogType::Error, c.error));
    EXPECT_EQ(player->currentName(), "");
    engine::Object::Destroy(player->gameObject());
    world.Frames(1);
  }
}

TEST_F(MusicTest, StatesOutsideTheSixHaveNoNameAndChangeNothing) {
  EXPECT_EQ(MusicPlayer::StateName(6), "");
  EXPECT_EQ(MusicPlayer::StateName(-1), "");
  // An unknown name gives 0, which is also the index of Explore. A caller cannot tell the two
  // apart from the result.
  EXPECT_EQ(MusicPlayer::StateIndex("nothing"), 0);
  EXPECT_EQ(MusicPlayer::StateIndex("Menu"), 5);
  MakePlayer();
  StartIn(2);
  player->SetState(9, false);
  world.Seconds(2.5f);
  EXPECT_EQ(player->currentName(), "Explore");
  EXPECT_TRUE(Playing(0));
}

TEST_F(MusicTest, TheShippedPrefabHasEveryStateInEveryZone) {
  BackgroundMusicService* service = MusicPlayer::Instance();
  auto* shipped = dynamic_cast<MusicPlayer*>(service);
  ASSERT_NE(shipped, nullptr);
  EXPECT_EQ(ServiceLocator<BackgroundMusicService>::Get(), service);
  ASSERT_TRUE(shipped->mixer);
  for (int s = 0; s < MusicPlayer::kStateCount; ++s) {
    float v = 0.f;
    // The return value says whether the mixer exposes a parameter with the state's name. The level
    // itself does not matter here, since a missing parameter would leave that state without a
    // fade.
    EXPECT_TRUE(shipped->mixer->GetFloat(MusicPlayer::StateName(s), v)) << MusicPlayer::StateName(s);
  }
  for (int zone = 0; zone <= 4; ++zone) {
    SCOPED_TRACE(zone);
    bool found = false;
    for (const MusicZoneTracks& z : shipped->zoneSets) {
      if (z.Zone != zone) continue;
      found = true;
      EXPECT_EQ(z.Tracks.size(), 4u);
      for (const MusicTrackEntry& t : z.Tracks) EXPECT_TRUE(t.Clip) << t.State;
    }
    // Without this flag a zone with no set at all would pass, because the checks inside the loop
    // would never run for it.
    EXPECT_TRUE(found);
  }
  // The fixture's helpers read the player through this member, so it has to point to the shipped
  // one before Playing is called.
  player = shipped;
  Menu();
  shipped->Initialize();
  world.Seconds(2.5f);
  EXPECT_TRUE(Playing(MusicPlayer::kMenuState));
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

}  // namespace

namespace {

TEST_F(MusicTest, SwitchesRequestedBeforeSetUpWaitAndDieQuietlyWithThePlayer) {
  MakePlayer();
  Level(2);
  player->SetState(1, false);  // not ready: polls every 100 ms
  world.Seconds(0.5f);
  EXPECT_FALSE(Playing(1));
  player->Initialize();
  world.Seconds(0.15f);  // the set-up's own switch to 0 came first; the waiting one follows it
  EXPECT_TRUE(Playing(0));
  // The waiting request goes up the list while the first crossfade runs, so it is held for 3 s.
  // The 3.5 s cover that delay and the start of its source.
  world.Seconds(3.5f);
  EXPECT_TRUE(Playing(1));

  MakePlayer();
  player->SetState(2, false);
  engine::Object::Destroy(player->gameObject());
  // Half a second spans several of the 100 ms polls, so a poll that outlived its player would have
  // run and reported an error by now.
  world.Seconds(0.5f);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

}  // namespace
