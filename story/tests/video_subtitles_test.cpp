// Subtitles on the video clock (the timeline's table) and the cutscene's volume ducker.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/TextMeshPro.h"
#include "engine/video/VideoClip.h"
#include "engine/video/VideoPlayer.h"
#include "story/CutsceneVolumeDucker.h"
#include "story/StoryTypes.h"
#include "story/VideoSubtitleScreen.h"
#include "ui/UiTypes.h"
#include "ui/VideoCutsceneScreen.h"
#include "ui/tests/ui_localization_fake.h"

namespace game {
namespace {

// Drives the subtitle screen from a video clock set by hand, and the volume ducker from a cutscene
// shown and finished by hand. The first fixture needs its localization table filled before the
// world runs, because the timeline takes its translated lines at Start. The second reads results
// back from the mixer, the state that the ducker and the tests share.
class VideoSubtitlesTest : public ::testing::Test {
 protected:
  VideoSubtitlesTest() : located_(&loc_) {
    for (int n = 1; n <= 7; ++n) loc_.table["subtitle_intro_" + std::to_string(n)] = "line " + std::to_string(n);
    player_ = world_.Add<engine::VideoPlayer>("Video");
    player_->set_clip(engine::VideoClip::Create("Intro", 70.0));
    text_ = world_.Add<engine::TextMeshProUGUI>("Subtitle");
    subtitles_ = world_.Spawn("Subtitles")->AddComponent<VideoSubtitleScreen>();
    subtitles_->set_parts(text_, player_);
    world_.Frames(2);  // Start builds the timeline
  }

  engine::test::TestWorld world_;
  ui_test::TableLocalization loc_;
  ui_test::LocatedLocalization located_;
  engine::VideoPlayer* player_ = nullptr;
  engine::TMP_Text* text_ = nullptr;
  VideoSubtitleScreen* subtitles_ = nullptr;
};

// The entry at 34.5 stands before the one at 34.25. Sorting the timeline by time would swap them
// and change which text wins where the two overlap.
TEST_F(VideoSubtitlesTest, TheTimelineKeepsItsOrderOfAddition) {
  const std::vector<VideoSubtitleScreen::Entry> expected = {
      {0.0f, ""},        {5.5f, "line 1"},  {11.25f, "line 2"}, {18.0f, "line 3"}, {21.5f, ""},
      {26.5f, "line 4"}, {34.5f, "line 5"}, {34.25f, ""},       {41.0f, "line 6"}, {43.0f, ""},
      {55.5f, "line 7"}, {59.5f, ""}};
  EXPECT_EQ(subtitles_->subtitles(), expected);
}

TEST_F(VideoSubtitlesTest, TheTextFollowsTheVideoClock) {
  struct Case {
    double clock;
    std::string text;
  };
  // In clock order: a row without a match keeps what the row before it showed.
  const Case cases[] = {
      {0.0, ""},        {4.99, ""},        {5.0, "line 1"},   {5.5, "line 1"},  {6.0, "line 1"},
      {11.0, "line 2"}, {21.2, ""},        {26.1, "line 4"},  {33.5, "line 4"}, {33.75, ""},
      {34.0, ""},       {34.25, ""},       {34.26, "line 5"}, {34.5, "line 5"}, {40.4, "line 5"},
      {40.5, "line 6"}, {42.6, ""},        {55.0, "line 7"},  {59.2, ""},       {61.0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    // Stopping and playing again rewinds the clock, so Advance lands on the row's absolute time
    // instead of adding to the previous row's.
    player_->Stop();
    player_->Play();
    player_->Advance(c.clock);
    ASSERT_EQ(player_->clockTime(), c.clock);
    subtitles_->UpdateSubtitle();
    EXPECT_EQ(text_->text(), c.text);
  }
}

TEST_F(VideoSubtitlesTest, ClearTextEmptiesTheLine) {
  text_->set_text("line 3");
  subtitles_->ClearText();
  EXPECT_EQ(text_->text(), "");
}

class CutsceneDuckerTest : public ::testing::Test {
 protected:
  CutsceneDuckerTest() {
    RegisterUiTypes();
    RegisterStoryTypes();
    mixer_ = engine::AudioMixer::Create("Game", R"({"groups": ["Master", "Master/Music"],
        "exposedParameters": {"MusicVolume": -10}})");
    cutscene_ = world_.Add<VideoCutsceneScreen>("Cutscene");
  }
  // The object stays inactive while the component is added and given its parts, so the ducker
  // first becomes active with its mixer group, cutscene and parameter already set.
  CutsceneVolumeDucker* Ducker(std::string parameter, float ducked) {
    engine::GameObject* go = world_.Spawn("Ducker");
    go->SetActive(false);
    auto* d = go->AddComponent<CutsceneVolumeDucker>();
    d->set_parts(mixer_->FindMatchingGroups("Music").front(), cutscene_, std::move(parameter), ducked);
    go->SetActive(true);
    return d;
  }
  float Volume() const {
    // A value no test expects, so a failed read cannot pass for a real level.
    float v = 999.f;
    mixer_->GetFloat("MusicVolume", v);
    return v;
  }

  engine::test::TestWorld world_;
  engine::AudioMixer* mixer_ = nullptr;
  VideoCutsceneScreen* cutscene_ = nullptr;
};

// The music starts at -10. A target of -100 is raised to the floor of -80, and a target of 5 is
// held at -10, because ducking must not make the music louder.
TEST_F(CutsceneDuckerTest, TheDuckClampsToTheFloorAndTheCurrentLevelAndTheFinishRestores) {
  struct Case {
    float ducked;
    float expected;
  };
  const Case cases[] = {{-100.f, -80.f}, {-80.f, -80.f}, {-30.f, -30.f}, {-10.f, -10.f}, {5.f, -10.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ducked);
    CutsceneVolumeDucker* d = Ducker("MusicVolume", c.ducked);
    EXPECT_EQ(Volume(), c.expected);
    EXPECT_EQ(d->savedLevel(), -10.f);
    cutscene_->Show();
    cutscene_->Finish();
    EXPECT_EQ(Volume(), -10.f);
    // Removes this row's ducker so that it no longer acts on the mixer or cutscene when the next
    // row starts.
    engine::Object::DestroyImmediate(d->gameObject());
  }
}

// With no such parameter the saved level stays 0, and finishing the cutscene must not write that 0
// over the music's -10.
TEST_F(CutsceneDuckerTest, AParameterTheMixerLacksLowersNothing) {
  CutsceneVolumeDucker* d = Ducker("VoiceVolume", -60.f);
  EXPECT_EQ(Volume(), -10.f);
  EXPECT_EQ(d->savedLevel(), 0.f);
  cutscene_->Show();
  cutscene_->Finish();
  EXPECT_EQ(Volume(), -10.f);
}

}  // namespace
}  // namespace game
