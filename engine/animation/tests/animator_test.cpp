// Animator: parameters, transitions (triggers, exit times, durations), clip events, state queries.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Assets.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Target of the clip events in these tests. Each handler leaves a trace that can be counted, and
// the times in hits also show when an event came.
struct Receiver : MonoBehaviour {
  std::vector<float> hits;  // Time::time() of each OnHit
  std::vector<float> levels;
  int ends = 0;
  // Makes OnHit destroy its own object while the animator is still in the middle of dispatching
  // events.
  bool destroyOnHit = false;
  void OnHit() {
    hits.push_back(Time::time());
    // Destroys this component too, so the hit is recorded first and no member may be touched
    // afterwards.
    if (destroyOnHit) Object::DestroyImmediate(gameObject());
  }
  void OnEnd() { ++ends; }
  void SetLevel(float v) { levels.push_back(v); }
  // Clip events find their handler by these names, so they must equal the functionName values in
  // the controller data.
  static void Reflect(TypeBuilder<Receiver>& t) {
    t.Method("OnHit", &Receiver::OnHit);
    t.Method("OnEnd", &Receiver::OnEnd);
    t.Method("SetLevel", &Receiver::SetLevel);
  }
};

// Idle (1 s loop) -> Attack on the trigger; Attack (0.5 s, event OnHit at 0.25, OnEnd at 0.5) goes
// back to Idle at its end. Any state -> Dead on the bool.
constexpr const char* kFighter = R"({
  "parameters": [{"name": "Attack", "type": "Trigger"}, {"name": "Dead", "type": "Bool"},
                 {"name": "Blend", "type": "Float", "default": 0.25}, {"name": "Mode", "type": "Int", "default": 2},
                 {"name": "Rate", "type": "Float", "default": 1}],
  "clips": [{"name": "IdleClip", "length": 1.0, "loop": true},
            {"name": "AttackClip", "length": 0.5,
             "events": [{"functionName": "OnHit", "time": 0.25}, {"functionName": "OnEnd", "time": 0.5}]},
            {"name": "DeadClip", "length": 2.0}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle",
    "states": [{"name": "Idle", "clip": "IdleClip", "tag": "Calm", "speedParameter": "Rate"},
               {"name": "Attack", "clip": "AttackClip", "tag": "Fight"},
               {"name": "Dead", "clip": "DeadClip"}],
    "transitions": [
      {"from": "Idle", "to": "Attack", "conditions": [{"parameter": "Attack", "mode": "If"}]},
      {"from": "Attack", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
      {"from": "Any State", "to": "Dead", "conditions": [{"parameter": "Dead", "mode": "If"}],
       "canTransitionToSelf": false}]}]})";

// Each test builds its controller from JSON and then drives it either with Advance, for exact
// times, or with whole world frames, for the real update path.
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Register<Receiver>("Receiver");  // scene files name it
    world.UseTempAssets();
  }
  // Goes through the asset database, so parsing and its log messages are part of what is tested.
  // The counter gives each call its own path, which keeps several controllers in one test apart.
  // The result is null if the asset does not load as a controller.
  AnimatorController* Controller(const std::string& fields) {
    const std::string path = "anim/c" + std::to_string(next_++) + ".asset";
    world.WriteAsset(path, R"({"type": "AnimatorController", "fields": )" + fields + "}");
    return dynamic_cast<AnimatorController*>(AssetDatabase::Load(path));
  }
  // Puts the Receiver on the same object as the Animator, where the clip events look for their
  // handlers. The controller is assigned last, and the caller may set parameters or call Play
  // straight away.
  Animator* Spawn(const std::string& fields, Receiver** receiver = nullptr) {
    AnimatorController* controller = Controller(fields);
    GameObject* go = world.Spawn("Hero");
    Receiver* r = go->AddComponent<Receiver>();
    if (receiver) *receiver = r;
    Animator* a = go->AddComponent<Animator>();
    a->set_runtimeAnimatorController(controller);
    return a;
  }
  // Tries a fixed list of names against layer 0, because the state info can only confirm a name. A
  // test that adds a state with another name must extend the list, or it gets "?".
  static std::string State(const Animator* a) {
    const AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
    for (const char* n : {"Idle", "Attack", "Dead", "A", "B", "C"})
      if (s.IsName(n)) return n;
    return "?";
  }

  test::TestWorld world;
  int next_ = 0;
  const float dt = 1.f / 60.f;
};

