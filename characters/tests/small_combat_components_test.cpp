// The small combat and team components: the knockback after an electric hit and its look, the
// discoverable registered at start, a member leaving the team, and the team sent back to its start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/combat/KnockbackBody.h"
#include "characters/team/ManagerRegistration.h"
#include "characters/team/SingletonComponentLink.h"
#include "characters/team/TeamRecall.h"
#include "characters/tests/characters_fixture.h"
#include "characters/tests/npc_friend_fixture.h"
#include "core/CharacterContracts.h"
#include "core/GameManager.h"
#include "core/ServiceLocator.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "persistence/DiscoverableObject.h"
#include "persistence/DiscoverablesRegistry.h"
#include "ui/IHudEntity.h"
#include "world/doubles/PlayerServiceDouble.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Material;

// Adds nothing to CharacterTest but a suite name. TeamRecallTest derives from it and extends its
// SetUp.
class SmallComponentsTest : public character_test::CharacterTest {};

// The look source of a hit character: a renderer and the electrocuted material.
class LookSource : public engine::MonoBehaviour, public IHitLookSource {
 public:
  engine::Renderer* TargetRenderer() override { return renderer; }
  Material* LookMaterial() override { return look; }
  engine::Renderer* renderer = nullptr;
  Material* look = nullptr;
};

Material* NewMaterial() { return Material::Create(engine::Shader::Find("Standard")); }

TEST_F(SmallComponentsTest, AnElectricHitPushesBackForOneSecondThenFreezesForGood) {
  GameObject* go = world.Spawn("Friend");
  auto* body = go->AddComponent<engine::Rigidbody>();
  // Gravity is off so that the body does not fall while the test runs whole seconds, and the z
  // velocity read below comes from the push.
  body->set_useGravity(false);
  GameObject* child = world.Spawn("Model");
  child->transform()->SetParent(go->transform());
  auto* knock = child->AddComponent<KnockbackBody>();  // the body is found among the parents
  world.Frames(1);

  // The third field is the kind of hit. 16 differs from kElectricHit, so the timer must still be 0
  // after half a second and the body must be at rest along z.
  knock->OnDamaged(nullptr, DamageInfo{10.f, false, 16});
  world.Seconds(0.5f);
  EXPECT_FLOAT_EQ(knock->knockbackTimer(), 0.f) << "an explosion pushes nothing";
  EXPECT_FLOAT_EQ(body->velocity().z, 0.f);

  knock->OnDamaged(nullptr, DamageInfo{10.f, false, KnockbackBody::kElectricHit});
  world.Seconds(0.5f);
  EXPECT_GT(knock->knockbackTimer(), 0.f);
  // The friend is not rotated, so its forward is +z and a push backwards shows as a negative z
  // velocity.
  EXPECT_LT(body->velocity().z, 0.f) << "pushed against its forward direction";
  EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::None);
  // 0.5 s and 0.52 s make 1.02 s since the hit, just past the one second of the push. The small
  // surplus keeps the check clear of rounding in the frame steps.
  world.Seconds(0.52f);
  EXPECT_LE(knock->knockbackTimer(), 0.f);
  EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeAll);
  // One more second shows that the freeze is not lifted again once the push has ended.
  world.Seconds(1.f);
  EXPECT_EQ(body->constraints(), engine::RigidbodyConstraints::FreezeAll);
}

TEST_F(SmallComponentsTest, TheHitLookTakesTheFirstSlotAndKeepsTheSecondOnlyWithTwoMaterials) {
  // When changes is false, the renderer must hold exactly the materials it had before the hit.
  struct Case {
    const char* name;
    int materials;
    bool changes;
  };
  for (const Case& c : {Case{"two materials", 2, true}, Case{"one material", 1, false}}) {
    SCOPED_TRACE(c.name);
    GameObject* go = world.Spawn("Friend");
    go->AddComponent<engine::Rigidbody>()->set_useGravity(false);
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    std::vector<Material*> before;
    for (int i = 0; i < c.materials; ++i) before.push_back(NewMaterial());
    renderer->set_sharedMaterials(before);
    auto* source = go->AddComponent<LookSource>();
    // Renderer, materials and look are all set before the hit. No frame runs between adding
    // KnockbackBody and hitting it, so the look must change inside OnDamaged and cannot wait for a
    // start.
    source->renderer = renderer;
    source->look = NewMaterial();
    auto* knock = go->AddComponent<KnockbackBody>();
    knock->OnDamaged(nullptr, DamageInfo{1.f, false, KnockbackBody::kElectricHit});
    const std::vector<Material*> after = renderer->sharedMaterials();
    if (c.changes) {
      // The vectors hold pointers, so this compares identity: {m0, m1} becomes {look, m1}, with
      // the second material left in its slot. A lone {m0} stays {m0}.
      EXPECT_EQ(after, std::vector<Material*>({source->look, before[1]}));
    } else {
      EXPECT_EQ(after, before);
    }
  }
}

