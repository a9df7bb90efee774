// Trigger messages: order across fixed steps, the rigidbody rule, and exact Enter/Exit pairing
// when a collider is destroyed, disabled or deactivated inside a trigger.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/tests/PhysicsFixture.h"

using namespace engine;
using engine::physics_test::PhysicsTest;

namespace {

std::vector<std::string>* g_events = nullptr;
using Events = std::vector<std::string>;

// Writes "<own object> <message> <other object>" for every trigger message.
struct Recorder : MonoBehaviour {
  std::function<void(Collider*)> onEnter;
  void OnTriggerEnter(Collider* other) override {
    Log("enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider* other) override { Log("stay", other); }
  void OnTriggerExit(Collider* other) override { Log("exit", other); }
  void Log(const char* what, Collider* other) {
    ASSERT_TRUE(IsAlive(this));
    ASSERT_TRUE(IsAlive(other));
    g_events->push_back(gameObject()->name() + " " + what + " " + other->gameObject()->name());
  }
};

class Triggers : public PhysicsTest {
 protected:
  Triggers() { g_events = &events; }
  ~Triggers() override { g_events = nullptr; }

  // A static trigger box of size 2 at the origin.
  BoxCollider* Zone(const std::string& name = "Zone", const Vector3& pos = Vector3::zero()) {
    BoxCollider* zone = MakeBox(name, pos, Vector3(2, 2, 2));
    zone->set_isTrigger(true);
    zone->gameObject()->AddComponent<Recorder>();
    return zone;
  }
  // A kinematic sphere that the test moves by hand.
  SphereCollider* Mover(const std::string& name = "Mover", const Vector3& pos = Vector3(-5, 0, 0)) {
    SphereCollider* s = MakeSphere(name, pos, 0.5f);
    s->gameObject()->AddComponent<Recorder>();
    s->gameObject()->AddComponent<Rigidbody>()->set_isKinematic(true);
    return s;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }
  std::vector<std::string> events;
};

TEST_F(Triggers, EnterStayExitAcrossFixedSteps) {
  Zone();
  SphereCollider* mover = Mover();
  Steps(1);
  EXPECT_EQ(Take(), Events{});
  mover->transform()->set_position(Vector3(1.5f, 0, 0));  // just touching the zone's face
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Zone enter Mover", "Mover enter Zone"}));
  Steps(2);
  EXPECT_EQ(Take(), (Events{"Zone stay Mover", "Mover stay Zone", "Zone stay Mover", "Mover stay Zone"}));
  // Moving between steps sends nothing until the next step.
  mover->transform()->set_position(Vector3(5, 0, 0));
  EXPECT_EQ(Take(), Events{});
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Zone exit Mover", "Mover exit Zone"}));
  Steps(2);
  EXPECT_EQ(Take(), Events{});
  // Frames without a fixed step send nothing.
  Application::set_targetFrameRate(200);
  mover->transform()->set_position(Vector3::zero());
  world.Frames(3);  // 15 ms: no step yet
  EXPECT_EQ(Take(), Events{});
}

TEST_F(Triggers, NeedARigidbodyOnOneSide) {
  Zone();
  BoxCollider* crate = MakeBox("Crate", {0.5f, 0, 0}, Vector3(1, 1, 1));
  crate->gameObject()->AddComponent<Recorder>();
  Zone("OtherZone", {1, 0, 0});
  Steps(2);
  EXPECT_EQ(Take(), Events{});  // static colliders and static triggers never report
  crate->gameObject()->AddComponent<Rigidbody>()->set_useGravity(false);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Zone enter Crate", "Crate enter Zone", "Crate enter OtherZone", "OtherZone enter Crate"}));
}

struct LeaveCase {
  const char* name;
  std::function<void(SphereCollider*)> leave;
  Events atOnce;     // messages sent when the collider leaves
  bool moverAlive;   // the mover object outlives the step
};

class Leaving : public Triggers, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(Leaving, SendsExactlyOneExitAndNothingToTheDead) {
  const LeaveCase& c = GetParam();
  Zone();
  SphereCollider* mover = Mover("Mover", Vector3::zero());
  Ref<GameObject> moverObject(mover->gameObject());
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Zone enter Mover", "Mover enter Zone"}));
  c.leave(mover);
  world.Frames(1);  // a step (stays, if still inside), then the end of the frame
  Events got = Take();
  std::erase_if(got, [](const std::string& e) { return e.find(" stay ") != std::string::npos; });
  EXPECT_EQ(got, c.atOnce);
  EXPECT_EQ(static_cast<bool>(moverObject), c.moverAlive);
  Steps(3);
  EXPECT_EQ(Take(), Events{});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Leaving,
    ::testing::Values(
        LeaveCase{"Destroyed", [](SphereCollider* m) { Object::Destroy(m->gameObject()); }, {"Zone exit Mover"}, false},
        LeaveCase{"DestroyedNow", [](SphereCollider* m) { Object::DestroyImmediate(m->gameObject()); },
                  {"Zone exit Mover"}, false},
        LeaveCase{"Deactivated", [](SphereCollider* m) { m->gameObject()->SetActive(false); }, {"Zone exit Mover"},
                  true},
        LeaveCase{"ColliderDisabled", [](SphereCollider* m) { m->set_enabled(false); },
                  {"Zone exit Mover", "Mover exit Zone"}, true},
        LeaveCase{"ColliderDestroyed", [](SphereCollider* m) { Object::Destroy(m); },
                  {"Zone exit Mover", "Mover exit Zone"}, true},
        LeaveCase{"BodyDestroyed",  // the pair no longer has a rigidbody: it ends at the next step
                  [](SphereCollider* m) { Object::DestroyImmediate(m->GetComponent<Rigidbody>()); },
                  {"Zone exit Mover", "Mover exit Zone"}, true},
        LeaveCase{"BecameSolid",  // neither side is a trigger any more, and a kinematic body makes no contact
                  [](SphereCollider*) { GameObject::Find("Zone")->GetComponent<Collider>()->set_isTrigger(false); },
                  {"Zone exit Mover", "Mover exit Zone"}, true}),
    [](const ::testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

TEST_F(Triggers, ZoneDestroyedWithTheMoverInside) {
  BoxCollider* zone = Zone();
  Mover("Mover", Vector3::zero());
  Steps(1);
  Take();
  Object::Destroy(zone->gameObject());
  world.Frames(1);
  Events got = Take();
  std::erase_if(got, [](const std::string& e) { return e.find(" stay ") != std::string::npos; });
  EXPECT_EQ(got, Events{"Mover exit Zone"});
}

TEST_F(Triggers, ReenteringAfterBeingSwitchedOffStartsAgain) {
  Zone();
  SphereCollider* mover = Mover("Mover", Vector3::zero());
  Steps(1);
  mover->set_enabled(false);
  mover->set_enabled(true);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Zone enter Mover", "Mover enter Zone", "Zone exit Mover", "Mover exit Zone",
                            "Zone enter Mover", "Mover enter Zone"}));
}

// A pickup that switches itself off on entry: both sides still hear the entry, then the exit.
TEST_F(Triggers, HandlerThatDeactivatesItsOwnObject) {
  BoxCollider* coin = Zone("Coin");
  coin->GetComponent<Recorder>()->onEnter = [coin](Collider*) { coin->gameObject()->SetActive(false); };
  Mover("Player", Vector3::zero());
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Coin enter Player", "Player enter Coin", "Player exit Coin"}));
  Steps(2);
  EXPECT_EQ(Take(), Events{});
}

TEST_F(Triggers, HandlerThatDestroysTheOtherAtOnce) {
  BoxCollider* zone = Zone();
  zone->GetComponent<Recorder>()->onEnter = [](Collider* other) { Object::DestroyImmediate(other->gameObject()); };
  Mover("Mover", Vector3::zero());
  Steps(1);
  // The mover was gone before its own entry message: it hears nothing; the zone hears the exit.
  EXPECT_EQ(Take(), (Events{"Zone enter Mover", "Zone exit Mover"}));
  Steps(1);
  EXPECT_EQ(Take(), Events{});
}

TEST_F(Triggers, MessagesReachDisabledBehavioursAndTheBodysObject) {
  Zone();
  GameObject* body = Spawn("Body", Vector3(-5, 0, 0));
  body->AddComponent<Rigidbody>()->set_isKinematic(true);
  body->AddComponent<Recorder>()->set_enabled(false);  // disabled behaviours still hear contacts
  SphereCollider* hand = MakeSphere("Hand", Vector3(-5, 0, 0), 0.5f);
  hand->transform()->SetParent(body->transform());
  hand->gameObject()->AddComponent<Recorder>();
  body->transform()->set_position(Vector3::zero());
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Zone enter Hand", "Hand enter Zone", "Body enter Zone"}));
}

TEST_F(Triggers, AThrowingHandlerIsLoggedAndOthersStillHear) {
  struct Thrower : MonoBehaviour {
    void OnTriggerEnter(Collider*) override { throw std::runtime_error("boom"); }
  };
  BoxCollider* zone = Zone();
  zone->gameObject()->AddComponent<Thrower>();
  zone->gameObject()->AddComponent<Recorder>();
  Mover("Mover", Vector3::zero());
  Steps(1);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "boom"));
  EXPECT_EQ(Take(), (Events{"Zone enter Mover", "Zone enter Mover", "Mover enter Zone"}));
}

