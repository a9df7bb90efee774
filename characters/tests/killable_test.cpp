// The killable character base: start-up (target registry, level, body) and the shared death path,
// through the damage pipeline and through the character-death contract.
#include <string>
#include <vector>

#include "characters/combat/DamageDelivery.h"
#include "characters/combat/HealthDamageReceiver.h"
#include "characters/player/KillableCharacter.h"
#include "characters/tests/characters_fixture.h"
#include "core/GameEvents.h"
#include "core/GameServices.h"
#include "core/QuestFailureResponder.h"
#include "core/TargetRegistryService.h"
#include "engine/core/Debug.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/Rigidbody.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::LayerMask;
using engine::LogType;
using engine::RigidbodyConstraints;

class TestCharacter : public KillableCharacter {
 public:
  std::vector<int> deaths;
  int starts = 0;
  using KillableCharacter::OnKilled;
  // The attack type is recorded before the base runs, so a test can check both that the call
  // arrived and what the real death path did. The using declaration above keeps any other base
  // overloads callable, which this override would otherwise hide.
  void OnKilled(int attackType, engine::Object* killer) override {
    deaths.push_back(attackType);
    KillableCharacter::OnKilled(attackType, killer);
  }

 protected:
  void OnCharacterStart() override { ++starts; }
};

class KillableTest : public CharacterTest {
 protected:
  // The cast gives null when the installed service is absent or of another type, which is why
  // tests assert on the result before they rely on it.
  TargetRegistryService* Registry() {
    return dynamic_cast<TargetRegistryService*>(GameServices::Get(GameServiceId::TargetRegistry));
  }
  // A character with vitals (100 health, factor 0.5), a health receiver and a frozen body.
  TestCharacter* Character(bool ownBody = true) {
    // The parent exists so that the only Rigidbody can sit one level above the character: with
    // ownBody false, start-up has to find it there.
    GameObject* root = world.Spawn("Root");
    GameObject* go = world.Spawn("Monster");
    go->transform()->SetParent(root->transform());
    go->set_layer(LayerMask::NameToLayer("Enemy"));
    auto* body = (ownBody ? go : root)->AddComponent<engine::Rigidbody>();
    // 126 has the six bits from 2 to 64 set. The death tests expect 122, which is 126 with just
    // the bit of value 4 cleared, so a change here must be carried over to them.
    body->set_constraints(static_cast<RigidbodyConstraints>(126));
    Vitals(go, Stats(100.f, 5.f, 0.f, 0.f, {0.5f, 0.f, 0.f, 0.f}));
    auto* character = go->AddComponent<TestCharacter>();
    go->AddComponent<HealthDamageReceiver>();  // wakes after the listener, as in a prefab
    return character;
  }
};

TEST_F(KillableTest, StartRegistersTheTargetAppliesTheLevelAndTakesTheBody) {
  // Set before the character exists and before the frame that starts it, so the level is in place
  // when start-up scales the vitals: the base of 100 must come out as 200, with current health
  // raised along with the maximum.
  TestPlayerLevel() = 2u;
  TestCharacter* c = Character();
  world.Frames(1);
  ASSERT_NE(Registry(), nullptr);
  EXPECT_EQ(Registry()->Find(c->gameObject()), static_cast<ICombatant*>(c));
  ASSERT_NE(c->Vitals(), nullptr);
  EXPECT_FLOAT_EQ(c->Vitals()->MaxHealth(), 200.f);
  EXPECT_FLOAT_EQ(c->Vitals()->CurrentHealth(), 200.f);
  EXPECT_EQ(c->body.get(), c->GetComponent<engine::Rigidbody>());
  EXPECT_EQ(c->starts, 1);
  EXPECT_TRUE(c->IsAlive());
  EXPECT_EQ(c->CharacterObject(), c->gameObject());

  TestCharacter* parented = Character(false);
  world.Frames(1);
  EXPECT_EQ(parented->body.get(), parented->transform()->parent()->gameObject()->GetComponent<engine::Rigidbody>());
}

