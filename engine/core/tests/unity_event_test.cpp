// Inspector-bound events: persistent listeners from scene files, runtime listeners, safety under change.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/SceneIO.h"
#include "engine/core/UnityEvent.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

// Journal of calls in the order they happened. It is global because the scene loader creates the
// Lamps, so a test has no chance to hand them a sink. Tests compare the whole vector, which makes
// a wrong order or an extra call fail as well as a missing one.
std::vector<std::string> g_calls;

struct Lamp : MonoBehaviour {
  void TurnOn() { g_calls.push_back(name() + ".TurnOn"); }
  // std::to_string prints six decimals, so 1.5 gives "1.500000" and the cut leaves "1.50". Four
  // characters are two decimals only for values from 0 to below 10.
  void SetLevel(float v) { g_calls.push_back(name() + ".SetLevel " + std::to_string(v).substr(0, 4)); }
  void SetCount(int v) { g_calls.push_back(name() + ".SetCount " + std::to_string(v)); }
  void SetOn(bool v) { g_calls.push_back(name() + (v ? ".SetOn true" : ".SetOn false")); }
  void SetLabel(const std::string& v) { g_calls.push_back(name() + ".SetLabel " + v); }
  void Fail() { throw std::runtime_error("lamp broke"); }
  // Scene entries find a method by the name given here together with its parameter type, so a
  // method left out of this list cannot be bound.
  static void Reflect(TypeBuilder<Lamp>& t) {
    t.Method("TurnOn", &Lamp::TurnOn);
    t.Method("Fail", &Lamp::Fail);
    t.Method("SetLevel", &Lamp::SetLevel);
    t.Method("SetCount", &Lamp::SetCount);
    t.Method("SetOn", &Lamp::SetOn);
    t.Method("SetLabel", &Lamp::SetLabel);
  }
};

// A component without methods, placed before the lamp so that game-object targets search past it.
struct Plain : MonoBehaviour {};

// One event for each argument kind under test. The keys in Serialize are the ones the tests write
// into the "fields" object.
struct Panel : MonoBehaviour {
  UnityEvent<> clicked;
  UnityEvent<float> moved;
  UnityEvent<int> counted;
  UnityEvent<bool> toggled;
  UnityEvent<std::string> named;
  void Serialize(Archive& a) override {
    a("clicked", clicked);
    a("moved", moved);
    a("counted", counted);
    a("toggled", toggled);
    a("named", named);
  }
};

class UnityEvents : public ::testing::Test {
 protected:
  // The scene text names component types by string, so they must be registered before the first
  // Load. The journal outlives each fixture and has to be emptied here, or calls of the previous
  // test would show up in the next.
  void SetUp() override {
    TypeRegistry::Register<Lamp>("Lamp");
    TypeRegistry::Register<Plain>("Plain");
    TypeRegistry::Register<Panel>("Panel");
    g_calls.clear();
  }
  // Root "Panel" (component 2) with a child "LampA" (Plain 4, Lamp 5) and a second root "LampB" (Lamp 7).
  Panel* Load(const std::string& fields) {
    // The fields text is spliced in unparsed and must be a complete JSON object. Panel comes first
    // and refers to ids listed after it, so these tests also rely on references being resolved
    // across the whole scene.
    world.LoadScene(R"({"objects": [
      {"id": 1, "name": "Panel", "components": [{"id": 2, "type": "Panel", "fields": )" + fields + R"(}]},
      {"id": 3, "name": "LampA", "parent": 1, "components": [{"id": 4, "type": "Plain"}, {"id": 5, "type": "Lamp"}]},
      {"id": 6, "name": "LampB", "components": [{"id": 7, "type": "Lamp"}]}]})");
    GameObject* go = GameObject::Find("Panel");
    return go ? go->GetComponent<Panel>() : nullptr;
  }
  // A new world for each test, as gtest builds a new fixture each time; its log therefore starts
  // afresh and tests can check exact counts.
  test::TestWorld world;
};

}  // namespace