TEST_F(SmallComponentsTest, TheRegistrationAddsItsDiscoverableAsNotFound) {
  auto* registry = engine::ScriptableObject::CreateInstance<DiscoverablesRegistry>();
  GameObject* go = world.Spawn("Friend");
  // The object stays inactive until both components are added and Registry is set, so nothing
  // starts with a half-filled setup.
  go->SetActive(false);
  auto* discoverable = go->AddComponent<DiscoverableObject>();
  discoverable->Registry = registry;
  discoverable->set_enabled(false);  // its own start does not run: the registration alone adds it
  go->AddComponent<ManagerRegistration>();
  go->SetActive(true);
  // Activation alone adds nothing. The entry appears in the frame that follows, when the
  // registration starts.
  EXPECT_FALSE(registry->Contains(discoverable));
  world.Frames(1);
  EXPECT_TRUE(registry->Contains(discoverable));
  // The registry now has one entry and its ratio is still 0, which shows the entry is listed but
  // not counted as found.
  EXPECT_FLOAT_EQ(registry->CompletionRatio(), 0.f);

  // Without a discoverable beside it, the registration must log an error and let the frame finish.
  GameObject* bare = world.Spawn("Bare");
  bare->AddComponent<ManagerRegistration>();
  world.Frames(1);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "no discoverable component"));
}

// An IHudEntity with fixed answers. The test needs only its address, to see which entity the link
// passes to the service.
class Member : public engine::MonoBehaviour, public IHudEntity {
 public:
  void OnSlotChanged(const InventorySlotChange&) override {}
  std::string NameKey() const override { return "member"; }
  engine::Vector3 WorldPosition() const override { return {}; }
  bool MatchesTag() const override { return false; }
  LevelledVitals* Vitals() override { return nullptr; }
  float BarMaximum() const override { return 0.f; }
  engine::Sprite* Icon() const override { return nullptr; }
};

// Records each member passed to LeaveTeam and returns a preset answer, so a test can tell a
// forwarded result from a constant one.
class LeavingItems : public doubles::PlayerServiceDouble {
 public:
  bool LeaveTeam(IHudEntity* member) override {
    left.push_back(member);
    return answer;
  }
  std::vector<IHudEntity*> left;
  bool answer = true;
};

TEST_F(SmallComponentsTest, TheLinkLeavesTheTeamWithItsEntityAndAnswersTheService) {
  // Static, so that the lambda below can return its address without a capture. It outlives the
  // test body, hence the reset on the next line, which clears old calls and the answer when the
  // test runs again in the same process.
  static LeavingItems items;
  items = LeavingItems{};
  ServiceLocator<PlayerService>::SetSource([]() -> PlayerService* { return &items; });
  GameObject* go = world.Spawn("Friend");
  auto* member = go->AddComponent<Member>();
  auto* link = go->AddComponent<SingletonComponentLink>();
  EXPECT_TRUE(link->LeaveTeam());
  items.answer = false;
  EXPECT_FALSE(link->LeaveTeam());
  // Both calls arrive with the same entity, the refused one too: the link does not remember that
  // it has already left.
  EXPECT_EQ(items.left, std::vector<IHudEntity*>({member, member}));
  // Clearing the source sets up the case without a service, where the link answers false and logs
  // an error. It also keeps the static double from being served to later tests.
  ServiceLocator<PlayerService>::SetSource(nullptr);
  EXPECT_FALSE(link->LeaveTeam());
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "no item service"));
}

