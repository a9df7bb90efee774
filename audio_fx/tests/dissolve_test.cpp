// Dissolving debris pieces, shedding them, dissolving hit objects and fading lights, each over time
// and ending (where it should) in the object's destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/DissolveEffect.h"
#include "audio_fx/DissolveFadeOut.h"
#include "audio_fx/HitPieceShedder.h"
#include "audio_fx/LightIntensityFade.h"
#include "core/CoreTypes.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/TestWorld.h"
#include "persistence/PersistenceTypes.h"

using namespace game;
using engine::Color;
using engine::GameObject;
using engine::LogType;
using engine::Material;
using engine::Ref;
using engine::Vector3;

namespace {

// The length of one world frame. The light tests use it to step back from the elapsed time to the
// value last written and to bound how far short of the target a fade may stop.
constexpr float kFrame = 1.f / 60.f;

// Builds its objects in code and needs no asset files. The tests share one debris material, so a
// dissolve or tint that leaks out of a piece's own instance shows up on it.
class DissolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    shared = Material::Create(engine::Shader::Find("Custom/Dissolve"));
    shared->set_name("Debris");
  }

  // A piece with a renderer on the shared debris material; not started by itself unless asked.
  DissolveFadeOut* MakePiece(const std::string& name, bool playOnStart = false, GameObject* parent = nullptr) {
    GameObject* go = world.Spawn(name);
    // Held inactive until the parent, renderer and start flag are set, because a piece that wakes
    // with playOnStart still on could begin to dissolve by itself.
    go->SetActive(false);
    // False keeps the local transform, so a piece sits at its parent's position until a local
    // offset is given.
    if (parent) go->transform()->SetParent(parent->transform(), false);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->set_sharedMaterial(shared);
    auto* piece = go->AddComponent<DissolveFadeOut>();
    piece->set_renderer(renderer);
    piece->set_playOnStart(playOnStart);
    go->SetActive(true);
    return piece;
  }

  static float Dissolve(DissolveFadeOut* piece) { return piece->material()->GetFloat(DissolveFadeOut::kDissolveProperty); }

  // A seed whose first Random.Range(0, 4) draw is (or is not) 0.
  static int SeedDrawing(bool zero) {
    for (int seed = 0;; ++seed) {
      engine::Random::InitState(seed);
      if ((engine::Random::Range(0, 4) == 0) == zero) return seed;
    }
  }

  engine::test::TestWorld world;
  Material* shared = nullptr;
};

TEST_F(DissolveTest, APieceDissolvesFromTwoDownToMinusTwoOnItsOwnMaterialThenIsDestroyed) {
  DissolveFadeOut* piece = MakePiece("Shard");
  DissolveFadeOut* other = MakePiece("Other");
  // A Ref turns false once its object is destroyed, so the end can be tested without touching a
  // dangling pointer.
  Ref<GameObject> go(piece->gameObject());
  piece->Begin();
  EXPECT_FLOAT_EQ(Dissolve(piece), 2.f);  // written at once
  // Sixty frames make one second. Comparing two readings measures the rate alone, whatever the
  // first frame of the dissolve did.
  world.Frames(60);
  const float after60 = Dissolve(piece);
  world.Frames(60);
  EXPECT_NEAR(after60 - Dissolve(piece), 0.25f, 1e-4f);  // 0.25 per second
  // Per-piece material instances: the shared material and the other piece are untouched.
  EXPECT_NE(piece->material(), shared);
  EXPECT_FALSE(shared->HasProperty(DissolveFadeOut::kDissolveProperty));
  EXPECT_FALSE(other->material()->HasProperty(DissolveFadeOut::kDissolveProperty));

  // The whole way from 2 to -2 at 0.25 per second takes 16 s. At 15.8 s the value is 2 - 3.95 =
  // -1.95 and the piece still exists; at 16.2 s it is gone.
  world.Seconds(13.8f);  // 15.8 s in
  EXPECT_TRUE(go);
  EXPECT_LT(Dissolve(piece), -1.9f);
  world.Seconds(0.4f);
  EXPECT_FALSE(go);
}

TEST_F(DissolveTest, BeginAgainRestartsTheOneDissolveFromTwo) {
  DissolveFadeOut* piece = MakePiece("Shard");
  Ref<GameObject> go(piece->gameObject());
  piece->Begin();
  world.Seconds(10.f);
  piece->Begin();
  // A second start within the same frame must replace the running dissolve and not add one, as two
  // coroutines would both write the value and the older could destroy the piece early.
  piece->Begin();
  EXPECT_EQ(engine::World::coroutines().CountFor(piece), 1);
  EXPECT_FLOAT_EQ(Dissolve(piece), 2.f);
  world.Seconds(15.5f);
  EXPECT_TRUE(go);  // 16 s from the last start, not from the first
  world.Seconds(1.f);
  EXPECT_FALSE(go);
}