TEST_F(AnimatorTest, StringToHashIsStableAndTellsNamesApart) {
  const std::vector<std::string> names = {"Idle", "idle", "Attack", "Base Layer.Idle", "Run", "Run "};
  for (size_t i = 0; i < names.size(); ++i) {
    // The copy has the same characters at another address, so equal hashes show that the text
    // alone counts.
    EXPECT_EQ(Animator::StringToHash(names[i]), Animator::StringToHash(std::string(names[i])));
    // The list holds pairs that differ only in case or in a trailing space; these must not collide
    // either.
    for (size_t j = 0; j < i; ++j) EXPECT_NE(Animator::StringToHash(names[i]), Animator::StringToHash(names[j]));
  }
  EXPECT_EQ(Animator::StringToHash(""), 0);
  // The hash is returned as a signed int and this value has its top bit set, so it is cast back to
  // unsigned before the comparison.
  EXPECT_EQ(static_cast<uint32_t>(Animator::StringToHash("a")), 0xe40c292cu);  // FNV-1a of "a"
}

TEST_F(AnimatorTest, TriggerEntersStateWhoseEventFiresOnceAtItsTime) {
  Receiver* r = nullptr;
  Animator* a = Spawn(kFighter, &r);
  world.Frames(3);
  ASSERT_EQ(State(a), "Idle");
  // Read before the trigger is set, so it is the earliest moment Attack can begin.
  const float t0 = Time::time();
  a->SetTrigger("Attack");
  world.Frames(1);
  EXPECT_EQ(State(a), "Attack");
  EXPECT_FALSE(a->GetBool("Attack")) << "the transition consumes its trigger";
  // Long enough for the 0.5 s Attack to end and return to Idle, but with no trigger set Idle must
  // not start it again.
  world.Seconds(1.f);
  ASSERT_EQ(r->hits.size(), 1u);
  EXPECT_GE(r->hits[0], t0 + 0.25f - 1e-4f);
  // An event fires in the frame that passes its time, so it can be late by up to one frame but
  // never early.
  EXPECT_LT(r->hits[0], t0 + 0.25f + dt + 1e-4f);
  EXPECT_EQ(r->ends, 1) << "an event at the clip's end fires once, before the exit";
  EXPECT_EQ(State(a), "Idle");
  // The hash form must reach the same parameter as the name did.
  a->SetTrigger(Animator::StringToHash("Attack"));
  world.Seconds(1.f);
  EXPECT_EQ(r->hits.size(), 2u);
  EXPECT_EQ(r->ends, 2);
}

// Checks that the count depends on the time covered and not on how it is cut into updates. An
// event at 0.1 in a 0.5 s loop comes up at 0.1, 0.6, 1.1 and 1.6, so 2 s give four hits in one
// step as well as in 120.
TEST_F(AnimatorTest, LoopingClipFiresItsEventOncePerPass) {
  struct Case {
    float eventTime;
    float seconds;
    int steps;  // equal updates; quarter steps land exactly on the events
    // With the event at 0, 1.2 s give hits at 0, 0.5 and 1.0. With the event at 0.5 they give only
    // 0.5 and 1.0, as nothing has been passed on entry.
    size_t expected;
  };
  // A 0.5 s loop starting at time 0: an event at 0 fires on entry too.
  for (const Case& c : {Case{0.1f, 2.0f, 1, 4}, Case{0.f, 1.2f, 1, 3}, Case{0.5f, 1.2f, 1, 2}, Case{0.4f, 0.3f, 1, 0},
                        Case{0.25f, 2.0f, 8, 4}, Case{0.f, 2.0f, 8, 5}, Case{0.5f, 2.0f, 8, 4}, Case{0.1f, 2.0f, 120, 4}}) {
    Receiver* r = nullptr;
    Animator* a = Spawn(R"({"clips": [{"name": "L", "length": 0.5, "loop": true,
      "events": [{"functionName": "OnHit", "time": )" + std::to_string(c.eventTime) + R"(}]}],
      "layers": [{"states": [{"name": "A", "clip": "L"}]}]})", &r);
    // Eight steps over 2 s are 0.25 s each, so an event can lie on the border of two updates. It
    // must count in exactly one of them.
    for (int i = 0; i < c.steps; ++i) a->Advance(c.seconds / static_cast<float>(c.steps));
    EXPECT_EQ(r->hits.size(), c.expected) << "event at " << c.eventTime << ", " << c.seconds << " s in " << c.steps;
    Object::DestroyImmediate(a->gameObject());
  }
}

