// Decals laid under an object and where it collided, pooled hit markers with their flip-book, and
// damage numbers merging the hits of one short window.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/DamageNumberLabel.h"
#include "audio_fx/DamageNumberSpawner.h"
#include "audio_fx/DecalSpawner.h"
#include "audio_fx/DissolveFadeOut.h"
#include "audio_fx/HitPieceShedder.h"
#include "audio_fx/IColorSource.h"
#include "audio_fx/MeshFrameAnimator.h"
#include "audio_fx/RandomDecalSpawner.h"
#include "audio_fx/TimedMarkerEffect.h"
#include "core/CoreTypes.h"
#include "engine/physics/Collision.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/TextMeshPro.h"
#include "persistence/PersistenceTypes.h"

using namespace game;
using engine::Color;
using engine::GameObject;
using engine::LogType;
using engine::Material;
using engine::Quaternion;
using engine::Ref;
using engine::Vector3;

namespace {

// Gives three different channel values, so a decal tinted with swapped or missing channels would
// fail the exact colour comparison.
class DecalsTestTeamColor : public engine::MonoBehaviour, public IColorSource {
 public:
  engine::Color SourceColor() const override { return {0.1f, 0.2f, 0.3f, 1.f}; }
};

// The flip-book has two frames of 0.1 s, so it plays for 0.2 s in total; the marker test's waits
// of 0.12 s and then 0.1 s are timed against that. The numeric refs point at the ids of the
// sibling components.
constexpr const char* kMarkerPrefab = R"({"objects": [{"id": 1, "name": "Marker", "components": [
  {"id": 2, "type": "MeshFilter"},
  {"id": 3, "type": "MeshRenderer"},
  {"id": 4, "type": "MeshFrameAnimator", "fields": {"frameTime": 0.1, "renderer": {"ref": 3},
   "meshFilter": {"ref": 2}, "frames": [{"asset": "meshes/F0.asset"}, {"asset": "meshes/F1.asset"}]}}]}]})";

// The lifetime of 1 s decides when labels hide. The merge test stays under it at 0.3 s, and the
// pool test waits 1.5 s to get past it.
constexpr const char* kLabelPrefab = R"({"objects": [{"id": 1, "name": "Label", "components": [
  {"id": 2, "type": "TextMeshPro"},
  {"id": 3, "type": "DamageNumberLabel", "fields": {"text": {"ref": 2}, "lifetime": 1}}]}]})";

// Shared ground for the decal, marker and damage number tests: registered types, two one-vertex
// meshes, two prefabs and one shared decal material. The derived fixtures add their own component
// on top.
class DecalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.UseTempAssets();
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterAudioTypes();
    // The label prefab names this component by its type string, so the name has to be registered
    // before a label is instantiated.
    engine::TypeRegistry::Register<engine::TextMeshPro>("TextMeshPro");
    world.WriteAsset("meshes/F0.asset", R"({"type": "Mesh", "fields": {"vertices": [[0, 0, 0]]}})");
    world.WriteAsset("meshes/F1.asset", R"({"type": "Mesh", "fields": {"vertices": [[1, 0, 0]]}})");
    world.WriteAsset("prefabs/Marker.prefab", kMarkerPrefab);
    world.WriteAsset("prefabs/Label.prefab", kLabelPrefab);
    // Maps keys to prefab paths. The marker tests pass the "HitMarker" key themselves, while no
    // test hands the damage number spawner a label prefab or a key.
    world.WriteAsset("addressables.json", R"({"entries": {"HitMarker": "prefabs/Marker.prefab",
        "Effects/DamageNumberLabel": "prefabs/Label.prefab"}})");
    shared = Material::Create(engine::Shader::Find("Custom/Decal"));
  }

  // A decal prefab stand-in: an inactive scene object with a renderer on the shared material.
  GameObject* DecalPrefab(const std::string& name) {
    GameObject* go = world.Spawn(name);
    go->AddComponent<engine::MeshRenderer>()->set_sharedMaterial(shared);
    return go;
  }

  // The object stays inactive while the component is added and filled in, so whatever runs on
  // activation sees the finished set-up. Callers may read color() straight away, with no frame in
  // between.
  DecalSpawner* MakeSpawner(engine::Component* colorSource, Vector3 at) {
    GameObject* go = world.Spawn("Friend");
    go->transform()->set_position(at);
    go->SetActive(false);
    auto* spawner = go->AddComponent<DecalSpawner>();
    spawner->set_decalPrefab(DecalPrefab("Splat"));
    spawner->set_colorSource(colorSource);
    spawner->set_sizes(0.5f, 1.5f);
    go->SetActive(true);
    return spawner;
  }

  // Reads the spread from the decal's own material instance, not from the spawner, so decals that
  // spread at the same time can be compared one by one.
  static float Spread(const DecalSpawner* s, GameObject* decal) {
    return decal->GetComponent<engine::MeshRenderer>()->material()->GetFloat(s->spreadProperty());
  }

  engine::test::TestWorld world;
  Material* shared = nullptr;
};