TEST_F(UnityEvents, PersistentListenersRunInOrderWithTheEventOrTheirStoredArgument) {
  // The first entry has no mode and passes on the event's own 1.5; the others use their stored
  // argument or none. Id 6 is a game object, whose Lamp supplies SetCount, while 5 and 7 name
  // Lamps directly. A mode may also be a number: 6 with a stored true reaches SetOn.
  Panel* p = Load(R"({"moved": [
      {"target": {"ref": 5}, "method": "SetLevel"},
      {"target": {"ref": 6}, "method": "SetCount", "mode": "Int", "argument": 7},
      {"target": {"ref": 5}, "method": "TurnOn", "mode": "Void"},
      {"target": {"ref": 7}, "method": "SetLabel", "mode": "String", "argument": "hi"},
      {"target": {"ref": 7}, "method": "SetOn", "mode": 6, "argument": true},
      {"target": {"ref": 5}, "method": "SetLevel", "mode": "Float", "argument": 0.25}]})");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->moved.GetPersistentEventCount(), 6);
  EXPECT_EQ(p->moved.GetPersistentMethodName(1), "SetCount");
  // The target is reported as authored, the game object, not the Lamp on which the method was
  // found.
  EXPECT_EQ(p->moved.GetPersistentTarget(1), GameObject::Find("LampB"));
  // Added at run time, so it is expected after all six listeners from the scene.
  p->moved.AddListener([](float v) { g_calls.push_back("runtime " + std::to_string(v).substr(0, 4)); });
  p->moved.Invoke(1.5f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"LampA.SetLevel 1.50", "LampB.SetCount 7", "LampA.TurnOn",
                                               "LampB.SetLabel hi", "LampB.SetOn true", "LampA.SetLevel 0.25",
                                               "runtime 1.50"}));
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
  EXPECT_EQ(world.log().Count(LogType::Warning), 0);
}

// Ref 3 is the game object LampA, whose first component, Plain, has none of these methods, so each
// case also checks that the search goes on to the Lamp.
TEST_F(UnityEvents, EachArgumentKindReachesTheMethodOfItsType) {
  struct Case {
    const char* field;
    void (*invoke)(Panel&);
    const char* expected;
  };
  const Case cases[] = {
      {"clicked", [](Panel& p) { p.clicked.Invoke(); }, "LampA.TurnOn"},
      {"moved", [](Panel& p) { p.moved.Invoke(0.5f); }, "LampA.SetLevel 0.50"},
      {"counted", [](Panel& p) { p.counted.Invoke(-3); }, "LampA.SetCount -3"},
      {"toggled", [](Panel& p) { p.toggled.Invoke(false); }, "LampA.SetOn false"},
      {"named", [](Panel& p) { p.named.Invoke("door"); }, "LampA.SetLabel door"},
  };
  // Paired with cases by index; a new case needs its method at the same position.
  const char* methods[] = {"TurnOn", "SetLevel", "SetCount", "SetOn", "SetLabel"};
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].field);
    g_calls.clear();
    // Every pass loads the scene again, with only the field under test filled. The Panel found
    // must be the one just loaded: one from an earlier pass would have no listener on this event.
    Panel* p = Load(std::string(R"({")") + cases[i].field + R"(": [{"target": {"ref": 3}, "method": ")" + methods[i] +
                    R"(", "mode": "EventDefined"}]})");
    ASSERT_NE(p, nullptr);
    cases[i].invoke(*p);
    EXPECT_EQ(g_calls, (std::vector<std::string>{cases[i].expected}));
  }
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(UnityEvents, AMissingMethodIsLoggedOnceAtLoadAndTheOthersStillRun) {
  Panel* p = Load(R"({"moved": [
      {"target": {"ref": 5}, "method": "Nope"},
      {"target": {"ref": 5}, "method": "SetLevel", "mode": "Int", "argument": 1},
      {"target": {"ref": 4}, "method": "TurnOn", "mode": "Void"},
      {"target": {"ref": 5}, "method": "TurnOn", "mode": "Void"}]})");
  ASSERT_NE(p, nullptr);
  // One error for each of the first three entries. Nope does not exist, SetLevel takes a float and
  // is not matched by a stored int, and a component target is searched alone, so Plain does not
  // borrow TurnOn from the Lamp beside it.
  EXPECT_EQ(world.log().Count(LogType::Error), 3);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no method Nope(float) on 'LampA' (Lamp)"));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no method SetLevel(int)"));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no method TurnOn() on 'LampA' (Plain)"));
  p->moved.Invoke(1.f);
  p->moved.Invoke(2.f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"LampA.TurnOn", "LampA.TurnOn"}));
  // Two invokes have added no further errors: the failed lookups are not reported again.
  EXPECT_EQ(world.log().Count(LogType::Error), 3);
}