TEST_F(KillableTest, TheKillingHitRunsTheSharedDeathPathOnce) {
  TestCharacter* c = Character();
  world.Frames(1);
  GameObject* killer = world.Spawn("Killer");
  // If each hit takes its full 60 from 100 health, the first leaves 40, the second kills and the
  // third lands on a dead character. The list must still hold a single 67, so the death path may
  // not run again.
  for (int i = 0; i < 3; ++i) DeliverHit(killer, c->gameObject(), DamageInfo{60.f, false, 67}, {});
  EXPECT_EQ(c->deaths, std::vector<int>{67});
  EXPECT_FALSE(c->IsAlive());
  // A dead character must leave the registry at once, as no frame runs between the last hit and
  // this check.
  EXPECT_EQ(Registry()->Find(c->gameObject()), nullptr);
  EXPECT_EQ(static_cast<int>(c->body->constraints()), 122);  // only the vertical position freed
  EXPECT_EQ(c->gameObject()->layer(), LayerMask::NameToLayer("Dead"));
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(KillableTest, DeathThroughTheCharacterDeathContractTakesTheSamePath) {
  // Each round builds a fresh character, because the one from the round before is already dead and
  // could not show the path again.
  for (int attackType : {68, 32}) {
    SCOPED_TRACE(attackType);
    TestCharacter* c = Character();
    world.Frames(1);
    // The call goes through the interface and still lands in the recording override. No hit is
    // delivered, so IsAlive turning false has to come from the death call itself, not from lost
    // health.
    ICharacterDeath* death = c;
    death->OnKilled(attackType, nullptr);
    EXPECT_EQ(c->deaths, std::vector<int>{attackType});
    EXPECT_FALSE(c->IsAlive());
    EXPECT_EQ(Registry()->Find(c->gameObject()), nullptr);
    EXPECT_EQ(static_cast<int>(c->body->constraints()), 122);
    EXPECT_EQ(c->gameObject()->layer(), LayerMask::NameToLayer("Dead"));
  }
}

class Shrug : public engine::MonoBehaviour, public ICharacterReaction {
 public:
  int reactions = 0;
  void React() override { ++reactions; }
};

TEST_F(KillableTest, AFailedRequiredQuestTakesTheCharacterOutWithAttackType68) {
  TestCharacter* c = Character();
  world.Frames(1);
  auto* responder = c->gameObject()->AddComponent<QuestFailureResponder>();
  auto* shrug = c->gameObject()->AddComponent<Shrug>();
  // No frame runs between adding the responder and raising the event, so it must already be
  // listening once it has been added.
  responder->set_character(c);
  responder->set_reaction(shrug);
  GameEvents::LevelFailed.Raise(GameEvents::RequiredQuestFailedReason());
  EXPECT_EQ(c->deaths, std::vector<int>{68});
  EXPECT_FALSE(c->IsAlive());
  EXPECT_EQ(c->gameObject()->layer(), LayerMask::NameToLayer("Dead"));
  EXPECT_EQ(shrug->reactions, 1);
}

TEST_F(KillableTest, WithoutABodyTheCharacterIsDeadButKeepsItsLayerAndTheErrorIsLogged) {
  GameObject* go = world.Spawn("Ghost");
  go->set_layer(LayerMask::NameToLayer("Enemy"));
  auto* c = go->AddComponent<TestCharacter>();
  world.Frames(1);
  // This object has no body, vitals or receiver. The death call must mark it dead before the
  // missing body ends the path, and the layer change lies beyond that point. The single expected
  // error also covers start-up, which therefore may log none of its own.
  c->OnKilled(4, nullptr);
  EXPECT_FALSE(c->IsAlive());
  EXPECT_EQ(go->layer(), LayerMask::NameToLayer("Enemy"));
  EXPECT_EQ(world.log().Count(LogType::Error), 1);
}

TEST_F(KillableTest, TheLevelsTargetRegistryAnswersOnlyLiveRegisteredCharacters) {
  TargetRegistryService* registry = Registry();
  ASSERT_NE(registry, nullptr);
  TestCharacter* a = Character();
  TestCharacter* b = Character();
  world.Frames(1);
  EXPECT_EQ(registry->Find(world.Spawn("Stranger")), nullptr);
  EXPECT_EQ(registry->Find(nullptr), nullptr);
  // A null on either side must be ignored. The second call matters most: stored as given, it would
  // replace the valid entry of this character with null.
  registry->Register(nullptr, a);
  registry->Register(a->gameObject(), nullptr);
  EXPECT_EQ(registry->Find(a->gameObject()), static_cast<ICombatant*>(a));
  // Destroying one character must not disturb the entry of another, whereas Clear drops entries of
  // living characters too.
  engine::Object::DestroyImmediate(b->gameObject());
  EXPECT_EQ(registry->Find(a->gameObject()), static_cast<ICombatant*>(a));
  registry->Clear();
  EXPECT_EQ(registry->Find(a->gameObject()), nullptr);
}

}  // namespace
}  // namespace game::character_test