TEST_F(DecalsTest, ADecalLiesFlatAtFloorHeightUnderTheSpawnerTintedWithTheSourceColour) {
  auto* team = world.Add<DecalsTestTeamColor>("Team");
  DecalSpawner* spawner = MakeSpawner(team, {2.f, 5.f, -3.f});
  // The size is drawn anew for each decal, so several rounds test the range of 0.5 to 1.5 and not
  // just one lucky draw.
  for (int i = 0; i < 5; ++i) {
    spawner->SpawnDecal();
    GameObject* decal = spawner->lastDecal();
    ASSERT_NE(decal, nullptr);
    // The x and z come from the spawner, but its height of 5 is dropped for a fixed 0.1 above
    // zero.
    EXPECT_EQ(decal->transform()->position(), Vector3(2.f, 0.1f, -3.f));
    EXPECT_NEAR(Vector3::Dot(decal->transform()->forward(), Vector3::up()), 1.f, 1e-5f);
    const Vector3 scale = decal->transform()->localScale();
    EXPECT_EQ(scale.x, scale.y);
    EXPECT_EQ(scale.x, scale.z);
    EXPECT_GE(scale.x, 0.5f);
    EXPECT_LE(scale.x, 1.5f);
    Material* own = decal->GetComponent<engine::MeshRenderer>()->material();
    EXPECT_EQ(own, spawner->decalMaterial());
    EXPECT_EQ(own->GetColor(spawner->colorProperty()), Color(0.1f, 0.2f, 0.3f, 1.f));
    EXPECT_EQ(own->GetFloat(spawner->spreadProperty()), 0.f);
  }
  // Tinting must go to the instance of each decal. A write to the shared material would recolour
  // the other objects that use it.
  EXPECT_FALSE(shared->HasProperty(spawner->colorProperty()));
}

// A Light is accepted through its own colour, without the IColorSource interface that the team
// component implements. With no source at all the colour falls back to white and an error is
// logged.
TEST_F(DecalsTest, TheColourSourceMayBeAnyComponentWithOneColour) {
  auto* light = world.Add<engine::Light>("Lamp");
  light->set_color(Color(1.f, 0.5f, 0.f, 1.f));
  EXPECT_EQ(MakeSpawner(light, {})->color(), Color(1.f, 0.5f, 0.f, 1.f));
  // Has to come before the spawner with the null source is made, because that one logs an error
  // into the same log.
  EXPECT_FALSE(world.log().Contains(LogType::Error, "DecalSpawner"));
  EXPECT_EQ(MakeSpawner(nullptr, {})->color(), Color::white());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "colour source is missing"));
}