// The draw has four equally likely results, so about one piece in four does not dissolve. Both
// outcomes are forced with a chosen seed.
TEST_F(DissolveTest, TryBeginSkipsTheDissolveWhenTheDrawIsZero) {
  for (const bool zero : {true, false}) {
    SCOPED_TRACE(zero);
    const int seed = SeedDrawing(zero);
    DissolveFadeOut* piece = MakePiece("Shard");
    // Seeded last, after the search and after the piece is made, so that the draw inside TryBegin
    // is the first one after the seed.
    engine::Random::InitState(seed);
    piece->TryBegin();
    world.Frames(2);
    EXPECT_EQ(piece->material()->HasProperty(DissolveFadeOut::kDissolveProperty), !zero);
    EXPECT_EQ(engine::World::coroutines().CountFor(piece), zero ? 0 : 1);
  }
}

TEST_F(DissolveTest, APieceWithoutRendererReportsAndStays) {
  GameObject* go = world.Spawn("Bare");
  auto* piece = go->AddComponent<DissolveFadeOut>();
  piece->set_playOnStart(false);
  piece->Begin();
  // Longer than the 16 s of a full dissolve, so a piece that was merely destroyed late would be
  // caught too.
  world.Seconds(20.f);
  EXPECT_TRUE(engine::IsAlive(go));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no renderer"));
}

// One of the three pieces is destroyed before shedding begins, so the list holds a dead entry that
// the shedder has to deal with.
TEST_F(DissolveTest, TheShedderTintsAndHidesItsPiecesThenShedsThemOneByOneIntoTheWorld) {
  GameObject* host = world.Spawn("Monster");
  host->transform()->set_position({3.f, 0.f, 0.f});
  DissolveFadeOut* a = MakePiece("A", false, host);
  a->transform()->set_localPosition({0.f, 2.f, 0.f});
  DissolveFadeOut* b = MakePiece("B", false, host);
  DissolveFadeOut* gone = MakePiece("Gone", false, host);
  host->SetActive(false);
  auto* shedder = host->AddComponent<HitPieceShedder>();
  shedder->set_color(Color(0.2f, 0.4f, 0.6f, 1.f));
  // Set while the host is inactive, so the shedder finds its pieces and colour when it wakes and
  // can tint and hide them within the first frame.
  shedder->set_pieces({a, gone, b});
  host->SetActive(true);
  world.Frames(1);
  for (DissolveFadeOut* p : {a, b}) {
    EXPECT_FALSE(p->gameObject()->activeSelf());
    EXPECT_EQ(p->material()->GetColor(HitPieceShedder::kColorProperty), Color(0.2f, 0.4f, 0.6f, 1.f));
  }
  EXPECT_NE(shared->GetColor(HitPieceShedder::kColorProperty), Color(0.2f, 0.4f, 0.6f, 1.f));

  engine::Object::Destroy(gone->gameObject());
  // Destroy takes effect at the end of the frame, so one frame has to pass before the piece counts
  // as dead.
  world.Frames(1);
  // Two calls have to shed both living pieces whatever the random order, so the dead entry must
  // not use up a call.
  for (int i = 0; i < 2; ++i) shedder->ShedRandomPiece();
  EXPECT_TRUE(shedder->pieces().empty());
  for (DissolveFadeOut* p : {a, b}) {
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_TRUE(p->gameObject()->activeSelf());
  }
  // The host stands at x = 3 and the piece had a local offset of y = 2, which gives (3, 2, 0).
  // Detaching without keeping the world position would have left it at (0, 2, 0).
  EXPECT_EQ(a->transform()->position(), Vector3(3.f, 2.f, 0.f));  // world position kept
  shedder->ShedRandomPiece();  // nothing left: nothing happens
  EXPECT_FALSE(world.log().Contains(LogType::Error, ""));
}