TEST_F(UnityEvents, AListenerWhoseTargetWasDestroyedIsSkippedSilently) {
  Panel* p = Load(R"({"clicked": [{"target": {"ref": 7}, "method": "TurnOn"}, {"target": {"ref": 5}, "method": "TurnOn"}]})");
  ASSERT_NE(p, nullptr);
  // Takes Lamp 7 with it at once, so the first listener has lost its target by the time of the
  // Invoke, while the second must still run.
  Object::DestroyImmediate(GameObject::Find("LampB"));
  p->clicked.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"LampA.TurnOn"}));
  EXPECT_EQ(world.log().Count(), 0);
}

TEST_F(UnityEvents, MalformedEntriesAreReportedAndSkipped) {
  Panel* p = Load(R"({"clicked": [
      7, {"target": {"ref": 5}}, {"target": {"ref": 5}, "method": "TurnOn", "mode": "Sideways"},
      {"target": {"ref": 5}, "method": "TurnOn", "mode": "Object"},
      {"target": {"ref": 5}, "method": "SetCount", "mode": "Int", "argument": "many"},
      {"target": {"ref": 99}, "method": "TurnOn"},
      {"target": {"ref": 5}, "method": "TurnOn"}],
    "moved": {"not": "a list"}})");
  // Of the seven entries only 4 and 6 end up callable. Entry 4 keeps its method although its
  // argument "many" is no int, so it runs with 0; entry 6 shows that the bad ones before it do not
  // stop the reading. The malformed "moved" leaves that event empty, and invoking it does nothing.
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "persistent listener 0 is not an object"));
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "persistent listener 1 names no method"));
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "unknown mode \"Sideways\""));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "object argument, which is not supported"));
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "argument of the wrong type"));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "unknown id 99"));
  EXPECT_TRUE(world.log().Contains(LogType::Warning, "field 'moved' has the wrong type"));
  p->clicked.Invoke();
  p->moved.Invoke(1.f);
  // The stored argument that failed to read stays at its default.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"LampA.SetCount 0", "LampA.TurnOn"}));
}

TEST_F(UnityEvents, CallStateOffSilencesAListenerUntilSwitchedBackOn) {
  Panel* p = Load(R"({"clicked": [{"target": {"ref": 5}, "method": "TurnOn", "callState": "Off"}]})");
  ASSERT_NE(p, nullptr);
  p->clicked.Invoke();
  EXPECT_TRUE(g_calls.empty());
  // The listener was kept while off, so its index 0 is still valid.
  p->clicked.SetPersistentListenerState(0, UnityEventCallState::RuntimeOnly);
  p->clicked.SetPersistentListenerState(5, UnityEventCallState::Off);  // out of range: ignored
  p->clicked.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"LampA.TurnOn"}));
}

TEST_F(UnityEvents, RemoveAllListenersDropsOnlyRuntimeListeners) {
  Panel* p = Load(R"({"counted": [{"target": {"ref": 5}, "method": "SetCount"}]})");
  ASSERT_NE(p, nullptr);
  const int a = p->counted.AddListener([](int) { g_calls.push_back("a"); });
  const int b = p->counted.AddListener([](int) { g_calls.push_back("b"); });
  EXPECT_NE(a, b);
  // 0 stands for "nothing added", so real ids are non-zero and can be tested as a truth value.
  EXPECT_EQ(p->counted.AddListener(nullptr), 0);
  EXPECT_TRUE(p->counted.RemoveListener(a));
  // A second removal of the same id finds nothing and says so.
  EXPECT_FALSE(p->counted.RemoveListener(a));
  p->counted.Invoke(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"LampA.SetCount 1", "b"}));
  g_calls.clear();
  p->counted.RemoveAllListeners();
  p->counted.Invoke(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"LampA.SetCount 2"}));
  EXPECT_EQ(p->counted.runtimeListenerCount(), 0);
}

