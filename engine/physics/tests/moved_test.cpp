// Moved colliders reach the grid: through any ancestor, after a change of parent, when queried
// the same frame, and when the collider goes away before anything reads the move.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/tests/PhysicsFixture.h"

using namespace engine;
using engine::physics_test::PhysicsTest;

namespace {

bool FoundAt(const Vector3& point, const Collider* c) {
  const std::vector<Collider*> found = Physics::OverlapSphere(point, 0.01f);
  return std::find(found.begin(), found.end(), c) != found.end();
}

// A chain Root -> Mid -> Leaf, the leaf 2 m to the right of Mid, Mid 10 m up from Root.
struct Chain {
  GameObject* root;
  GameObject* mid;
  SphereCollider* leaf;
};

Chain MakeChain() {
  Chain c;
  c.root = GameObject::Create("Root");
  c.mid = GameObject::Create("Mid");
  c.mid->transform()->SetParent(c.root->transform(), false);
  c.mid->transform()->set_localPosition(Vector3(0, 10, 0));
  GameObject* leaf = GameObject::Create("Leaf");
  leaf->transform()->SetParent(c.mid->transform(), false);
  leaf->transform()->set_localPosition(Vector3(2, 0, 0));
  c.leaf = leaf->AddComponent<SphereCollider>();
  c.leaf->set_radius(0.5f);
  return c;
}

struct AncestorCase {
  const char* name;
  std::function<void(Chain&)> move;
  Vector3 leafAt;  // the leaf's centre afterwards
};

class AncestorMoves : public PhysicsTest, public ::testing::WithParamInterface<AncestorCase> {};

TEST_P(AncestorMoves, LeafIsFoundWhereItNowIsAndNotWhereItWas) {
  Chain chain = MakeChain();
  const Vector3 before(2, 10, 0);
  ASSERT_TRUE(FoundAt(before, chain.leaf));
  Steps(1);  // the grid has settled once before the move
  GetParam().move(chain);
  EXPECT_TRUE(FoundAt(GetParam().leafAt, chain.leaf));
  EXPECT_FALSE(FoundAt(before, chain.leaf));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(GetParam().leafAt + Vector3(0, 0, -5), Vector3::forward(), hit, 10.f));
  EXPECT_EQ(hit.collider(), chain.leaf);
  // The fixed step reads the same place.
  Steps(1);
  EXPECT_TRUE(FoundAt(GetParam().leafAt, chain.leaf));
  EXPECT_FALSE(FoundAt(before, chain.leaf));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, AncestorMoves,
    ::testing::Values(
        AncestorCase{"RootTranslated", [](Chain& c) { c.root->transform()->set_position(Vector3(0, 0, 30)); },
                     Vector3(2, 10, 30)},
        AncestorCase{"MidTranslated", [](Chain& c) { c.mid->transform()->Translate(Vector3(-20, 0, 0)); },
                     Vector3(-18, 10, 0)},
        AncestorCase{"RootTurned",
                     [](Chain& c) { c.root->transform()->set_rotation(Quaternion::Euler(0, 0, 90)); },
                     Vector3(-10, 2, 0)},
        AncestorCase{"RootScaled", [](Chain& c) { c.root->transform()->set_localScale(Vector3(3, 3, 3)); },
                     Vector3(6, 30, 0)},
        AncestorCase{"NewParentMovedAfterwards",
                     [](Chain& c) {
                       GameObject* carrier = GameObject::Create("Carrier");
                       c.mid->transform()->SetParent(carrier->transform(), true);
                       EXPECT_TRUE(FoundAt(Vector3(2, 10, 0), c.leaf));  // read before the carrier moves
                       carrier->transform()->set_position(Vector3(40, 0, 0));
                     },
                     Vector3(42, 10, 0)},
        AncestorCase{"MovedByTheChangeOfParentAlone",
                     [](Chain& c) {
                       GameObject* carrier = GameObject::Create("Carrier");
                       carrier->transform()->set_position(Vector3(0, 0, -40));
                       c.mid->transform()->SetParent(carrier->transform(), false);
                     },
                     Vector3(2, 10, -40)},
        AncestorCase{"CarrierOfTheRootMoved",
                     [](Chain& c) {
                       GameObject* top = GameObject::Create("Top");
                       GameObject* carrier = GameObject::Create("Carrier");
                       carrier->transform()->SetParent(top->transform());
                       c.root->transform()->SetParent(carrier->transform());
                       EXPECT_TRUE(FoundAt(Vector3(2, 10, 0), c.leaf));
                       top->transform()->set_position(Vector3(0, -50, 0));
                     },
                     Vector3(2, -40, 0)}),
    [](const ::testing::TestParamInfo<AncestorCase>& info) { return std::string(info.param.name); });

