// Trigger volumes that say messages, and the hosts of the healing and extinguisher notices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/doubles/PlayerControllerDouble.h"
#include "characters/vitals/CharacterStats.h"
#include "characters/vitals/LevelledVitals.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestWorld.h"
#include "story/MessageTriggers.h"
#include "story/StoryTypes.h"
#include "world/tests/level_object_fakes.h"

namespace game {
namespace {

using engine::GameObject;

// The tests call OnTriggerEnter themselves, so neither positions nor a physics step matter; what
// the code under test asks of the game is read back from services.log.
class MessageTriggersTest : public ::testing::Test {
 protected:
  // A new object with the given tag and a collider, which is all a trigger gets to see of whoever
  // enters.
  engine::Collider* Body(const char* name, const char* tag) {
    GameObject* go = world.Spawn(name);
    go->set_tag(tag);
    return go->AddComponent<engine::SphereCollider>();
  }
  // Counts since the log was last cleared: Said(21) is the number of "message 21" entries.
  int Said(int id) const { return services.log.Count("message " + std::to_string(id)); }
  engine::test::TestWorld world;
  // The library's own services first, so that the fakes are the ones located.
  struct Registered {
    // Done in a member's constructor because the fixture's own constructor body would run only
    // after services had been built, and so after the fakes were in place.
    Registered() { RegisterStoryTypes(); }
  } registered;
  testing::LevelServices services;
};

TEST_F(MessageTriggersTest, ATriggerSaysItsMessageOnceOrAtEveryPlayerEntry) {
  for (bool once : {true, false}) {
    SCOPED_TRACE(once);
    // The log is shared by both rounds: without this the second would count 1 + 2 = 3 messages
    // where 2 are expected.
    services.log.calls.clear();
    auto* trigger = world.Add<MessageOnEnterTrigger>("Trigger");
    trigger->messageId = 21;
    trigger->once = once;
    engine::Collider* npc = Body("Friend", "Friend");
    engine::Collider* player = Body("Player", "Player");
    // The NPC enters first, so with once set this also shows that a refused entry does not use up
    // the single message.
    trigger->OnTriggerEnter(npc);
    EXPECT_EQ(Said(21), 0) << "an NPC requests nothing";
    trigger->OnTriggerEnter(player);
    trigger->OnTriggerEnter(player);
    EXPECT_EQ(Said(21), once ? 1 : 2);
  }
}

class ZoneTest : public MessageTriggersTest {
 protected:
  MessageZone* Zone() {
    GameObject* go = world.Spawn("HealZone");
    // Built while inactive, so that whatever the zone does on becoming active already finds its
    // collider and its amount.
    go->SetActive(false);
    go->AddComponent<engine::SphereCollider>()->set_isTrigger(true);
    auto* zone = go->AddComponent<MessageZone>();
    zone->amount = 2;
    go->SetActive(true);
    return zone;
  }
};

TEST_F(ZoneTest, TheZoneKeepsTheFirstPlayerAndStaysAfterAFailedCollect) {
  MessageZone* zone = Zone();
  // Tells whether the zone still exists: it turns false once the zone is destroyed, after which
  // the raw pointer must not be used.
  engine::Ref<MessageZone> held(zone);
  world.Frames(1);
  engine::Collider* first = Body("Player", "Player");
  first->gameObject()->AddComponent<doubles::PlayerControllerDouble>();
  engine::Collider* second = Body("Player2", "Player");
  // The Enemy tag is not the player's, so the zone does not count as entered and the first player
  // can still take the place.
  zone->OnTriggerEnter(Body("Monster", "Enemy"));
  EXPECT_FALSE(zone->entered());
  zone->OnTriggerEnter(first);
  zone->OnTriggerEnter(second);
  EXPECT_EQ(zone->notice()->player(), first->gameObject()) << "a second entry does not replace the first";

  services.items.accept = false;  // nothing healed, the inventory refuses
  zone->Collect();
  // The outcome of a collect is checked only after frames have run, since neither the collect nor
  // the removal of the zone has to be complete when the call returns.
  world.Frames(2);
  EXPECT_TRUE(held) << "a failed collect leaves the zone";
  EXPECT_EQ(services.log.Count("add ReserveKept 2"), 1);
  EXPECT_FALSE(services.log.Has("message 7"));

  services.items.accept = true;
  zone->Show(2);  // the scene's collect through the prompt
  world.Frames(2);
  // The count runs from the start of the test: one offer from the refused collect and one from
  // this one, each for the zone's amount of 2.
  EXPECT_EQ(services.log.Count("add ReserveKept 2"), 2);
  EXPECT_TRUE(services.log.Has("message 7"));
  EXPECT_FALSE(held) << "collected: the zone goes";
}

// A player whose team is one member, the vitals the test assigns. They must be set before the zone
// collects, as the heal asks for the team at that point.
class WoundedPlayer : public doubles::PlayerControllerDouble {
 public:
  engine::Ref<LevelledVitals> vitals;
  // There is nothing to await, so the coroutine returns its list without suspending itself.
  engine::Task<std::vector<engine::Ref<LevelledVitals>>> GetTeamVitalsAsync() override { co_return {vitals}; }
};

TEST_F(ZoneTest, TheZoneHealsAWoundedTeamThroughTheGamesHealPool) {
  // The source is static and outlives this test, so it is set back to null at the end to keep it
  // from reaching other tests.
  LevelledVitals::SetPlayerLevelSource([]() -> std::optional<uint32_t> { return 0u; });
  MessageZone* zone = Zone();
  zone->secondHealValue = 30;  // the points the pool holds
  world.Frames(1);
  engine::Collider* body = Body("Player", "Player");
  auto* player = body->gameObject()->AddComponent<WoundedPlayer>();
  auto* stats = engine::ScriptableObject::CreateInstance<CharacterStats>();
  stats->MAXHealth = 100.f;
  auto* vitals = body->gameObject()->AddComponent<LevelledVitals>();
  vitals->stats = stats;
  // Fills the health from the stats, so it comes after stats is assigned and before the damage:
  // 100 - 50 leaves 50.
  vitals->ResetFromStats();
  vitals->TakeDamage(50.f);
  player->vitals = vitals;
  zone->OnTriggerEnter(body);
  ASSERT_TRUE(zone->notice()->hasHealPool()) << "installed by the story library's registration";
  engine::Ref<MessageZone> held(zone);
  zone->Collect();
  world.Frames(2);
  // 50 + 30 = 80: the heal uses secondHealValue. The zone's amount of 2 would have given 52, and
  // counts only for the inventory.
  EXPECT_FLOAT_EQ(vitals->CurrentHealth(), 80.f);
  EXPECT_FALSE(services.log.HasPrefix("add ")) << "healed, so nothing goes to the inventory";
  EXPECT_TRUE(services.log.Has("message 7"));
  EXPECT_FALSE(held);
  LevelledVitals::SetPlayerLevelSource(nullptr);
}

TEST_F(ZoneTest, TheExtinguisherHostGoesOnlyOnceTaken) {
  GameObject* go = world.Spawn("Extinguisher");
  go->SetActive(false);
  auto* host = go->AddComponent<NoticeKind4Host>();
  go->SetActive(true);
  engine::Ref<NoticeKind4Host> held(host);
  host->HideNotice();  // no notice object: nothing happens
  // A failed offer leaves the host in place and says message 49, so the player can try again.
  services.items.withResult = InventoryAddStatus::Failed;
  host->Collect();
  world.Frames(1);
  EXPECT_TRUE(held);
  EXPECT_TRUE(services.log.Has("message 49"));
  services.items.withResult = InventoryAddStatus::Accepted;
  host->Collect();
  // The host still exists until the frame ends, so it has to remember that it was taken. The two
  // offers counted below are the failed one and the first accepted one; a third would mean the
  // item was given twice.
  host->Collect();  // already taken this frame
  world.Frames(1);
  EXPECT_EQ(services.log.Count("offer FireExtinguisher 1"), 2);
  EXPECT_TRUE(services.log.Has("line 5"));
  EXPECT_TRUE(services.log.Has("hint 5"));
  EXPECT_FALSE(held);
}

}  // namespace
}  // namespace game