// Two spreads overlap here: the second decal is spawned 0.5 s into the first one's spread. Each
// must run to its own end, though both are driven by the same spawner.
TEST_F(DecalsTest, ASpreadRisesForAboutThreeSecondsToJustBelowTheBoundAndANewDecalDoesNotCutItShort) {
  auto* team = world.Add<DecalsTestTeamColor>("Team");
  DecalSpawner* spawner = MakeSpawner(team, {});
  world.Frames(1);  // a frame time to step by
  spawner->SpawnAndSpread();
  Ref<GameObject> first(spawner->lastDecal());
  world.Seconds(0.5f);
  const float early = Spread(spawner, first.get());
  EXPECT_GT(early, 0.05f);
  spawner->SpawnAndSpread();
  Ref<GameObject> second(spawner->lastDecal());
  world.Seconds(4.f);
  // By now the first decal has had 4.5 s and the second 4 s, both well past the rise of about
  // three seconds, so the same narrow band of 0.22 to 0.225 fits both.
  for (GameObject* d : {first.get(), second.get()}) {
    const float v = Spread(spawner, d);
    EXPECT_GT(v, 0.22f);
    EXPECT_LT(v, 0.225f);
  }
  world.Seconds(2.f);
  EXPECT_LT(Spread(spawner, second.get()), 0.225f);  // settled, never at the bound
  // The spreads run as coroutines on the spawner and must finish by themselves. One left over
  // would go on writing to a settled decal.
  EXPECT_EQ(engine::World::coroutines().CountFor(spawner), 0);

  // Restarting spreads the last decal from 0 again.
  spawner->RestartSpread();
  // No frame has run since the restart, so the 0 has to be written within the call. The first
  // decal keeps its settled value, which shows that just the last one is restarted.
  EXPECT_EQ(Spread(spawner, second.get()), 0.f);
  EXPECT_GT(Spread(spawner, first.get()), 0.22f);
  world.Seconds(0.5f);

  // A caller that makes the decal itself: place, attach, restart. The one before spreads on.
  GameObject* third = engine::Object::Instantiate(spawner->decalPrefab());
  spawner->PlaceDecal(third);
  // RestartSpread works on the spawner's last decal, so the new one has to be attached first;
  // otherwise the second would start over instead.
  spawner->Attach(third);
  spawner->RestartSpread();
  // Taken after the third decal's restart, when the second is 0.5 s into its own spread, so a
  // later rise proves that it is still being driven.
  const float secondBefore = Spread(spawner, second.get());
  world.Seconds(0.5f);
  EXPECT_GT(Spread(spawner, second.get()), secondBefore);
  EXPECT_GT(Spread(spawner, third), 0.05f);
}