TEST_F(UnityEvents, ListenersChangingTheListDuringAnInvokeAreSafe) {
  UnityEvent<int> e;
  std::vector<std::string> seen;
  int second = 0;
  int added = 0;
  // Invoke(1) runs this listener, which removes "second" and adds "added". The third then invokes
  // 2 from inside: first, third and added run, and since the added id is now non-zero no second
  // copy is added. The outer invoke does not reach the newcomer, so "added 1" never appears.
  e.AddListener([&](int v) {
    seen.push_back("first " + std::to_string(v));
    e.RemoveListener(second);  // not called by the rest of this invoke
    if (!added) added = e.AddListener([&](int w) { seen.push_back("added " + std::to_string(w)); });
  });
  // The first listener captured this variable by reference, so the id assigned here is the one it
  // reads when invoked.
  second = e.AddListener([&](int) { seen.push_back("second"); });
  e.AddListener([&](int v) {
    seen.push_back("third " + std::to_string(v));
    if (v == 1) e.Invoke(2);  // nested: sees the list as it stands now
  });
  e.Invoke(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"first 1", "third 1", "first 2", "third 2", "added 2"}));
  seen.clear();
  e.RemoveAllListeners();
  // The listener removes itself and then still uses its capture, so the callable has to stay alive
  // until it returns. The one after it is dropped from the running invoke.
  e.AddListener([&](int) { e.RemoveAllListeners(); seen.push_back("clears"); });
  e.AddListener([&](int) { seen.push_back("after clear"); });
  e.Invoke(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"clears"}));
}

TEST_F(UnityEvents, AThrowingListenerIsLoggedAndTheRestRun) {
  Panel* p = Load(R"({"clicked": [{"target": {"ref": 5}, "method": "Fail"}, {"target": {"ref": 5}, "method": "TurnOn"}]})");
  ASSERT_NE(p, nullptr);
  // Both kinds of listener throw here, one bound by the scene and one added at run time; each
  // failure must be caught on its own for "last" to be reached.
  p->clicked.AddListener([] { throw std::runtime_error("runtime broke"); });
  p->clicked.AddListener([] { g_calls.push_back("last"); });
  p->clicked.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"LampA.TurnOn", "last"}));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "lamp broke"));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "runtime broke"));
}

TEST_F(UnityEvents, AClonePointsItsListenersAtItsOwnCopies) {
  Panel* p = Load(R"({"toggled": [{"target": {"ref": 3}, "method": "SetOn"},
                                  {"target": {"ref": 7}, "method": "SetOn", "mode": "Bool", "argument": true}]})");
  ASSERT_NE(p, nullptr);
  p->toggled.AddListener([](bool) { g_calls.push_back("runtime"); });
  GameObject* clone = Object::Instantiate(p->gameObject());
  ASSERT_NE(clone, nullptr);
  Panel* copy = clone->GetComponent<Panel>();
  // The copy of LampA would otherwise log under the same name as the original, and the check could
  // not tell which of them was called.
  clone->transform()->GetChild(0)->gameObject()->set_name("LampA(copy)");
  copy->toggled.Invoke(false);
  // Inside the cloned hierarchy the copy is the target; outside it the original stays; runtime ones are not copied.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"LampA(copy).SetOn false", "LampB.SetOn true"}));

  // Writes the original, not the clone. The runtime listener is absent, hence two entries, and the
  // first gets its mode spelled out although the scene text had left it out.
  const Json doc = SceneIO::Write(p->gameObject());
  const Json& written = doc["objects"][0]["components"][0]["fields"]["toggled"];
  ASSERT_EQ(written.size(), 2u);
  EXPECT_EQ(written[0]["method"], "SetOn");
  EXPECT_EQ(written[0]["mode"], "EventDefined");
  EXPECT_EQ(written[1]["mode"], "Bool");
  EXPECT_EQ(written[1]["argument"], true);
}

TEST_F(UnityEvents, CopiesCarryThePersistentListenersOnly) {
  Panel* p = Load(R"({"clicked": [{"target": {"ref": 5}, "method": "TurnOn"}]})");
  ASSERT_NE(p, nullptr);
  p->clicked.AddListener([] { g_calls.push_back("runtime"); });
  // The copy starts without the runtime listener, while the source keeps its own, as the count of
  // 1 below shows.
  UnityEvent<> copy = p->clicked;
  copy.Invoke();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"LampA.TurnOn"}));
  EXPECT_EQ(p->clicked.runtimeListenerCount(), 1);
}
