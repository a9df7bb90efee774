// Legacy Animation: clip states by name, playing flag, wrap modes, events, scene data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Assets.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Keeps every event call in order, argument included, so a test can compare the whole sequence and
// catch an event that fires twice or not at all.
struct Listener : MonoBehaviour {
  std::vector<std::string> calls;
  void Shown() { calls.push_back("Shown"); }
  void Label(const std::string& s) { calls.push_back("Label " + s); }
  // The strings registered here are what an AnimationEvent's function name has to match:
  // AnimationEvent("Label", 0.25f) ends up in Label with the event's string parameter as its
  // argument.
  static void Reflect(TypeBuilder<Listener>& t) {
    t.Method("Shown", &Listener::Shown);
    t.Method("Label", &Listener::Label);
  }
};

class AnimationTest : public ::testing::Test {
 protected:
  // The clip's own name and the name passed to AddClip are separate; the tests look states up by
  // the latter.
  AnimationClip* Clip(const std::string& name, float length, WrapMode wrap = WrapMode::Default) {
    auto* c = ScriptableObject::CreateInstance<AnimationClip>();
    c->set_name(name);
    c->set_length(length);
    c->set_wrapMode(wrap);
    return c;
  }
  test::TestWorld world;
};

TEST_F(AnimationTest, OnceClipPlaysForItsLengthThenStopsAndRewinds) {
  Animation* anim = world.Add<Animation>("Panel");
  AnimationClip* show = Clip("Show", 0.5f);
  anim->AddClip(show, "Show");
  EXPECT_EQ(anim->GetClip("Show"), show);
  EXPECT_FLOAT_EQ(anim->GetClip("Show")->length(), 0.5f);
  EXPECT_EQ(anim->GetClip("Hide"), nullptr);
  EXPECT_FALSE(anim->isPlaying());
  ASSERT_TRUE(anim->Play("Show"));
  EXPECT_TRUE(anim->isPlaying());
  EXPECT_TRUE(anim->IsPlaying("Show"));
  world.Seconds(0.4f);
  EXPECT_TRUE(anim->isPlaying());
  // 0.4 s of a 0.5 s clip is 0.8. The tolerance of 0.04 is 0.02 s of clip time, which leaves room
  // for time moving in whole frames.
  EXPECT_NEAR(anim->state("Show")->normalizedTime(), 0.8f, 0.04f);
  // The total is now 0.55 s, just past the end at 0.5 s.
  world.Seconds(0.15f);
  EXPECT_FALSE(anim->isPlaying());
  // A finished Once clip goes back to 0 rather than resting on its last time.
  EXPECT_FLOAT_EQ((*anim)["Show"]->time(), 0.f);
}

TEST_F(AnimationTest, WrapModesDecideWhatHappensAtTheEnd) {
  struct Case {
    WrapMode clipWrap;
    bool playingAfter;
    float timeAfter;  // after 1.3 s of a 1 s clip
  };
  // Default acts like Once here. Loop and ClampForever keep counting past the length, so the time
  // read back is 1.3, not 0.3 for the loop or 1.0 for the clamp.
  for (const Case& c : {Case{WrapMode::Once, false, 0.f}, Case{WrapMode::Default, false, 0.f},
                        Case{WrapMode::Loop, true, 1.3f}, Case{WrapMode::ClampForever, true, 1.3f}}) {
    Animation* anim = world.Add<Animation>();
    anim->AddClip(Clip("C", 1.f, c.clipWrap), "C");
    anim->Play("C");
    anim->Advance(1.3f);
    EXPECT_EQ(anim->isPlaying(), c.playingAfter) << EnumToString(c.clipWrap);
    EXPECT_NEAR(anim->state("C")->time(), c.timeAfter, 1e-4f) << EnumToString(c.clipWrap);
  }
}

