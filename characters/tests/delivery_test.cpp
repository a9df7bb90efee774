// Damage delivery: the receiver order, the hub, the health receiver's once-only death notice and
// the melee hit zone's layer tests.
#include <memory>
#include <string>
#include <vector>

#include "characters/IShotAttack.h"
#include "characters/combat/DamageDelivery.h"
#include "characters/combat/DamageReceiverHub.h"
#include "characters/combat/HealthDamageReceiver.h"
#include "characters/combat/MeleeHitZone.h"
#include "characters/tests/characters_fixture.h"
#include "characters/tests/receivers.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/BoxCollider.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::LayerMask;
using engine::LogType;
using engine::Vector3;

class DeliveryTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    // The heard log outlives a single test, so it is emptied before each one.
    HeardLog().clear();
  }
  // The label is assigned after AddComponent returns, so it is not yet there while the component
  // wakes. It is the name under which HeardNames lists the receiver.
  template <class T>
  T* Labelled(GameObject* go, std::string label) {
    T* r = go->AddComponent<T>();
    r->label = std::move(label);
    return r;
  }
};

TEST_F(DeliveryTest, HitReceiversRunBeforeDamageReceiversEachOnceInComponentOrder) {
  GameObject* target = world.Spawn("Target");
  // Damage and hit receivers are added alternately, so the expected order can only come from two
  // passes over the components: the hit receivers first, then the damage receivers, with component
  // order kept inside each pass.
  Labelled<RecordingDamageReceiver>(target, "damage A");
  Labelled<RecordingHitReceiver>(target, "hit A");
  Labelled<RecordingDamageReceiver>(target, "damage B");
  Labelled<RecordingHitReceiver>(target, "hit B");
  GameObject* source = world.Spawn("Source");
  DeliverHit(source, target, DamageInfo{7.f, true, 4}, Vector3{});
  EXPECT_EQ(HeardNames(), (std::vector<std::string>{"hit A", "hit B", "damage A", "damage B"}));
  for (const Heard& h : HeardLog()) {
    EXPECT_EQ(h.source, source);
    EXPECT_EQ(h.hit.Amount, 7.f);
    EXPECT_TRUE(h.hit.IsCritical);
    EXPECT_EQ(h.hit.AttackType, 4);
  }
}

TEST_F(DeliveryTest, AHubForwardsToItsTargetsReceiversByTheSameConvention) {
  GameObject* body = world.Spawn("Body");
  Labelled<RecordingDamageReceiver>(body, "damage");
  Labelled<RecordingHitReceiver>(body, "hit A");
  Labelled<RecordingHitReceiver>(body, "hit B");
  GameObject* limb = world.Spawn("Limb");
  limb->transform()->SetParent(body->transform());
  // AddComponent wakes the hub at once, before a target can be assigned, which is why one error is
  // already logged on the next line.
  auto* hub = limb->AddComponent<DamageReceiverHub>();
  EXPECT_EQ(world.log().Count(LogType::Error), 1);  // woke without a target
  // A hit on a hub that still has no target is reported and dropped. It must not crash or reach
  // the body.
  hub->OnHit(nullptr, DamageInfo{}, Vector3{});
  EXPECT_EQ(world.log().Count(LogType::Error), 2);
  EXPECT_TRUE(HeardLog().empty());
  hub->target = body;
  hub->Awake();  // as a scene wakes it, with its target set
  // The delivery goes to the limb only. The body's receivers must hear it once each, and hits
  // before damage although the body's damage receiver was added first.
  DeliverHit(world.Spawn("Source"), limb, DamageInfo{3.f, false, 67}, Vector3{});
  EXPECT_EQ(HeardNames(), (std::vector<std::string>{"hit A", "hit B", "damage"}));
}