TEST_F(AnimatorTest, ExitTimeTransitionsLeaveAtTheirTime) {
  struct Case {
    // In clip lengths, unlike the fields below: 0.5 of the 2 s clip is reached after 1 s, and 1.5
    // means halfway through the second pass, after 3 s.
    float exitTime;
    bool loop;
    float before, after;  // seconds of A (2 s clip): still in A / already in B
  };
  for (const Case& c : {Case{1.0f, false, 1.9f, 2.1f}, Case{0.5f, true, 0.9f, 1.1f}, Case{0.5f, false, 0.9f, 1.1f},
                        Case{1.5f, true, 2.9f, 3.1f}}) {
    const std::string loop = c.loop ? "true" : "false";
    const std::string fields = R"({"clips": [{"name": "Two", "length": 2.0, "loop": )" + loop + R"(}],
      "layers": [{"states": [{"name": "A", "clip": "Two"}, {"name": "B"}],
                  "transitions": [{"from": "A", "to": "B", "hasExitTime": true, "exitTime": )" +
                               std::to_string(c.exitTime) + "}]}]}";
    Animator* a = Spawn(fields);
    a->Advance(c.before);
    EXPECT_EQ(State(a), "A") << "exit " << c.exitTime;
    // Each case steps 0.2 s here with the exit point in the middle, for example from 1.9 to 2.1
    // around 2.0. That leaves 0.1 s for B.
    a->Advance(c.after - c.before);
    EXPECT_EQ(State(a), "B") << "exit " << c.exitTime;
    // The time past the exit point is already spent in B (an empty state lasts 1 s).
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime(), c.after - c.exitTime * 2.f, 1e-3f);
    Object::DestroyImmediate(a->gameObject());
  }
}

// A condition on an exit-time transition counts only at the moment an exit point is passed. The
// exit points of this 1 s loop are 0.5, 1.5 and so on, and a missed one is not made up for later.
TEST_F(AnimatorTest, ExitTimeWithConditionWaitsForTheNextLoop) {
  Animator* a = Spawn(R"({"parameters": [{"name": "Go", "type": "Bool"}],
    "clips": [{"name": "One", "length": 1.0, "loop": true}],
    "layers": [{"states": [{"name": "A", "clip": "One"}, {"name": "B"}],
      "transitions": [{"from": "A", "to": "B", "hasExitTime": true, "exitTime": 0.5,
                       "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})");
  a->Advance(0.6f);  // passed 0.5 with Go false
  // If the missed exit at 0.5 were remembered, this would let the next update leave A at once.
  a->SetBool("Go", true);
  a->Advance(0.5f);  // 1.1: no exit point passed
  EXPECT_EQ(State(a), "A");
  a->Advance(0.5f);  // 1.6: passes 1.5
  EXPECT_EQ(State(a), "B");
}

TEST_F(AnimatorTest, TriggerIsConsumedOnceAndWaitsWhileNoTransitionUsesIt) {
  Receiver* r = nullptr;
  Animator* a = Spawn(kFighter, &r);
  a->SetTrigger("Attack");
  // A trigger is a flag and not a counter, so the second call adds nothing.
  a->SetTrigger("Attack");
  a->Advance(dt);
  EXPECT_EQ(State(a), "Attack");
  // Passes the end of the 0.5 s Attack. Had the second SetTrigger been queued, the fighter would
  // be attacking again after the return to Idle.
  a->Advance(0.6f);
  EXPECT_EQ(State(a), "Idle") << "setting a trigger twice enters the state once";
  EXPECT_EQ(r->hits.size(), 1u);
  // Set while attacking (no transition of Attack uses it): kept until Idle takes it.
  a->SetTrigger("Attack");
  a->Advance(dt);
  EXPECT_EQ(State(a), "Attack");
  a->Advance(0.3f);
  a->SetTrigger("Attack");
  a->Advance(0.3f);  // ends the clip: back to Idle with the trigger still set
  // The way back to Idle has an exit time but no condition, so it consumes no trigger. Idle does
  // not take the trigger within the same update either, although about 0.1 s of the step is left
  // over.
  EXPECT_TRUE(a->GetBool("Attack"));
  a->Advance(dt);
  EXPECT_EQ(State(a), "Attack");
  EXPECT_FALSE(a->GetBool("Attack"));
  // The trigger has already been used, so resetting it must not disturb the running Attack. It
  // only makes sure that none is waiting when Idle returns.
  a->ResetTrigger("Attack");
  a->Advance(0.6f);
  a->Advance(dt);
  EXPECT_EQ(State(a), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionRespectsCanTransitionToSelf) {
  Animator* a = Spawn(kFighter);
  a->SetBool("Dead", true);
  a->Advance(dt);
  EXPECT_EQ(State(a), "Dead");
  a->Advance(0.5f);
  // The update that enters Dead counts in full, which gives (0.5 + 1/60) / 2, about 0.258. A
  // restart in the second update would give 0.25, which the tolerance of 0.001 tells apart.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime(), (0.5f + dt) / 2.f, 1e-3f)
      << "the any-state transition does not restart Dead every update";
}

TEST_F(AnimatorTest, DampedFloatConvergesWithoutOvershoot) {
  Animator* a = Spawn(kFighter);
  // Moves the value off its default of 0.25 at once, so the damping starts from a known 0.
  a->SetFloat("Blend", 0.f);
  float previous = 0.f;
  // 120 steps of 1/60 s are 2 s, twenty times the damp time of 0.1 s, which is plenty to settle
  // within 0.001.
  for (int i = 0; i < 120; ++i) {
    a->SetFloat("Blend", 1.f, 0.1f, dt);
    const float v = a->GetFloat("Blend");
    EXPECT_GE(v, previous);
    EXPECT_LE(v, 1.f);
    if (i == 0) {
      EXPECT_LT(v, 0.5f) << "damped, not set";
    }
    previous = v;
  }
  EXPECT_NEAR(previous, 1.f, 1e-3f);
  a->SetFloat(Animator::StringToHash("Blend"), -1.f, 0.f, dt);
  EXPECT_FLOAT_EQ(a->GetFloat("Blend"), -1.f) << "no damp time sets the value";
}

TEST_F(AnimatorTest, MissingOrMismatchedParameterWarnsAndChangesNothing) {
  Animator* a = Spawn(kFighter);
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string message;
  };
  // A hash cannot be turned back into a name, so the expected message quotes the number instead.
  const int nope = Animator::StringToHash("Nope");
  const std::vector<Case> cases = {
      {"SetTrigger", [&] { a->SetTrigger("Nope"); }, "Parameter 'Nope' does not exist."},
      {"SetBool", [&] { a->SetBool("Nope", true); }, "Parameter 'Nope' does not exist."},
      {"SetFloat", [&] { a->SetFloat("Nope", 1.f); }, "Parameter 'Nope' does not exist."},
      {"SetInteger", [&] { a->SetInteger("Nope", 1); }, "Parameter 'Nope' does not exist."},
      {"GetFloat", [&] { EXPECT_EQ(a->GetFloat("Nope"), 0.f); }, "Parameter 'Nope' does not exist."},
      {"by hash", [&] { a->SetTrigger(nope); }, "Parameter 'Hash " + std::to_string(nope) + "' does not exist."},
      {"float as int", [&] { a->SetInteger("Blend", 3); }, "Parameter 'Blend' is a Float, not a Int"},
      {"trigger as float", [&] { a->SetFloat("Attack", 3.f); }, "Parameter 'Attack' is a Trigger, not a Float"},
  };
  for (const Case& c : cases) {
    // Several cases expect the same text. Without clearing, the warning of an earlier case would
    // satisfy a later one.
    world.log().Clear();
    c.call();
    EXPECT_TRUE(world.log().Contains(LogType::Warning, c.message)) << c.what;
  }
  // Blend and Mode still hold the defaults from the controller data, so neither the unknown names
  // nor the wrong type wrote anything.
  EXPECT_FLOAT_EQ(a->GetFloat("Blend"), 0.25f);
  EXPECT_EQ(a->GetInteger("Mode"), 2);
  a->Advance(dt);
  // Setting the Attack trigger as a float must not have set it, or this update would have left
  // Idle.
  EXPECT_EQ(State(a), "Idle");
}

TEST_F(AnimatorTest, StateInfoReportsProgressNamesAndTags) {
  Animator* a = Spawn(kFighter);
  a->Advance(0.25f);
  AnimatorStateInfo s = a->GetCurrentAnimatorStateInfo(0);
  EXPECT_NEAR(s.normalizedTime(), 0.25f, 1e-5f);
  EXPECT_TRUE(s.IsName("Idle"));
  // A state answers both to its short name and to the path with the layer name in front; each form
  // has its own hash.
  EXPECT_TRUE(s.IsName("Base Layer.Idle"));
  EXPECT_FALSE(s.IsName("Attack"));
  EXPECT_TRUE(s.IsTag("Calm"));
  EXPECT_EQ(s.shortNameHash(), Animator::StringToHash("Idle"));
  EXPECT_EQ(s.fullPathHash(), Animator::StringToHash("Base Layer.Idle"));
  EXPECT_FLOAT_EQ(s.length(), 1.f);
  EXPECT_TRUE(s.loop());
  a->Advance(1.0f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime(), 1.25f, 1e-5f) << "loops add whole numbers";
  // The speed parameter and the animator's speed scale the progress.
  a->SetFloat("Rate", 2.f);
  // The two factors multiply: 2 times 0.5 is 1, so the 0.5 s below move the 1 s clip from 1.25 to
  // 1.75.
  a->set_speed(0.5f);
  a->Advance(0.5f);
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime(), 1.75f, 1e-5f);
  // Only the state's own rate shortens the reported length: 1 s / 2 = 0.5 s. With the animator's
  // speed counted in, it would still be 1 s.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).length(), 0.5f);
  const auto clips = a->GetCurrentAnimatorClipInfo(0);
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0].clip()->name(), "IdleClip");
  EXPECT_FLOAT_EQ(clips[0].weight(), 1.f);
  // Clips keep the order of the controller data, so index 1 is AttackClip.
  EXPECT_FLOAT_EQ(a->runtimeAnimatorController()->animationClips().at(1)->length(), 0.5f);
  EXPECT_TRUE(a->HasState(0, Animator::StringToHash("Attack")));
  EXPECT_FALSE(a->HasState(0, Animator::StringToHash("Jump")));
  world.log().Clear();
  // The controller has layer 0 only. A bad index logs an error and yields an info with a hash of 0
  // instead of throwing.
  EXPECT_EQ(a->GetCurrentAnimatorStateInfo(3).shortNameHash(), 0);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "Invalid Layer Index '3'"));
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndKeepsTimeWhenAskedTo) {
  Receiver* r = nullptr;
  Animator* a = Spawn(kFighter, &r);
  // The start point is a fraction of the clip: 0.6 of 0.5 s is 0.3 s, past OnHit at 0.25 but
  // before OnEnd at 0.5. The jump takes effect without waiting for an update.
  a->Play("Attack", 0, 0.6f);
  EXPECT_EQ(State(a), "Attack");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime(), 0.6f);
  // Takes Attack from 0.3 s to beyond its end, so OnEnd is the one event left to fire.
  a->Advance(0.25f);
  EXPECT_TRUE(r->hits.empty()) << "events before the start point do not fire";
  EXPECT_EQ(r->ends, 1);
  a->Play("Dead");
  a->Advance(0.5f);
  a->Play(Animator::StringToHash("Dead"));  // already playing: goes on from where it is
  // 0.5 s of the 2 s clip is 0.25. The call that gave no start time did not rewind it.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime(), 0.25f, 1e-5f);
  // An explicit start time restarts even the state that is playing. With -1 as the layer, the
  // state is still found in the only layer there is.
  a->Play("Dead", -1, 0.f);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime(), 0.f);
  world.log().Clear();
  // An unknown state only logs a warning, and the current one goes on.
  a->Play("Jump");
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "State could not be found"));
  EXPECT_EQ(State(a), "Dead");
}