// A friend that is not defeated, with team membership set by the test. It counts calls instead of
// keeping a flag, so a second send would show.
class RecallFriend : public engine::MonoBehaviour, public INpcFriend {
 public:
  bool IsDefeated() const override { return false; }
  bool IsInTeam() const override { return inTeam; }
  void SendToStart() override { ++sent; }
  bool inTeam = false;
  int sent = 0;
};

class TeamRecallTest : public SmallComponentsTest {
 protected:
  void SetUp() override {
    SmallComponentsTest::SetUp();
    // The scene links the manager's spawnRoot to the object with id 1. Friend() hangs its objects
    // under that root.
    world.LoadScene(R"({"objects": [
        {"id": 1, "name": "Spawned"},
        {"id": 2, "name": "GameManager", "components": [{"id": 3, "type": "GameManager", "fields": {
          "spawnRoot": {"ref": 1}}}]}]})");
    // A fatal failure in SetUp makes the test framework skip the test body, so Friend() does not
    // run with a null manager.
    ASSERT_NE(GameManager::Instance(), nullptr);
  }
  RecallFriend* Friend(const char* name, bool inTeam) {
    GameObject* go = world.Spawn(name);
    go->transform()->SetParent(GameManager::Instance()->spawnRoot()->transform());
    auto* f = go->AddComponent<RecallFriend>();
    f->inTeam = inTeam;
    return f;
  }
};

TEST_F(TeamRecallTest, AnEmptyTeamChangesNothing) {
  RecallFriend* outside = Friend("Outside", false);
  auto* recall = world.Add<TeamRecall>("Recall");
  world.Frames(1);
  // The count is taken after the setup frame, so the later comparison covers only errors logged by
  // the recall itself.
  const int errors = world.log().Count(engine::LogType::Error);
  recall->Recall();
  world.Frames(1);
  EXPECT_EQ(outside->sent, 0);
  EXPECT_EQ(world.log().Count(engine::LogType::Error), errors);
}

TEST_F(TeamRecallTest, EveryMemberIsSentToItsStartOnceThroughTheTeamResponse) {
  RecallFriend* a = Friend("A", true);
  RecallFriend* outside = Friend("Outside", false);
  RecallFriend* b = Friend("B", true);
  // Called through the IAsyncHitResponse interface, so the test covers the way from Run to the
  // recall and not just a direct Recall(). The counts must be exactly 1, which rules out a member
  // being sent both at once and again in the next frame.
  IAsyncHitResponse* response = world.Add<TeamRecall>("Recall");
  response->Run();
  world.Frames(1);
  EXPECT_EQ(a->sent, 1);
  EXPECT_EQ(b->sent, 1);
  EXPECT_EQ(outside->sent, 0);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The recall with real friends: the members walk back, a friend outside the team stays.
class TeamRecallFriendsTest : public character_test::FriendTest {};

TEST_F(TeamRecallFriendsTest, TwoMembersAreSentToTheirStartAndAFriendOutsideTheTeamIsNot) {
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Spawned"},
      {"id": 2, "name": "GameManager", "components": [{"id": 3, "type": "GameManager", "fields": {
        "spawnRoot": {"ref": 1}}}]}]})");
  std::vector<NpcFriendController*> friends;
  for (const char* name : {"A", "B", "Outside"}) {
    NpcFriendController* f = Friend(name);
    f->transform()->SetParent(GameManager::Instance()->spawnRoot()->transform());
    friends.push_back(f);
  }
  // The friends get one frame to start before they are asked to join the team.
  world.Frames(1);
  friends[0]->TryJoinTeam();
  friends[1]->TryJoinTeam();
  // Checks the precondition apart from the result: if a join were refused, the recall would have
  // nobody to send and the later checks would point at the wrong place.
  ASSERT_TRUE(friends[0]->IsInTeam() && friends[1]->IsInTeam());
  world.Add<TeamRecall>("Recall")->Recall();
  world.Frames(1);
  EXPECT_TRUE(friends[0]->IsSentToStart());
  EXPECT_TRUE(friends[1]->IsSentToStart());
  EXPECT_FALSE(friends[2]->IsSentToStart());
}

}  // namespace
}  // namespace game