struct GoneCase {
  const char* name;
  std::function<void(Chain&)> remove;
};

class GoneAfterAMove : public PhysicsTest, public ::testing::WithParamInterface<GoneCase> {};

// The move is noted, then the collider leaves before any query or step reads it.
TEST_P(GoneAfterAMove, IsInNoQueryAndLeavesNothingBehind) {
  Chain chain = MakeChain();
  const Ref<GameObject> root(chain.root);
  Steps(1);
  chain.root->transform()->set_position(Vector3(0, 0, 30));
  GetParam().remove(chain);
  // A new collider may take the freed place in the physics world.
  SphereCollider* other = MakeSphere("Other", Vector3(50, 0, 0), 0.5f);
  EXPECT_FALSE(Physics::CheckSphere(Vector3(2, 10, 30), 1.f));
  EXPECT_FALSE(Physics::CheckSphere(Vector3(2, 10, 0), 1.f));
  EXPECT_TRUE(FoundAt(Vector3(50, 0, 0), other));
  Steps(2);
  EXPECT_FALSE(Physics::CheckSphere(Vector3(2, 10, 30), 1.f));
  EXPECT_TRUE(FoundAt(Vector3(50, 0, 0), other));
  // Moving the old ancestors again touches nothing that is gone.
  if (root) root->transform()->set_position(Vector3(0, 0, 60));
  EXPECT_FALSE(Physics::CheckSphere(Vector3(2, 10, 60), 1.f));
  other->transform()->set_position(Vector3(60, 0, 0));
  EXPECT_TRUE(FoundAt(Vector3(60, 0, 0), other));
}