TEST_F(AnimatorTest, TransitionWithDurationCrossFades) {
  Receiver* r = nullptr;
  Animator* a = Spawn(R"({"parameters": [{"name": "Go", "type": "Trigger"}],
    "clips": [{"name": "AClip", "length": 1.0, "loop": true, "events": [{"functionName": "OnEnd", "time": 0.75}]},
              {"name": "BClip", "length": 1.0, "events": [{"functionName": "OnHit", "time": 0.1}]}],
    "layers": [{"states": [{"name": "A", "clip": "AClip"}, {"name": "B", "clip": "BClip"}],
      "transitions": [{"from": "A", "to": "B", "duration": 0.5, "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})",
                      &r);
  a->Advance(0.5f);
  a->SetTrigger("Go");
  // A goes from 0.5 to 0.8 and passes its event at 0.75, while B runs from 0 to 0.3 and passes its
  // own at 0.1.
  a->Advance(0.3f);
  EXPECT_TRUE(a->IsInTransition(0));
  EXPECT_EQ(State(a), "A") << "the source stays current during the fade";
  EXPECT_EQ(r->ends, 1) << "the source still fires its events";
  EXPECT_EQ(r->hits.size(), 1u) << "the destination already plays";
  // 0.3 s of the 0.5 s fade are done, so the source has 1 - 0.6 = 0.4 of the weight left.
  EXPECT_NEAR(a->GetCurrentAnimatorClipInfo(0)[0].weight(), 0.4f, 1e-4f);
  a->Advance(0.3f);
  EXPECT_FALSE(a->IsInTransition(0));
  EXPECT_EQ(State(a), "B");
  // B's time counts from the start of the fade and not from its end: 0.3 + 0.3 = 0.6 s of a 1 s
  // clip.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime(), 0.6f, 1e-4f);
}

TEST_F(AnimatorTest, DisablingForgetsStateUnlessKept) {
  for (bool keep : {false, true}) {
    Animator* a = Spawn(kFighter);
    a->set_keepAnimatorStateOnDisable(keep);
    // Both the parameter and the state are moved away from their defaults, because the flag has to
    // cover the two together.
    a->SetFloat("Blend", 0.9f);
    a->Play("Dead");
    a->gameObject()->SetActive(false);
    a->gameObject()->SetActive(true);
    EXPECT_EQ(State(a), keep ? "Dead" : "Idle") << "keep " << keep;
    EXPECT_FLOAT_EQ(a->GetFloat("Blend"), keep ? 0.9f : 0.25f) << "keep " << keep;
    Object::DestroyImmediate(a->gameObject());
  }
}

TEST_F(AnimatorTest, WithoutControllerOrWhileInactiveNothingPlays) {
  GameObject* go = world.Spawn("Bare");
  Animator* a = go->AddComponent<Animator>();
  EXPECT_FALSE(a->isInitialized());
  // Without a controller the call is dropped with a warning; nothing is kept for a controller that
  // comes later.
  a->SetTrigger("Attack");
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "Animator is not playing an AnimatorController"));
  go->SetActive(false);
  // Assigning a controller to an inactive object only stores it. The state machine is set up when
  // the object becomes active.
  a->set_runtimeAnimatorController(Controller(kFighter));
  EXPECT_FALSE(a->isInitialized());
  go->SetActive(true);
  EXPECT_TRUE(a->isInitialized());
  // The default state is current right after activation, before any update.
  EXPECT_EQ(State(a), "Idle");
  EXPECT_EQ(a->layerCount(), 1);
  EXPECT_EQ(a->parameterCount(), 5);
}

TEST_F(AnimatorTest, EventsPassTheirArgumentAndReportMissingReceivers) {
  Receiver* r = nullptr;
  Animator* a = Spawn(R"({"clips": [{"name": "C", "length": 1.0, "events": [
      {"functionName": "SetLevel", "time": 0.2, "floatParameter": 0.75},
      {"functionName": "Nobody", "time": 0.3}]}],
    "layers": [{"states": [{"name": "A", "clip": "C"}]}]})", &r);
  // Passes both events. The object has no method called Nobody, which is logged with the clip's
  // name, while SetLevel still gets its float.
  a->Advance(0.5f);
  ASSERT_EQ(r->levels.size(), 1u);
  EXPECT_FLOAT_EQ(r->levels[0], 0.75f);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "AnimationEvent 'Nobody' on animation 'C' has no receiver"));
}