class DissolveEffectTest : public DissolveTest {
 protected:
  // Plain pointers that own nothing. The effect destroys the object, and for some tags the holder,
  // so a test that runs to the end has to take Refs first.
  struct Hit {
    GameObject* holder;
    GameObject* object;
    DissolveEffect* effect;
    engine::ParticleSystem* particles;
  };
  // Builds holder, target and sparks as parent, child and grandchild. The tag goes on the target,
  // and it decides whether the holder is destroyed along with it.
  Hit MakeTarget(const std::string& tag) {
    GameObject* holder = world.Spawn("Holder");
    GameObject* go = world.Spawn("Target");
    go->set_tag(tag);
    go->transform()->SetParent(holder->transform(), false);
    go->SetActive(false);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    renderer->set_sharedMaterial(shared);
    GameObject* fx = world.Spawn("Sparks");
    fx->transform()->SetParent(go->transform(), false);
    auto* particles = fx->AddComponent<engine::ParticleSystem>();
    // With playing on awake off, isPlaying can turn true just through the effect, which the timing
    // checks depend on.
    particles->main().set_playOnAwake(false);
    auto* effect = go->AddComponent<DissolveEffect>();
    effect->set_renderer(renderer);
    effect->set_particles(particles);
    go->SetActive(true);
    return {holder, go, effect, particles};
  }
};

TEST_F(DissolveEffectTest, ACriticalHitDissolvesWithParticlesFromOneToThreeSecondsThenDestroys) {
  struct Case {
    const char* tag;
    bool holderGoes;
  };
  // A target tagged Monster or Boss takes its parent object with it; an untagged one leaves the
  // parent standing.
  for (const Case& c : {Case{"Untagged", false}, Case{"Monster", true}, Case{"Boss", true}}) {
    SCOPED_TRACE(c.tag);
    Hit h = MakeTarget(c.tag);
    Ref<GameObject> holder(h.holder), object(h.object);
    h.effect->OnDamaged(nullptr, DamageInfo{.Amount = 5.f, .IsCritical = false});
    world.Seconds(1.f);
    EXPECT_FALSE(h.effect->particlesStarted());
    EXPECT_FALSE(h.object->GetComponent<engine::MeshRenderer>()->material()->HasProperty(
        DissolveFadeOut::kDissolveProperty));

    h.effect->OnDamaged(nullptr, DamageInfo{.Amount = 5.f, .IsCritical = true});
    Material* m = h.object->GetComponent<engine::MeshRenderer>()->material();
    EXPECT_FLOAT_EQ(m->GetFloat(DissolveFadeOut::kDissolveProperty), -0.5f);
    // Counted from the critical hit, the checks fall at 0.9, 1.1, 2.9, 3.1, 4.9 and 5.1 s. They
    // bracket the start of the particles at 1 s, their stop at 3 s and the destruction at 5 s.
    world.Seconds(0.9f);
    EXPECT_FALSE(h.particles->isPlaying());
    world.Seconds(0.2f);
    EXPECT_TRUE(h.particles->isPlaying());
    world.Seconds(1.8f);
    EXPECT_TRUE(h.particles->isPlaying());
    world.Seconds(0.2f);
    EXPECT_TRUE(h.effect->particlesStopped());
    // Asks about emission and not isPlaying, since particles already in the air may keep a system
    // playing after it was told to stop.
    EXPECT_FALSE(h.particles->isEmitting());
    world.Seconds(1.8f);
    EXPECT_TRUE(object);
    world.Seconds(0.2f);
    EXPECT_FALSE(object);
    EXPECT_EQ(static_cast<bool>(holder), !c.holderGoes);
  }
}

TEST_F(DissolveEffectTest, WithoutParticlesTheDissolveReportsAndTheObjectStays) {
  Hit h = MakeTarget("Untagged");
  h.effect->set_particles(nullptr);
  h.effect->OnDamaged(nullptr, DamageInfo{.Amount = 1.f, .IsCritical = true});
  // Longer than the 5 s after which a complete effect destroys its object, so the object has
  // really been left alone.
  world.Seconds(6.f);
  EXPECT_TRUE(engine::IsAlive(h.object));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no particle system"));
}

class LightFadeTest : public DissolveTest {
 protected:
  // The light starts at 4 and fades to 1, so over the default second its intensity is 4 - 3t. The
  // object is inactive during set-up so that the fade begins with the light's intensity, delay and
  // duration already in place.
  LightIntensityFade* MakeFade(float delay, bool destroyAtEnd, float duration = 1.f) {
    GameObject* go = world.Spawn("Flash");
    go->SetActive(false);
    go->AddComponent<engine::Light>()->set_intensity(4.f);
    auto* fade = go->AddComponent<LightIntensityFade>();
    fade->set_startDelay(delay);
    fade->set_destroyAtEnd(destroyAtEnd);
    fade->set_duration(duration);
    fade->set_targetIntensity(1.f);
    go->SetActive(true);
    return fade;
  }
};

