// The dialog sounds: sources only while voice is not muted, the first entry of a key plays, and a
// disposed manager builds fresh sources for the next conversation.
#include <gtest/gtest.h>

#include "core/CoreTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/UserSettingsStore.h"
#include "story/DialogSoundManager.h"

namespace game {
namespace {

// Checks how a set of sound entries becomes audio sources and which of them sounds for a key.
// Setup builds one source per entry, but only if voice is not muted at that moment; Play then
// stops everything and starts the first entry whose key matches. Play therefore depends on an
// earlier Setup, and Dispose has to come before the next one for the old sources to go. The tests
// share one manager on one object and a set with a doubled key and an entry without a clip.
class DialogSoundManagerTest : public ::testing::Test {
 protected:
  DialogSoundManagerTest() {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    engine::RuntimeInitialize::RunBeforeFirstScene();
    settings_ = UserSettingsStore::Instance();
    sounds_ = world_.Add<DialogSoundManager>("DialogScreen");
    set_.Entries = {Entry("door", "DoorA"), Entry("door", "DoorB"), Entry("bell", "Bell"), Entry("silent", "")};
  }
  // An empty clip name leaves the entry without a clip. The others get 4410 samples at 44100 per
  // second, which is 0.1 s of sound; no frame runs between Play and the check, so that is long
  // enough.
  static DialogSoundEntry Entry(std::string key, std::string clip) {
    DialogSoundEntry e;
    e.Key = std::move(key);
    if (!clip.empty()) e.Clip = engine::AudioClip::Create(std::move(clip), 4410, 1, 44100);
    return e;
  }
  // A volume of -80 on channel 5 counts as muted voice, and 0 does not.
  void SetVoiceMuted(bool muted) { settings_->SetChannelVolume5(muted ? -80.f : 0.f); }
  // The clip names of the playing sources.
  std::vector<std::string> Playing() const {
    std::vector<std::string> out;
    for (const auto& p : sounds_->players())
      if (p.Source() && p.Source()->isPlaying()) out.push_back(p.Source()->clip()->name());
    return out;
  }

  engine::test::TestWorld world_;
  SettingsService* settings_ = nullptr;
  DialogSoundManager* sounds_ = nullptr;
  DialogSoundSet set_;
};

TEST_F(DialogSoundManagerTest, OneSourcePerEntryAndTheFirstEntryOfAKeyPlays) {
  ASSERT_NE(settings_, nullptr);
  SetVoiceMuted(false);
  sounds_->Setup(&set_);
  // The second "door" and the entry without a clip get sources too: four entries, four sources.
  ASSERT_EQ(sounds_->sourceCount(), 4);
  EXPECT_EQ(sounds_->gameObject()->GetComponents<engine::AudioSource>().size(), 4u);
  for (const auto& p : sounds_->players()) {
    EXPECT_FALSE(p.Source()->loop());
    EXPECT_FALSE(p.Source()->playOnAwake());
    EXPECT_EQ(p.Source()->spatialBlend(), 0.f);
  }
  sounds_->Play("door");
  EXPECT_EQ(Playing(), (std::vector<std::string>{"DoorA"}));
  sounds_->Play("bell");  // stops the door first
  EXPECT_EQ(Playing(), (std::vector<std::string>{"Bell"}));
  sounds_->Play("silent");  // an entry without a clip: everything stops, nothing starts
  EXPECT_TRUE(Playing().empty());
  sounds_->Play("bell");
  // No entry has the key "Bell", which is only a clip name. The unknown key still stops the bell
  // that was playing.
  sounds_->Play("Bell");  // keys compare exactly
  EXPECT_TRUE(Playing().empty());
}

// Muting is decided at Setup. Unmuting afterwards doesn't build the sources that were left out, so
// Play finds nothing to start.
TEST_F(DialogSoundManagerTest, MutedVoiceAtSetupBuildsNothingEvenWhenUnmutedLater) {
  ASSERT_NE(settings_, nullptr);
  SetVoiceMuted(true);
  sounds_->Setup(&set_);
  EXPECT_EQ(sounds_->sourceCount(), 0);
  EXPECT_TRUE(sounds_->players().empty());
  SetVoiceMuted(false);
  sounds_->Play("door");
  EXPECT_EQ(sounds_->sourceCount(), 0);
  EXPECT_TRUE(Playing().empty());
}

// Play looks at the mute setting again, so sources that already exist stay silent as well.
TEST_F(DialogSoundManagerTest, MutingDuringTheConversationSilencesLaterPlays) {
  ASSERT_NE(settings_, nullptr);
  SetVoiceMuted(false);
  sounds_->Setup(&set_);
  SetVoiceMuted(true);
  sounds_->Play("door");
  EXPECT_TRUE(Playing().empty());
}

TEST_F(DialogSoundManagerTest, DisposeDestroysTheSourcesAndANewSetupBuildsFreshOnes) {
  ASSERT_NE(settings_, nullptr);
  SetVoiceMuted(false);
  sounds_->Setup(&set_);
  // These references turn false when their object is destroyed, so they can tell after Dispose
  // whether a source is still there.
  std::vector<engine::Ref<engine::AudioSource>> first;
  for (const auto& p : sounds_->players()) first.emplace_back(p.Source());
  sounds_->Dispose();
  EXPECT_TRUE(sounds_->players().empty());
  // The player list is empty at once, while the components themselves go with the next frame.
  world_.Frames(1);
  for (const auto& s : first) EXPECT_FALSE(s) << "a source outlived Dispose";
  EXPECT_TRUE(sounds_->gameObject()->GetComponents<engine::AudioSource>().empty());
  DialogSoundSet other;
  other.Entries = {Entry("bell", "Bell")};
  sounds_->Setup(&other);
  EXPECT_EQ(sounds_->sourceCount(), 1);
  sounds_->Play("bell");
  EXPECT_EQ(Playing(), (std::vector<std::string>{"Bell"}));
  sounds_->Setup(nullptr);  // no set: no players, the earlier sources wait for Dispose
  EXPECT_TRUE(sounds_->players().empty());
  EXPECT_EQ(sounds_->sourceCount(), 1);
}

}  // namespace
}  // namespace game