TEST_F(AnimatorTest, EventThatDestroysItsObjectEndsTheUpdate) {
  Receiver* r = nullptr;
  Animator* a = Spawn(R"({"clips": [{"name": "C", "length": 0.1, "loop": true,
      "events": [{"functionName": "OnHit", "time": 0.05}]}],
    "layers": [{"states": [{"name": "A", "clip": "C"}]}]})", &r);
  r->destroyOnHit = true;
  // Turns false once the animator is destroyed. After that the raw pointer must not be used, so
  // the check goes through this reference.
  Ref<Animator> ref(a);
  // One second holds ten passes of the 0.1 s loop, but the first event already destroys the
  // object. Advance must notice this on return from the handler and stop without touching itself
  // again.
  a->Advance(1.f);
  EXPECT_FALSE(ref);
  // Later frames must not still try to update the destroyed animator.
  world.Frames(2);
}

TEST_F(AnimatorTest, SceneAnimatorAdvancesWithTheFrame) {
  // The scene refers to this asset by path, so it is written first. The Receiver in the scene
  // resolves through the type registered in SetUp.
  world.WriteAsset("anim/fighter.asset", std::string(R"({"type": "AnimatorController", "fields": )") + kFighter + "}");
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Hero", "components": [
      {"id": 2, "type": "Receiver"},
      {"id": 3, "type": "Animator", "fields": {"controller": {"asset": "anim/fighter.asset"}, "speed": 2}}]}]})");
  GameObject* hero = GameObject::Find("Hero");
  ASSERT_TRUE(hero);
  Animator* a = hero->GetComponent<Animator>();
  ASSERT_TRUE(a && a->isInitialized());
  a->SetTrigger("Attack");
  world.Seconds(0.2f);  // 0.4 s of Attack at speed 2
  ASSERT_NE(hero->GetComponent<Receiver>(), nullptr);
  EXPECT_EQ(hero->GetComponent<Receiver>()->hits.size(), 1u);
  // The time scale is global state, which is why the test sets it back to 1 at its end.
  Time::set_timeScale(0.f);
  const float t = a->GetCurrentAnimatorStateInfo(0).normalizedTime();
  world.Frames(10);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime(), t) << "scaled time stands still";
  a->set_updateMode(AnimatorUpdateMode::UnscaledTime);
  // Attack stood at about 0.4 s of 0.5 s. At speed 2 the rest takes about 0.05 s of unscaled time,
  // well within ten frames.
  world.Frames(10);
  EXPECT_EQ(State(a), "Idle") << "unscaled time goes on";
  Time::set_timeScale(1.f);
}