TEST_F(LightFadeTest, TheLightFadesAfterItsDelayAndEndsAsSet) {
  struct Case {
    float delay;
    bool destroyAtEnd;
  };
  for (const Case& c : {Case{0.f, false}, Case{0.5f, false}, Case{0.5f, true}}) {
    // Gives each case its own trace number: 0, 0.5 and 10.5.
    SCOPED_TRACE(c.delay + (c.destroyAtEnd ? 10 : 0));
    LightIntensityFade* fade = MakeFade(c.delay, c.destroyAtEnd);
    engine::Light* light = fade->GetComponent<engine::Light>();
    Ref<GameObject> go(fade->gameObject());
    EXPECT_FLOAT_EQ(fade->startIntensity(), 4.f);
    // A delayed light is switched off until its delay has passed; without a delay it is lit from
    // the start. The waits below test 0.05 s on either side of the switch.
    EXPECT_EQ(light->enabled(), c.delay == 0.f);
    if (c.delay > 0.f) {
      world.Seconds(c.delay - 0.05f);
      EXPECT_FALSE(light->enabled());
      EXPECT_FLOAT_EQ(light->intensity(), 4.f);
      world.Seconds(0.1f);
      EXPECT_TRUE(light->enabled());
    }
    world.Seconds(0.5f);
    // The value written is that of the fraction before this frame's step.
    EXPECT_NEAR(light->intensity(), 4.f - 3.f * (fade->elapsed() - kFrame), 1e-4f);
    // Guards the check above, which relies on the component's own clock. About 0.5 s into the fade
    // gives 2.5, and the delayed cases, 0.05 s further on, still fit the tolerance.
    EXPECT_NEAR(light->intensity(), 2.5f, 0.2f);
    // Brings the fade to at least 1.1 s, past its duration of 1 s, so the object must now be gone
    // or settled.
    world.Seconds(0.6f);
    ASSERT_EQ(static_cast<bool>(go), !c.destroyAtEnd);
    if (go) {
      // A fraction of a frame short of the target, and it stays there.
      EXPECT_GT(light->intensity(), 1.f);
      // The last value is written for the fraction before the final step, so it can miss the
      // target by up to one frame of fading: 3 / 60 = 0.05.
      EXPECT_LT(light->intensity(), 1.f + 3.f * kFrame + 1e-4f);
      const float last = light->intensity();
      world.Seconds(1.f);
      EXPECT_EQ(light->intensity(), last);
      EXPECT_TRUE(light->enabled());
    }
  }
}

TEST_F(LightFadeTest, EnablingAgainStartsTheDelayAndTheFadeAgain) {
  LightIntensityFade* fade = MakeFade(0.5f, false);
  engine::Light* light = fade->GetComponent<engine::Light>();
  world.Seconds(2.f);
  fade->set_enabled(false);
  fade->set_enabled(true);
  EXPECT_FALSE(light->enabled());
  EXPECT_FLOAT_EQ(fade->delayLeft(), 0.5f);
  EXPECT_FLOAT_EQ(fade->elapsed(), 0.f);
  world.Seconds(0.6f);
  EXPECT_TRUE(light->enabled());
  EXPECT_LT(fade->elapsed(), 0.15f);
  // About 0.1 s into the second fade the light is near 3.75. Had the fade started from the
  // intensity it ended on, close to 1, it could not get there, so the first start value must be
  // kept.
  EXPECT_NEAR(light->intensity(), 4.f - 3.f * (fade->elapsed() - kFrame), 1e-4f);  // from the start again
}

TEST_F(LightFadeTest, AZeroLengthFadeLandsOnTheTargetAndAMissingLightIsReportedOnce) {
  LightIntensityFade* fade = MakeFade(0.f, true, 0.f);
  Ref<engine::Light> light(fade->GetComponent<engine::Light>());
  Ref<LightIntensityFade> ref(fade);
  // With no delay and a duration of 0, a single frame has to finish the fade and destroy the
  // object, light included.
  world.Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(light);

  GameObject* bare = world.Spawn("Dark");
  bare->AddComponent<LightIntensityFade>()->set_destroyAtEnd(true);
  world.Seconds(2.f);
  EXPECT_TRUE(engine::IsAlive(bare));
  // About two seconds of frames have passed, so the missing light must be reported once and not on
  // each update. The object also stays, although destroyAtEnd is set.
  EXPECT_EQ(world.log().Count(LogType::Error), 1);
}

}  // namespace