INSTANTIATE_TEST_SUITE_P(
    Removals, GoneAfterAMove,
    ::testing::Values(
        GoneCase{"Disabled", [](Chain& c) { c.leaf->set_enabled(false); }},
        GoneCase{"ObjectDeactivated", [](Chain& c) { c.leaf->gameObject()->SetActive(false); }},
        GoneCase{"AncestorDeactivated", [](Chain& c) { c.mid->SetActive(false); }},
        GoneCase{"ColliderDestroyedAtOnce", [](Chain& c) { Object::DestroyImmediate(c.leaf); }},
        GoneCase{"ObjectDestroyedAtOnce", [](Chain& c) { Object::DestroyImmediate(c.leaf->gameObject()); }},
        GoneCase{"AncestorDestroyedAtOnce", [](Chain& c) { Object::DestroyImmediate(c.mid); }},
        GoneCase{"RootDestroyedAtOnce", [](Chain& c) { Object::DestroyImmediate(c.root); }},
        GoneCase{"ObjectDestroyedAtTheFrameEnd",
                 [](Chain& c) {
                   Object::Destroy(c.leaf->gameObject());
                   World::Step();
                 }}),
    [](const ::testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

// Moves an object in Update and casts at it at once.
struct Shooter : MonoBehaviour {
  Transform* target = nullptr;
  std::vector<bool> hits;
  void Update() override {
    target->set_position(target->position() + Vector3(0, 0, 10));
    hits.push_back(Physics::Raycast(Vector3(0, 0, target->position().z - 3), Vector3::forward(), 2.9f));
  }
};

class MovedQueries : public PhysicsTest {};

TEST_F(MovedQueries, AnObjectMovedInUpdateIsHitByACastInTheSameUpdate) {
  BoxCollider* box = MakeBox("Box", Vector3(0, 0, 0), Vector3(1, 1, 1));
  auto* shooter = world.Add<Shooter>("Shooter");
  shooter->target = box->transform();
  Steps(4);
  EXPECT_EQ(shooter->hits, (std::vector<bool>{true, true, true, true}));
  EXPECT_TRUE(FoundAt(Vector3(0, 0, 40), box));
}

std::vector<std::string>* g_events = nullptr;

struct Recorder : MonoBehaviour {
  void OnTriggerEnter(Collider* other) override { Log("enter", other); }
  void OnTriggerExit(Collider* other) override { Log("exit", other); }
  void Log(const char* what, Collider* other) {
    g_events->push_back(gameObject()->name() + " " + what + " " + other->gameObject()->name());
  }
};

class MovedTriggers : public PhysicsTest {
 protected:
  MovedTriggers() { g_events = &events; }
  ~MovedTriggers() override { g_events = nullptr; }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

// A trigger carried by its parent enters and leaves a kinematic body as the parent moves.
TEST_F(MovedTriggers, ACarriedTriggerEntersAndLeavesAsItsCarrierMoves) {
  GameObject* carrier = Spawn("Carrier", Vector3(-10, 0, 0));
  BoxCollider* zone = MakeBox("Zone", Vector3(-10, 0, 0), Vector3(2, 2, 2));
  zone->set_isTrigger(true);
  zone->gameObject()->AddComponent<Recorder>();
  zone->transform()->SetParent(carrier->transform());
  SphereCollider* ball = MakeSphere("Ball", Vector3::zero(), 0.5f);
  ball->gameObject()->AddComponent<Recorder>();
  ball->gameObject()->AddComponent<Rigidbody>()->set_isKinematic(true);
  Steps(1);
  EXPECT_EQ(Take(), Events{});
  carrier->transform()->set_position(Vector3::zero());
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Zone enter Ball", "Ball enter Zone"}));
  carrier->transform()->set_position(Vector3(0, 20, 0));
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Zone exit Ball", "Ball exit Zone"}));
}

// The body a collider moves with follows the hierarchy: a body added above it, the collider
// moved under a body, and the body removed again.
TEST_F(MovedTriggers, TheBodyOfAColliderFollowsTheHierarchy) {
  BoxCollider* zone = MakeBox("Zone", Vector3::zero(), Vector3(2, 2, 2));
  zone->set_isTrigger(true);
  zone->gameObject()->AddComponent<Recorder>();
  GameObject* cart = Spawn("Cart", Vector3::zero());
  cart->AddComponent<Recorder>();
  SphereCollider* crate = MakeSphere("Crate", Vector3::zero(), 0.5f);
  crate->transform()->SetParent(cart->transform());
  Steps(1);
  EXPECT_EQ(Take(), Events{});  // both static
  auto* rb = cart->AddComponent<Rigidbody>();
  rb->set_isKinematic(true);
  EXPECT_EQ(crate->attachedRigidbody(), rb);
  Steps(1);
  // The crate's messages reach the body's object.
  EXPECT_EQ(Take(), (Events{"Zone enter Crate", "Cart enter Zone"}));
  Object::Destroy(rb);  // gone at the end of the next frame; its step still sees the pair
  Steps(2);
  EXPECT_EQ(crate->attachedRigidbody(), nullptr);
  EXPECT_EQ(Take(), (Events{"Zone exit Crate"}));  // the cart no longer hears the crate's pairs

  // Moved under another body: a pair again, heard by the new body's object.
  GameObject* sled = Spawn("Sled", Vector3(30, 0, 0));
  sled->AddComponent<Recorder>();
  sled->AddComponent<Rigidbody>()->set_isKinematic(true);
  Steps(1);
  EXPECT_EQ(Take(), Events{});
  crate->transform()->SetParent(sled->transform(), true);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Zone enter Crate", "Sled enter Zone"}));
}

}  // namespace