TEST_F(Triggers, IgnoredLayersSendNothing) {
  Physics::IgnoreLayerCollision(3, 4);
  Zone()->gameObject()->set_layer(3);
  Mover("Mover", Vector3::zero())->gameObject()->set_layer(4);
  Steps(2);
  EXPECT_EQ(Take(), Events{});
  Physics::IgnoreLayerCollision(3, 4, false);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Zone enter Mover", "Mover enter Zone"}));
}

// Physics keeps each collider's trigger flag and layer beside its shape: switching either while
// a kinematic body sits inside takes effect at the next step.
TEST_F(Triggers, TriggerFlagAndLayerChangesReachPhysicsAtTheNextStep) {
  BoxCollider* box = MakeBox("Box", Vector3::zero(), Vector3(2, 2, 2));
  box->gameObject()->AddComponent<Recorder>();
  SphereCollider* mover = Mover("Mover", Vector3::zero());
  Steps(1);
  EXPECT_EQ(Take(), Events{});  // a kinematic body and a static solid: nothing
  box->set_isTrigger(true);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Box enter Mover", "Mover enter Box"}));
  Physics::IgnoreLayerCollision(3, 4);
  box->gameObject()->set_layer(3);
  mover->gameObject()->set_layer(4);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Box exit Mover", "Mover exit Box"}));
  mover->gameObject()->set_layer(5);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Box enter Mover", "Mover enter Box"}));
  box->set_isTrigger(false);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Box exit Mover", "Mover exit Box"}));
  // Two kinematic bodies, one a trigger, crowd together: the trigger reports the other body and
  // the static box.
  SphereCollider* other = Mover("Other", Vector3::zero());
  other->set_isTrigger(true);
  Steps(1);
  EXPECT_EQ(Take(), (Events{"Box enter Other", "Other enter Box", "Mover enter Other", "Other enter Mover"}));
}

}  // namespace