TEST_F(AnimationTest, PlayStopsOthersAndDoesNotRewindAPlayingState) {
  Animation* anim = world.Add<Animation>();
  anim->AddClip(Clip("Show", 1.f), "Show");
  anim->AddClip(Clip("Hide", 1.f), "Hide");
  anim->Play("Show");
  anim->Advance(0.5f);
  // Show is already playing, so this second call has to leave its time at 0.5 instead of starting
  // over.
  anim->Play("Show");
  EXPECT_FLOAT_EQ(anim->state("Show")->time(), 0.5f);
  anim->Play("Hide");
  EXPECT_FALSE(anim->IsPlaying("Show"));
  EXPECT_FLOAT_EQ(anim->state("Show")->time(), 0.f) << "a stopped state is rewound";
  EXPECT_TRUE(anim->IsPlaying("Hide"));
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());
  // An unknown name returns false and logs a warning rather than failing hard.
  EXPECT_FALSE(anim->Play("Missing"));
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "could not be played because it couldn't be found"));
  // Play without a name uses the default clip. AddClip does not set one, so there is nothing to
  // start even though two clips are present.
  EXPECT_FALSE(anim->Play());
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "Default clip could not be found"));
}

TEST_F(AnimationTest, EventsFireOncePerPassOnTheObject) {
  Animation* anim = world.Add<Animation>("Panel");
  Listener* l = anim->gameObject()->AddComponent<Listener>();
  AnimationClip* loop = Clip("Loop", 0.5f, WrapMode::Loop);
  AnimationEvent label("Label", 0.25f);
  label.set_stringParameter("x");
  loop->AddEvent(label);
  AnimationClip* once = Clip("Once", 0.5f);
  once->AddEvent(AnimationEvent("Shown", 0.5f));
  anim->AddClip(loop, "Loop");
  anim->AddClip(once, "Once");
  anim->Play("Loop");
  // Over 1.1 s of a 0.5 s loop the event comes up at 0.25 and 0.75; the third, at 1.25, is not
  // reached.
  anim->Advance(1.1f);
  EXPECT_EQ(l->calls, (std::vector<std::string>{"Label x", "Label x"}));
  l->calls.clear();
  // Starting Once stops Loop, so no further Label calls can mix into the list cleared above.
  anim->Play("Once");
  // Twice the clip's length. The event sits exactly on the end, so it must fire before the stop
  // and rewind, and not again after them.
  world.Seconds(1.f);
  EXPECT_EQ(l->calls, (std::vector<std::string>{"Shown"})) << "an event at the end of a Once clip fires once";
}

TEST_F(AnimationTest, PlayAutomaticallyAndSceneClipAssets) {
  // The assets have to exist before the scene that refers to them by path is loaded. They set no
  // name, so Intro and Outro come from the file names.
  world.WriteAsset("anim/Intro.asset", R"({"type": "AnimationClip", "fields": {"length": 2, "wrapMode": "Loop"}})");
  world.WriteAsset("anim/Outro.asset", R"({"type": "AnimationClip", "fields": {"length": 0.5}})");
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Screen", "components": [
      {"id": 2, "type": "Animation", "fields": {"clips": [{"asset": "anim/Intro.asset"}, {"asset": "anim/Outro.asset"}],
       "clip": {"asset": "anim/Intro.asset"}, "playAutomatically": true}}]}]})");
  Animation* anim = GameObject::Find("Screen")->GetComponent<Animation>();
  ASSERT_TRUE(anim);
  EXPECT_EQ(anim->GetClipCount(), 2);
  EXPECT_TRUE(anim->IsPlaying("Intro"));
  EXPECT_FLOAT_EQ(anim->GetClip("Outro")->length(), 0.5f);
  EXPECT_EQ(anim->GetClip("Intro")->wrapMode(), WrapMode::Loop);
  world.Seconds(0.5f);
  anim->gameObject()->SetActive(false);
  EXPECT_FALSE(anim->isPlaying()) << "deactivation stops the states";
  // Activation applies playAutomatically again. The clip starts from 0, not from the 0.5 s it had
  // reached before.
  anim->gameObject()->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying("Intro"));
  EXPECT_NEAR(anim->state("Intro")->time(), 0.f, 1e-6f);
}

}  // namespace
