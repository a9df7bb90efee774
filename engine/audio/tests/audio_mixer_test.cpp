// The audio mixer asset: exposed parameters, groups, the file format and group references.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonUtility.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// A bare component with one group reference, enough to test loading, saving and cloning of such a
// field without an audio source.
class GroupUser : public Component {
 public:
  Ref<AudioMixerGroup> output;
  void Serialize(Archive& a) override { a("output", output); }
};

// Gives each test a fresh temporary mixer file with four groups and two parameters. MusicVolume is
// authored at -6.5 rather than 0, so a return to the authored value can be told from a reset to
// zero.
class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scenes name the component by this string, not by its class name.
    TypeRegistry::Register<GroupUser>("MixerGroupUser");
    world.UseTempAssets();
    world.WriteAsset("audio/Game.mixer", R"({
      "groups": ["Master", "Master/Effects", "Master/Music", "Master/Music/Stingers"],
      "exposedParameters": {"EffectsVolume": 0, "MusicVolume": -6.5}})");
  }
  // Null when the load fails or yields another type, which is why the tests assert on it before
  // use.
  AudioMixer* Mixer() { return dynamic_cast<AudioMixer*>(AssetDatabase::Load("audio/Game.mixer")); }

  test::TestWorld world;
};

TEST_F(AudioMixerTest, ExposedParametersReadSetAndClear) {
  AudioMixer* mixer = Mixer();
  ASSERT_NE(mixer, nullptr);
  EXPECT_EQ(mixer->name(), "Game");
  // A value the file does not hold, so the check below passes only if GetFloat really wrote to it.
  float v = 99.f;
  ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
  EXPECT_FLOAT_EQ(v, -6.5f);

  EXPECT_TRUE(mixer->SetFloat("MusicVolume", -80.f));
  ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
  EXPECT_FLOAT_EQ(v, -80.f);
  EXPECT_TRUE(mixer->GetFloat("EffectsVolume", v));
  EXPECT_FLOAT_EQ(v, 0.f);  // the other parameter is untouched

  EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
  ASSERT_TRUE(mixer->GetFloat("MusicVolume", v));
  EXPECT_FLOAT_EQ(v, -6.5f);  // back to the authored value
}

TEST_F(AudioMixerTest, UnknownNamesAnswerFalseAndChangeNothing) {
  AudioMixer* mixer = Mixer();
  ASSERT_NE(mixer, nullptr);
  // The second name differs from a real parameter only in case, so lookups must be case-sensitive.
  for (const char* name : {"VoiceVolume", "musicvolume", ""}) {
    SCOPED_TRACE(name);
    float v = 42.f;
    EXPECT_FALSE(mixer->GetFloat(name, v));
    EXPECT_FLOAT_EQ(v, 42.f);
    EXPECT_FALSE(mixer->SetFloat(name, 1.f));
    EXPECT_FALSE(mixer->ClearFloat(name));
    EXPECT_FALSE(mixer->GetFloat(name, v));  // SetFloat did not create it
  }
}