// Many pairs entering and leaving in the same steps, in mixed order: every zone and mover pair
// goes enter, stays, exit, and nothing else; once all movers are away every enter has its exit.
TEST_F(Triggers, ManyPairsComingAndGoingEveryStepKeepTheirOrder) {
  constexpr int kZones = 24, kMovers = 40;
  for (int z = 0; z < kZones; ++z) Zone("Z" + std::to_string(z), Vector3(3.f * z, 0, 0));
  std::vector<SphereCollider*> movers;
  for (int m = 0; m < kMovers; ++m) movers.push_back(Mover("M" + std::to_string(m), Vector3(-3.f - m, 0, 0)));
  std::map<std::string, bool> inside;  // "zone mover" -> between its enter and its exit
  int enters = 0, exits = 0;
  auto check = [&] {
    for (const std::string& e : Take()) {
      if (e[0] != 'Z') continue;  // the zones' side is enough
      const size_t a = e.find(' '), b = e.find(' ', a + 1);
      const std::string what = e.substr(a + 1, b - a - 1), pair = e.substr(0, a) + e.substr(b);
      bool& in = inside[pair];
      if (what == "enter") {
        EXPECT_FALSE(in) << "second enter: " << e;
        in = true;
        ++enters;
      } else if (what == "exit") {
        EXPECT_TRUE(in) << "exit without enter: " << e;
        in = false;
        ++exits;
      } else {
        EXPECT_TRUE(in) << "stay outside: " << e;
      }
    }
  };
  for (int step = 0; step < 120; ++step) {
    for (int m = 0; m < kMovers; ++m) {
      // Each mover walks east at its own pace and some step back now and then.
      const float x = -3.f - m + step * (0.5f + 0.05f * (m % 7)) - ((step + m) % 5 == 0 ? 2.f : 0.f);
      movers[static_cast<size_t>(m)]->transform()->set_position(Vector3(x, 0, 0));
    }
    Steps(1);
    check();
  }
  for (SphereCollider* m : movers) m->transform()->set_position(Vector3(0, 50, 0));
  Steps(1);
  check();
  EXPECT_GT(enters, 500);
  EXPECT_EQ(enters, exits);
  for (const auto& [pair, in] : inside) EXPECT_FALSE(in) << pair;
}