// Each row builds a fresh character, delivers its hits in turn and compares the health, the dead
// flag and the number of death notices. Health stops at 0 when a hit is larger than what is left,
// so 30 on 20 leaves 0.
TEST_F(DeliveryTest, TheHealthReceiverTellsADeathOnceInTheKillingDelivery) {
  struct Case {
    const char* what;
    float health;
    bool invulnerable;
    bool listener;
    std::vector<float> hits;
    float health_after;
    bool dead;
    // How many times the single listener hears a death over the whole row, not per hit.
    int told;
  };
  const Case cases[] = {
      {"30 on 20 health", 20.f, false, true, {30.f}, 0.f, true, 1},
      {"a second hit on the dead character is not told again", 20.f, false, true, {30.f, 10.f}, 0.f, true, 1},
      {"exactly the health", 20.f, false, true, {20.f}, 0.f, true, 1},
      {"a wound is not a death", 20.f, false, true, {5.f, 5.f}, 10.f, false, 0},
      {"invulnerable with 5 health", 5.f, true, true, {30.f}, 5.f, false, 0},
      {"no listener: a silent death", 20.f, false, false, {30.f}, 0.f, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeardLog().clear();
    GameObject* character = world.Spawn("Character");
    LevelledVitals* vitals = Vitals(character, Stats(c.health));
    vitals->SetInvulnerable(c.invulnerable);
    // The listener is added before the health receiver because the receiver picks up its listeners
    // when it wakes. Added afterwards, it would hear nothing.
    if (c.listener) Labelled<RecordingDeathListener>(character, "death");
    auto* receiver = character->AddComponent<HealthDamageReceiver>();
    GameObject* killer = world.Spawn("Killer");
    for (float amount : c.hits) DeliverHit(killer, character, DamageInfo{amount, false, 8}, Vector3{});
    EXPECT_FLOAT_EQ(vitals->CurrentHealth(), c.health_after);
    // The dead flag does not depend on anyone listening: the last row is dead with no notice told.
    EXPECT_EQ(receiver->dead(), c.dead);
    // Fatal on a mismatch, because the lines below index the first entry of the log.
    ASSERT_EQ(static_cast<int>(HeardLog().size()), c.told);
    if (c.told > 0) {
      EXPECT_EQ(HeardLog()[0].source, killer);
      // In the rows that tell a death the first hit is the one that kills. A row in which a later
      // hit kills would need another index here.
      EXPECT_EQ(HeardLog()[0].hit.Amount, c.hits[0]);  // the killing hit
      EXPECT_EQ(HeardLog()[0].hit.AttackType, 8);
    }
  }
}

// The health receiver is added before both recorders. Even so "hit" comes first, so the death is
// not told during the pass over the hit receivers, and "damage" comes last because its component
// stands behind the health receiver.
TEST_F(DeliveryTest, ListenersHearTheDeathAfterEveryHitReceiverOfTheKillingHit) {
  GameObject* character = world.Spawn("Character");
  Vitals(character, Stats(10.f));
  Labelled<RecordingDeathListener>(character, "death A");
  Labelled<RecordingDeathListener>(character, "death B");
  character->AddComponent<HealthDamageReceiver>();
  Labelled<RecordingHitReceiver>(character, "hit");
  Labelled<RecordingDamageReceiver>(character, "damage");
  Labelled<RecordingDeathListener>(character, "late");  // added after the receiver woke: not seen
  // The source may be null: the death is told all the same.
  DeliverHit(nullptr, character, DamageInfo{10.f, false, 32}, Vector3{});
  EXPECT_EQ(HeardNames(), (std::vector<std::string>{"hit", "death A", "death B", "damage"}));
}

TEST_F(DeliveryTest, DeathThroughAHubIsToldOnce) {
  GameObject* body = world.Spawn("Body");
  Vitals(body, Stats(10.f));
  Labelled<RecordingDeathListener>(body, "death");
  body->AddComponent<HealthDamageReceiver>();
  GameObject* limb = world.Spawn("Limb");
  auto* hub = limb->AddComponent<DamageReceiverHub>();
  hub->target = body;
  hub->Awake();
  // Three hits of 6 on 10 health leave 4, then 0, and the third strikes a character that is
  // already dead. Only the second may be told.
  for (int i = 0; i < 3; ++i) DeliverHit(nullptr, limb, DamageInfo{6.f, false, 67}, Vector3{});
  EXPECT_EQ(HeardNames(), std::vector<std::string>{"death"});
}

TEST_F(DeliveryTest, AHealthReceiverWithoutVitalsReportsTheError) {
  GameObject* character = world.Spawn("Character");
  character->AddComponent<HealthDamageReceiver>();
  DeliverHit(nullptr, character, DamageInfo{10.f, false, 32}, Vector3{});
  // One error in total for waking and being hit without vitals, so a missing component does not
  // fill the log.
  EXPECT_EQ(world.log().Count(LogType::Error), 1);
}

// The owner's attack: its targets are the player and friend layers.
class TestShotAttack : public engine::MonoBehaviour, public IShotAttack {
 public:
  int TargetMask() const override { return LayerMask::GetMask("Player", "Friend"); }
  // These two exist only to satisfy the interface. The hit zone test needs nothing but the target
  // mask.
  void FireSingleShot() override {}
  void SetAttackFlags(bool) override {}
};

// Not a component but an object held by shared_ptr, which lets the test dispose of it while the
// zone still exists.
class RecordingBehaviour : public IHitDetectionListener {
 public:
  std::vector<std::pair<GameObject*, Vector3>> hits;
  void OnHitDetected(GameObject* victim, const Vector3& point) override { hits.emplace_back(victim, point); }
};

TEST_F(DeliveryTest, AMeleeHitZoneReportsOnlyContactsOnItsOwnersTargetLayers) {
  GameObject* monster = world.Spawn("Monster");
  // The mask lives on the monster while the zone sits on its child, so the zone has to find its
  // owner's attack through the parent.
  monster->AddComponent<TestShotAttack>();
  GameObject* claw = world.Spawn("Claw");
  claw->transform()->SetParent(monster->transform());
  claw->set_layer(LayerMask::NameToLayer("Enemy"));
  claw->AddComponent<engine::BoxCollider>()->set_isTrigger(true);
  auto* zone = claw->AddComponent<MeleeHitZone>();
  auto behaviour = std::make_shared<RecordingBehaviour>();
  zone->SetAttackBehaviour(behaviour);

  struct Case {
    const char* what;
    const char* layer;
    Vector3 position;
    bool reported;
  };
  // A contact counts only if the other object's layer is in the owner's mask and the contact point
  // is not the zero vector. The last row has a valid layer, so the point alone rejects it.
  const Case cases[] = {
      {"a target layer", "Player", {0.f, 0.f, 5.f}, true},
      {"the other target layer", "Friend", {0.f, 0.f, -5.f}, true},
      {"its own layer", "Enemy", {0.f, 0.f, 5.f}, false},
      {"a layer outside the mask", "Dead", {0.f, 0.f, 5.f}, false},
      {"touching at the zero point", "Player", {0.f, 0.f, 0.f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    behaviour->hits.clear();
    GameObject* other = world.Spawn("Other");
    other->set_layer(LayerMask::NameToLayer(c.layer));
    other->transform()->set_position(c.position);
    auto* box = other->AddComponent<engine::BoxCollider>();
    // The trigger callback is called by hand, so no physics step is needed and each row makes
    // exactly one contact.
    zone->OnTriggerEnter(box);
    ASSERT_EQ(behaviour->hits.size(), c.reported ? 1u : 0u);
    if (c.reported) {
      EXPECT_EQ(behaviour->hits[0].first, other);
      // The reported point must be the one the zone itself computes for that object, not the
      // object's position.
      EXPECT_EQ(behaviour->hits[0].second, zone->ClosestPointOn(other));
    }
    // Destroyed at once, so that the next row meets no collider left over from this one.
    engine::Object::DestroyImmediate(other);
  }

  // A disposed behaviour hears nothing.
  GameObject* player = world.Spawn("Player");
  player->set_layer(LayerMask::NameToLayer("Player"));
  player->transform()->set_position({0.f, 0.f, 5.f});
  auto* box = player->AddComponent<engine::BoxCollider>();
  // Drops the test's reference. The contact that follows would be valid by layer and position, and
  // it must pass without a crash or an error.
  behaviour.reset();
  zone->OnTriggerEnter(box);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
  zone->DisableCollider();
  // DisableCollider switches off the collider on the zone's own object, the claw, which ends its
  // contacts.
  EXPECT_FALSE(claw->GetComponent<engine::BoxCollider>()->enabled());
}

}  // namespace
}  // namespace game::character_test