TEST_F(AudioMixerTest, ValuesThatAreNotNumbersAreRefused) {
  AudioMixer* mixer = Mixer();
  ASSERT_NE(mixer, nullptr);
  // Moves the value off its authored 0 first, so a refused set that reset the parameter would show
  // up below.
  ASSERT_TRUE(mixer->SetFloat("EffectsVolume", -10.f));
  EXPECT_FALSE(mixer->SetFloat("EffectsVolume", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FALSE(mixer->SetFloat("EffectsVolume", -std::numeric_limits<float>::infinity()));
  float v = 0.f;
  ASSERT_TRUE(mixer->GetFloat("EffectsVolume", v));
  EXPECT_FLOAT_EQ(v, -10.f);
  // One error for each of the two refused values.
  EXPECT_EQ(world.log().Count(LogType::Error), 2);
}

TEST_F(AudioMixerTest, GroupsCarryNamePathAndMixer) {
  AudioMixer* mixer = Mixer();
  ASSERT_NE(mixer, nullptr);
  // Stingers is found although its own name lacks "Music", because its path
  // "Master/Music/Stingers" contains it.
  auto music = mixer->FindMatchingGroups("Music");
  ASSERT_EQ(music.size(), 2u);  // Music and its child Stingers
  EXPECT_EQ(music[0]->name(), "Music");
  EXPECT_EQ(music[0]->path(), "Master/Music");
  EXPECT_EQ(music[0]->audioMixer(), mixer);
  EXPECT_EQ(music[1]->name(), "Stingers");
  // An empty search text matches all four groups.
  EXPECT_EQ(mixer->FindMatchingGroups("").size(), 4u);
  EXPECT_TRUE(mixer->FindMatchingGroups("Voice").empty());
}

TEST_F(AudioMixerTest, DescriptionsAreCheckedEntryByEntry) {
  EXPECT_EQ(AudioMixer::Create("Broken", "[1, 2]"), nullptr);
  EXPECT_EQ(AudioMixer::Create("Broken", "{not json"), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "not a mixer description"));

  // Bad entries are dropped one at a time and the rest of the mixer survives. The number 3, the
  // repeated "Master" and the text value "loud" each cost one warning, which makes the three
  // counted below.
  AudioMixer* m = AudioMixer::Create("Odd", R"({"groups": [3, "Master", "Master"],
                                                "exposedParameters": {"Good": 1.5, "Bad": "loud"}})");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->FindMatchingGroups("").size(), 1u);
  float v = 0.f;
  EXPECT_TRUE(m->GetFloat("Good", v));
  EXPECT_FALSE(m->GetFloat("Bad", v));
  EXPECT_EQ(world.log().Count(LogType::Warning), 3);

  // A description without groups still gets a Master group, so a mixer always has somewhere to
  // route to.
  AudioMixer* bare = AudioMixer::Create("Bare", "{}");
  ASSERT_NE(bare, nullptr);
  auto groups = bare->FindMatchingGroups("");
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0]->name(), "Master");
}

TEST_F(AudioMixerTest, FieldsReferenceGroupsByMixerAndName) {
  // Covers a group given by bare name, one given by full path with the file extension left out,
  // and one the mixer does not have.
  world.LoadScene(R"({"objects": [
    {"id": 1, "name": "ByName", "components": [
      {"id": 2, "type": "MixerGroupUser", "fields": {"output": {"asset": "audio/Game.mixer", "group": "Effects"}}}]},
    {"id": 3, "name": "ByPath", "components": [
      {"id": 4, "type": "MixerGroupUser", "fields": {"output": {"asset": "audio/Game", "group": "Master/Music"}}}]},
    {"id": 5, "name": "Missing", "components": [
      {"id": 6, "type": "MixerGroupUser", "fields": {"output": {"asset": "audio/Game.mixer", "group": "Voice"}}}]}]})");
  auto* byName = GameObject::Find("ByName")->GetComponent<GroupUser>();
  ASSERT_TRUE(byName->output);
  EXPECT_EQ(byName->output->path(), "Master/Effects");
  EXPECT_EQ(byName->output->audioMixer(), Mixer());
  auto* byPath = GameObject::Find("ByPath")->GetComponent<GroupUser>();
  ASSERT_TRUE(byPath->output);
  EXPECT_EQ(byPath->output->name(), "Music");
  // An unknown group leaves the reference empty and is logged, while the component itself still
  // loads.
  EXPECT_FALSE(GameObject::Find("Missing")->GetComponent<GroupUser>()->output);
  EXPECT_TRUE(world.log().Contains("no group 'Voice'"));

  // Saving writes the full group path even though the scene gave only "Effects".
  EXPECT_EQ(JsonUtility::ToJson(*byName), R"({"output":{"asset":"audio/Game.mixer","group":"Master/Effects"}})");
  // The clone shares the group object; a reference to an asset is not deep-copied.
  GameObject* clone = Object::Instantiate(byName->gameObject());
  EXPECT_EQ(clone->GetComponent<GroupUser>()->output.get(), byName->output.get());
}

}  // namespace