TEST_F(DecalsTest, ASpawnerWithoutPrefabReports) {
  // The null colour source logs an error of its own, which is why the check below looks for the
  // text about the prefab and not for just any error.
  DecalSpawner* spawner = MakeSpawner(nullptr, {});
  spawner->set_decalPrefab(nullptr);
  spawner->SpawnAndSpread();
  EXPECT_EQ(spawner->lastDecal(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no decal prefab"));
}

// Builds a collision with a single contact. A default-constructed Collision has none, and the
// random decal test uses that as its case without a contact.
engine::Collision Contact(Vector3 point, Vector3 normal) {
  engine::Collision c;
  engine::ContactPoint p;
  p.point_ = point;
  p.normal_ = normal;
  c.SetContact(p);
  return c;
}

TEST_F(DecalsTest, TheRandomDecalGoesWhereTheObjectLastCollidedOrToTheOriginBefore) {
  auto* grenade = world.Add<RandomDecalSpawner>("Grenade");
  grenade->set_decalPrefabs({DecalPrefab("Scorch")});
  // Equal bounds pin the random size to 2, so the scale can be compared exactly.
  grenade->set_sizes(2.f, 2.f);
  grenade->set_color(Color(0.f, 0.f, 0.f, 1.f));
  GameObject* decal = grenade->SpawnRandom();
  ASSERT_NE(decal, nullptr);
  EXPECT_EQ(decal->transform()->position(), Vector3::zero());
  EXPECT_EQ(decal->transform()->eulerAngles(), Vector3::zero());
  EXPECT_EQ(decal->transform()->localScale(), Vector3(2.f, 2.f, 2.f));
  EXPECT_EQ(decal->GetComponent<engine::MeshRenderer>()->material()->GetColor(grenade->colorProperty()),
            Color(0.f, 0.f, 0.f, 1.f));

  grenade->OnCollisionEnter(Contact({1.f, 0.f, 2.f}, Vector3::up()));
  grenade->OnCollisionEnter(Contact({4.f, 1.f, 0.f}, Vector3::left()));  // the last contact wins
  decal = grenade->SpawnRandom();
  // The decal is lifted by 0.001 along world up, not along the contact normal: the contact (4, 1,
  // 0) with a normal to the left becomes (4, 1.001, 0), while a lift along the normal would have
  // changed x to 3.999.
  EXPECT_EQ(decal->transform()->position(), Vector3(4.f, 1.001f, 0.f));
  // The decal's forward axis follows the contact normal, so it lies against a wall as well as on a
  // floor.
  EXPECT_NEAR(Vector3::Dot(decal->transform()->forward(), Vector3::left()), 1.f, 1e-5f);
  grenade->OnCollisionEnter(engine::Collision{});  // no contact: kept
  EXPECT_EQ(grenade->spawnPosition(), Vector3(4.f, 1.001f, 0.f));
}

TEST_F(DecalsTest, EveryPrefabOfTheListCanBePickedAndAnEmptyListReports) {
  auto* grenade = world.Add<RandomDecalSpawner>("Grenade");
  std::vector<Ref<GameObject>> prefabs = {DecalPrefab("A"), DecalPrefab("B"), DecalPrefab("C")};
  grenade->set_decalPrefabs(prefabs);
  std::set<GameObject*> picked;
  // No seed is set, so the number of draws has to make a miss practically impossible: with even
  // odds, a given prefab would stay unpicked with a chance of (2/3)^200, about 10^-35.
  for (int i = 0; i < 200; ++i) picked.insert(grenade->PickPrefab());
  EXPECT_EQ(picked.size(), 3u);

  grenade->set_decalPrefabs({});
  EXPECT_EQ(grenade->SpawnRandom(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "list is empty"));
}

// Adds a marker effect on an object away from the origin, so a marker placed at the origin or in
// local space would be noticed.
class MarkerTest : public DecalsTest {
 protected:
  TimedMarkerEffect* MakeMarkerEffect(bool withReference = true) {
    GameObject* go = world.Spawn("Monster");
    go->transform()->set_position({10.f, 0.f, 0.f});
    go->SetActive(false);
    auto* effect = go->AddComponent<TimedMarkerEffect>();
    // Left out for the test that expects no pool; the rest of the set-up stays the same, so the
    // missing reference is the one difference.
    if (withReference) effect->set_marker(engine::AssetReference("HitMarker"));
    effect->set_color(Color(0.f, 1.f, 0.f, 1.f));
    go->SetActive(true);
    world.Frames(1);  // the pool fills
    return effect;
  }
  // Returns the first active marker among the effect's direct children, or null. Being active is
  // what tells a playing marker from one that has gone back to the pool, since a finished one is
  // switched off.
  static MeshFrameAnimator* ShownMarker(TimedMarkerEffect* effect) {
    for (engine::Transform* child : effect->transform()->children())
      if (auto* m = child->GetComponent<MeshFrameAnimator>(); m && m->gameObject()->activeSelf()) return m;
    return nullptr;
  }
};

TEST_F(MarkerTest, AMarkerPlaysItsFlipBookAtTheHitPointThenGoesBackToThePool) {
  TimedMarkerEffect* effect = MakeMarkerEffect();
  ASSERT_NE(effect->pool(), nullptr);
  ASSERT_EQ(effect->pool()->filledCount(), TimedMarkerEffect::kPoolSize);
  effect->Show({10.f, 1.f, 2.f});
  MeshFrameAnimator* marker = ShownMarker(effect);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->transform()->position(), Vector3(10.f, 1.f, 2.f));
  EXPECT_EQ(marker->transform()->parent(), effect->transform());
  EXPECT_EQ(marker->renderer()->material()->GetColor(HitPieceShedder::kColorProperty), Color(0.f, 1.f, 0.f, 1.f));
  EXPECT_EQ(marker->meshFilter()->sharedMesh(), marker->frames()[0].get());
  // At 0.12 s the second frame, shown from 0.1 to 0.2 s, is up. The next wait brings the total to
  // 0.22 s, just past the end of the flip-book, where the mesh is cleared and the object switched
  // off.
  world.Seconds(0.12f);
  EXPECT_EQ(marker->meshFilter()->sharedMesh(), marker->frames()[1].get());
  world.Seconds(0.1f);
  EXPECT_EQ(marker->meshFilter()->sharedMesh(), nullptr);
  EXPECT_FALSE(marker->gameObject()->activeSelf());
  EXPECT_EQ(effect->pool()->Get(), marker);  // handed back
}

TEST_F(MarkerTest, AFlipBookWithoutFramesEndsAtOnce) {
  TimedMarkerEffect* effect = MakeMarkerEffect();
  MeshFrameAnimator* marker = effect->pool()->Get();
  marker->set_frames({});
  // No frame runs before the checks, so the hiding and the clearing of the mesh have to be done by
  // the time Show returns.
  effect->Show(Vector3::zero());
  EXPECT_FALSE(marker->gameObject()->activeSelf());
  EXPECT_EQ(marker->meshFilter()->sharedMesh(), nullptr);
}

TEST_F(MarkerTest, ShowAndShedAlsoShedsAPieceAndNothingShowsAfterRelease) {
  TimedMarkerEffect* effect = MakeMarkerEffect();
  GameObject* debris = world.Spawn("Debris");
  debris->SetActive(false);
  auto* piece = debris->AddComponent<DissolveFadeOut>();
  // Keeps the piece from starting its dissolve by itself, so that it is still whole and in the
  // list when ShowAndShed takes it.
  piece->set_playOnStart(false);
  debris->transform()->SetParent(effect->transform(), false);
  debris->SetActive(true);
  auto* shedder = effect->gameObject()->AddComponent<HitPieceShedder>();
  shedder->set_pieces({piece});
  effect->set_pieceShedder(shedder);
  effect->ShowAndShed({10.f, 0.f, 1.f});
  EXPECT_NE(ShownMarker(effect), nullptr);
  EXPECT_TRUE(shedder->pieces().empty());
  EXPECT_EQ(piece->transform()->parent(), nullptr);

  // Far longer than the 0.2 s flip-book, so the marker shown above has finished and is back in the
  // pool before Release is called.
  world.Seconds(1.f);
  effect->Release();
  EXPECT_TRUE(effect->released());
  world.Frames(1);
  // After the release Show must do nothing, neither fail nor create a marker. The child count of 0
  // can hold because the debris was already detached when it was shed.
  effect->Show(Vector3::zero());
  EXPECT_EQ(ShownMarker(effect), nullptr);
  EXPECT_EQ(effect->transform()->childCount(), 0);  // every marker was given back
}

// A missing reference is a valid state: the pool pointer stays null, and Show has to cope with
// that without adding a child.
TEST_F(MarkerTest, WithoutAMarkerReferenceThereIsNoPoolAndNothingShows) {
  TimedMarkerEffect* effect = MakeMarkerEffect(false);
  EXPECT_EQ(effect->pool(), nullptr);
  effect->Show(Vector3::zero());
  EXPECT_EQ(effect->transform()->childCount(), 0);
}

class DamageNumberTest : public DecalsTest {
 protected:
  void SetUp() override {
    // The base set-up writes the assets and registers the types, so it has to run before the
    // spawner is added and its pool begins to fill.
    DecalsTest::SetUp();
    GameObject* go = world.Spawn("Monster");
    go->transform()->set_position({0.f, 2.f, 0.f});
    spawner = go->AddComponent<DamageNumberSpawner>();
    world.Frames(1);  // the pool fills
  }
  void Hit(float amount, bool critical = false) {
    spawner->OnDamaged(nullptr, DamageInfo{.Amount = amount, .IsCritical = critical});
  }
  // Follows currentLabel() without a null check, so call it only after a hit that got a label;
  // after ReleaseAll the pointer is null.
  std::string Text() const { return spawner->currentLabel()->text()->text(); }

  DamageNumberSpawner* spawner = nullptr;
};

// The window lies somewhere between 0.1 s, where 10 and 25 merge into 35, and 0.3 s, where 7 gets
// a label of its own. The older label keeps its text and stays visible because its lifetime of 1 s
// has not run out.
TEST_F(DamageNumberTest, HitsWithinTheWindowMergeIntoOneLabelAndALaterHitStartsANewOne) {
  Hit(10.f);
  DamageNumberLabel* first = spawner->currentLabel();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Text(), "10");
  EXPECT_EQ(first->transform()->position(), Vector3(0.f, 2.f, 0.f));
  EXPECT_EQ(first->text()->color(), Color::red());
  world.Seconds(0.1f);
  Hit(25.f);
  EXPECT_EQ(spawner->currentLabel(), first);
  EXPECT_EQ(Text(), "35");
  world.Seconds(0.2f);  // 0.3 s after the label's spawn
  Hit(7.f);
  EXPECT_NE(spawner->currentLabel(), first);
  EXPECT_EQ(Text(), "7");
  EXPECT_EQ(first->text()->text(), "35");
  EXPECT_TRUE(first->textShown());
}