TEST_F(AnimatorTest, BadControllerDataIsLoggedAndLeftOut) {
  AnimatorController* c = Controller(R"({"parameters": [{"name": "P", "type": "Float"}],
    "layers": [{"defaultState": "Nowhere", "states": [{"name": "A", "clip": "Missing"}, {"name": "B"}],
      "transitions": [{"from": "A", "to": "Z", "hasExitTime": true},
                      {"from": "A", "to": "B", "conditions": [{"parameter": "Q", "mode": "If"}]},
                      {"from": "A", "to": "B", "conditions": [{"parameter": "P", "mode": "If"}]},
                      {"from": "A", "to": "B"}]}]})");
  // Bad entries do not fail the load: the controller still arrives, without the parts that could
  // not be resolved.
  ASSERT_TRUE(c);
  for (const char* m : {"plays unknown clip 'Missing'", "unknown default state 'Nowhere'", "unknown state",
                        "unknown parameter 'Q'", "condition mode If does not fit the Float parameter 'P'"})
    EXPECT_TRUE(world.log().Contains(LogType::Error, m)) << m;
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "needs at least one condition or an exit time"));
  // All four transitions are dropped: an unknown target, an unknown parameter, a mode that does
  // not suit a float, and one that has neither a condition nor an exit time.
  EXPECT_TRUE(c->layers()[0].transitions.empty());
  // With the default state unknown, the first state in the list takes its place.
  EXPECT_EQ(c->layers()[0].defaultStateIndex, 0);
}

TEST_F(AnimatorTest, ControllerSurvivesACloneRoundTrip) {
  AnimatorController* c = Controller(kFighter);
  // The copy must carry the nested lists as well, so the checks reach down to the events of the
  // second clip and the default of the third parameter.
  auto* copy = Object::Instantiate(c);
  ASSERT_TRUE(copy);
  ASSERT_EQ(copy->layers().size(), 1u);
  EXPECT_EQ(copy->layers()[0].transitions.size(), 3u);
  ASSERT_EQ(copy->animationClips().size(), 3u);
  EXPECT_EQ(copy->animationClips()[1]->events().size(), 2u);
  EXPECT_FLOAT_EQ(copy->parameters()[2].defaultFloat, 0.25f);
}

}  // namespace