TEST_F(DamageNumberTest, ACriticalHitMarksTheWholeLabel) {
  Hit(10.f, true);
  EXPECT_EQ(Text(), "10!");
  world.Frames(2);
  // The plain hit comes within the window and adds its amount, but does not take the mark away.
  // The mark belongs to the label, so the hit 0.5 s later starts a clean one.
  Hit(5.f, false);
  EXPECT_EQ(Text(), "15!");
  world.Seconds(0.5f);
  Hit(5.f, false);
  EXPECT_EQ(Text(), "5");
}

TEST_F(DamageNumberTest, LabelsHideAfterTheirLifetimeAndThePoolReusesThem) {
  std::set<DamageNumberLabel*> labels;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 4; ++i) {
      Hit(1.f);
      labels.insert(spawner->currentLabel());
      world.Seconds(0.25f);
    }
    // Lets the labels of the round expire: the youngest is 0.25 + 1.5 = 1.75 s old by then,
    // against a lifetime of 1 s. The next round then has to be served by reused labels.
    world.Seconds(1.5f);
  }
  EXPECT_LE(labels.size(), static_cast<size_t>(DamageNumberSpawner::kPoolSize));
  EXPECT_EQ(spawner->pool()->size(), DamageNumberSpawner::kPoolSize);
  for (DamageNumberLabel* l : labels) EXPECT_FALSE(l->textShown());

  // A hidden current label is never merged into, even within the window.
  Hit(3.f);
  DamageNumberLabel* label = spawner->currentLabel();
  label->Hide();
  // Comes right after the first hit, so the time window alone would allow a merge and give "7".
  // The hidden label has to rule that out.
  Hit(4.f);
  EXPECT_EQ(Text(), "4");
}

// A hit after the release must end in a logged error with no current label, not in the use of a
// label that was given up.
TEST_F(DamageNumberTest, AfterReleaseHitsReportThatNoLabelIsLeft) {
  spawner->ReleaseAll();
  Hit(3.f);
  EXPECT_EQ(spawner->currentLabel(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no label"));
}

}  // namespace
