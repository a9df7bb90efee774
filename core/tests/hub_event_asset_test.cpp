// GameEvent assets with their scene and code listeners; changes to the listener list during a raise.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/GameEvent.h"
#include "core/GameEventAssetListener.h"
#include "core/TypedGameEventListener.h"
#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "engine/testing/TestWorld.h"

using namespace game;

namespace {

using Seen = std::vector<std::string>;
// Shared by all doors, recorders and callbacks, so one comparison checks both which calls came and
// their order across listeners.
Seen g_seen;

struct Door : engine::MonoBehaviour {
  void Open() { g_seen.push_back(name() + " Open"); }
  void SetCount(int v) { g_seen.push_back(name() + " SetCount " + std::to_string(v)); }
  void SetLocked(bool v) { g_seen.push_back(name() + (v ? " SetLocked true" : " SetLocked false")); }
  void HideSelf() {
    g_seen.push_back(name() + " HideSelf");
    // Deactivating the object disables the listener beside this door, which changes the asset's
    // listener list in the middle of a raise.
    gameObject()->SetActive(false);
  }
  // Throws without recording, so a failed door leaves no entry in g_seen.
  void Fail() { throw std::runtime_error("door jammed"); }
  // The strings are the names that "method" entries in the scene JSON use to reach these
  // functions.
  static void Reflect(engine::TypeBuilder<Door>& t) {
    t.Method("Open", &Door::Open);
    t.Method("HideSelf", &Door::HideSelf);
    t.Method("Fail", &Door::Fail);
    t.Method("SetCount", &Door::SetCount);
    t.Method("SetLocked", &Door::SetLocked);
  }
};

// A component that holds a code listener as an authored field.
struct Holder : engine::MonoBehaviour {
  TypedGameEventListener listener;
  // Nests the listener's own Serialize, which gives the JSON shape {"listener": {"gameEvent":
  // ...}}.
  void Serialize(engine::Archive& a) override { a("listener", listener); }
};

// A bare listener that does not unregister itself when destroyed. A test that uses it on an asset
// must take it off before it goes out of scope.
struct Recorder : IGameEventListener {
  std::string name;
  std::function<void()> onRaise;
  explicit Recorder(std::string n) : name(std::move(n)) {}
  // Records before running onRaise, so what a nested raise adds comes after this entry, and a
  // throwing onRaise still leaves its mark.
  void Record(const std::string& what) {
    g_seen.push_back(name + what);
    if (onRaise) onRaise();
  }
  void OnEventRaised() override { Record(""); }
  // std::to_string writes 0.5 as "0.500000"; the first three characters give "0.5".
  void OnEventRaised(float v) override { Record(" float " + std::to_string(v).substr(0, 3)); }
  void OnEventRaised(int v) override { Record(" int " + std::to_string(v)); }
  void OnEventRaised(bool v) override { Record(v ? " bool true" : " bool false"); }
};

class EventAssets : public ::testing::Test {
 protected:
  // The types are registered before any test loads data that names them, and the temporary asset
  // root is set before the asset is written. g_seen is global and outlives a test, so it is
  // cleared here.
  void SetUp() override {
    RegisterHubTypes();
    engine::TypeRegistry::Register<Door>("Door");
    engine::TypeRegistry::Register<Holder>("Holder");
    g_seen.clear();
    world.UseTempAssets();
    world.WriteAsset("events/DoorEvent.asset", R"({"type": "GameEvent", "fields": {}})");
  }
  // The tests rely on this being the same object that the scene's listeners refer to; the cast
  // gives null for an asset of another type.
  GameEvent* Asset() { return dynamic_cast<GameEvent*>(engine::AssetDatabase::Load("events/DoorEvent")); }
  // One scene object per listener, each with a Door (listener component id n*10+1, door n*10+2).
  void LoadListeners(const std::vector<std::string>& fields) {
    std::string objects;
    for (size_t i = 0; i < fields.size(); ++i) {
      // The first entry gets object 10, listener 11 and door 12, the second 20, 21 and 22. The
      // "ref" numbers in the tests' JSON depend on this scheme.
      const int id = static_cast<int>(i + 1) * 10;
      if (!objects.empty()) objects += ",";
      objects += R"({"id": )" + std::to_string(id) + R"(, "name": "L)" + std::to_string(i + 1) +
                 R"(", "components": [{"id": )" + std::to_string(id + 1) +
                 R"(, "type": "GameEventAssetListener", "fields": )" + fields[i] + R"(}, {"id": )" +
                 std::to_string(id + 2) + R"(, "type": "Door"}]})";
    }
    world.LoadScene(R"({"objects": [)" + objects + "]}");
  }
  engine::test::TestWorld world;
};

}  // namespace

// The bool reaction targets object 10 and not the Door component 12; the expected "SetLocked true"
// shows that the method is still found on the object's door.
TEST_F(EventAssets, ASceneListenerForwardsEachRaiseToTheReactionOfItsKind) {
  LoadListeners({R"({"gameEvent": {"asset": "events/DoorEvent"},
      "response": [{"target": {"ref": 12}, "method": "Open"}],
      "intResponse": [{"target": {"ref": 12}, "method": "SetCount"}],
      "boolResponse": [{"target": {"ref": 10}, "method": "SetLocked"}]})"});
  GameEvent* asset = Asset();
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->listenerCount(), 1);
  asset->Raise();
  asset->Raise(5);
  asset->Raise(true);
  asset->Raise(1.5f);  // its float reaction is empty: nothing happens
  EXPECT_EQ(g_seen, (Seen{"L1 Open", "L1 SetCount 5", "L1 SetLocked true"}));
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

TEST_F(EventAssets, AListenerHearsOnlyWhileEnabled) {
  LoadListeners({R"({"gameEvent": {"asset": "events/DoorEvent"}, "response": [{"target": {"ref": 12}, "method": "Open"}]})",
                 R"({"response": [{"target": {"ref": 22}, "method": "Open"}]})"});  // no asset: never hears
  GameEvent* asset = Asset();
  auto* listener = engine::GameObject::Find("L1")->GetComponent<GameEventAssetListener>();
  listener->set_enabled(false);
  asset->Raise();
  EXPECT_EQ(asset->listenerCount(), 0);
  listener->set_enabled(true);
  // Enabling an enabled listener must not register it again, or the next raise would open the door
  // twice.
  listener->set_enabled(true);
  asset->Raise();
  EXPECT_EQ(g_seen, (Seen{"L1 Open"}));
  // Pointing it at another asset while enabled still takes it off the one it listens to.
  listener->gameEvent = engine::ScriptableObject::CreateInstance<GameEvent>();
  listener->set_enabled(false);
  EXPECT_EQ(asset->listenerCount(), 0);
  listener->set_enabled(true);
  EXPECT_EQ(listener->gameEvent->listenerCount(), 1);
  engine::Object::DestroyImmediate(listener->gameObject());
  EXPECT_EQ(asset->listenerCount(), 0);
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

// L2 leaves the list while it is being called. Were the walk to step on by index through the
// shortened list, L3 would slide from position 2 to 1 and be skipped.
TEST_F(EventAssets, AReactionThatDisablesItsOwnListenerLetsTheRestOfTheRaiseRun) {
  LoadListeners({R"({"gameEvent": {"asset": "events/DoorEvent"}, "response": [{"target": {"ref": 12}, "method": "Open"}]})",
                 R"({"gameEvent": {"asset": "events/DoorEvent"}, "response": [{"target": {"ref": 22}, "method": "HideSelf"}]})",
                 R"({"gameEvent": {"asset": "events/DoorEvent"}, "response": [{"target": {"ref": 32}, "method": "Open"}]})"});
  GameEvent* asset = Asset();
  ASSERT_EQ(asset->listenerCount(), 3);
  asset->Raise();
  EXPECT_EQ(g_seen, (Seen{"L1 Open", "L2 HideSelf", "L3 Open"}));
  EXPECT_EQ(asset->listenerCount(), 2);
  g_seen.clear();
  asset->Raise();
  EXPECT_EQ(g_seen, (Seen{"L1 Open", "L3 Open"}));
}

// Covers two places of failure: a scene reaction that throws inside its listener, and a code
// listener that throws straight into the raise.
TEST_F(EventAssets, AFailingReactionIsLoggedAndLaterListenersStillHear) {
  LoadListeners({R"({"gameEvent": {"asset": "events/DoorEvent"}, "response": [{"target": {"ref": 12}, "method": "Fail"}]})",
                 R"({"gameEvent": {"asset": "events/DoorEvent"}, "response": [{"target": {"ref": 22}, "method": "Open"}]})"});
  GameEvent* asset = Asset();
  Recorder throwing("throwing");
  throwing.onRaise = [] { throw std::runtime_error("listener broke"); };
  asset->RegisterListener(&throwing);
  Recorder last("last");
  asset->RegisterListener(&last);
  asset->Raise();
  EXPECT_EQ(g_seen, (Seen{"L2 Open", "throwing", "last"}));
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "door jammed"));
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "listener broke (in a listener of GameEvent 'DoorEvent')"));
  // The recorders are locals while the asset lives on, so their pointers must be taken off before
  // they are destroyed.
  asset->UnregisterListener(&throwing);
  asset->UnregisterListener(&last);
}

TEST_F(EventAssets, RegistrationKeepsEachListenerOnceInFirstRegistrationOrder) {
  auto* asset = engine::ScriptableObject::CreateInstance<GameEvent>();
  Recorder a("a"), b("b"), stranger("stranger");
  asset->RegisterListener(&a);
  asset->RegisterListener(&b);
  // Neither adds a second entry nor moves a to the end: the raise below still reaches a before b.
  asset->RegisterListener(&a);
  EXPECT_EQ(asset->listenerCount(), 2);
  // Taking off a listener that was never registered leaves the list as it is.
  asset->UnregisterListener(&stranger);
  asset->RegisterListener(nullptr);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "cannot register a null listener"));
  asset->Raise(2);
  EXPECT_EQ(g_seen, (Seen{"a int 2", "b int 2"}));
  asset->UnregisterListener(&a);
  EXPECT_FALSE(asset->IsRegistered(&a));
  EXPECT_EQ(asset->listenerCount(), 1);
  asset->UnregisterListener(&b);
}

TEST_F(EventAssets, ListenersRegisteredDuringARaiseHearTheNextOne) {
  auto* asset = engine::ScriptableObject::CreateInstance<GameEvent>();
  Recorder first("first"), second("second"), late("late");
  // Leaves the list as first, late, second. Second is registered again before the raise would get
  // to it, but counts as new and so waits for the next raise.
  first.onRaise = [&] {
    asset->UnregisterListener(&second);  // not called by the rest of this raise
    asset->RegisterListener(&late);      // first called by the next raise
    asset->RegisterListener(&second);    // back, at the end
  };
  asset->RegisterListener(&first);
  asset->RegisterListener(&second);
  asset->Raise(0.5f);
  EXPECT_EQ(g_seen, (Seen{"first float 0.5"}));
  // Without this the next raise would edit the list again.
  first.onRaise = nullptr;
  g_seen.clear();
  asset->Raise(false);
  EXPECT_EQ(g_seen, (Seen{"first bool false", "late bool false", "second bool false"}));
  EXPECT_EQ(asset->listenerCount(), 3);
  // A nested raise of the same asset sees the list as it stands.
  bool nested = false;
  // Raise(9) calls late again from inside its own call; the flag ends that second call and
  // prevents endless nesting.
  late.onRaise = [&] {
    if (nested) return;
    nested = true;
    asset->UnregisterListener(&first);
    asset->Raise(9);
  };
  g_seen.clear();
  asset->Raise(1);
  // The outer raise reaches first and late; late drops first and raises 9, which late and second
  // hear; then the outer raise goes on to second with 1. Removing an earlier entry makes it
  // neither skip nor repeat second.
  EXPECT_EQ(g_seen, (Seen{"first int 1", "late int 1", "late int 9", "second int 9", "second int 1"}));
  EXPECT_EQ(asset->listenerCount(), 2);
  asset->UnregisterListener(&late);
  asset->UnregisterListener(&second);
}

TEST_F(EventAssets, ATypedListenerKeepsItsTypedCallbacksAcrossUnregister) {
  auto* asset = engine::ScriptableObject::CreateInstance<GameEvent>();
  TypedGameEventListener listener;
  // A lambda picks the template overload, which chooses the callback field from the parameter
  // type.
  listener.Register([] { g_seen.push_back("plain"); });  // no asset yet: nothing at all happens
  EXPECT_FALSE(listener.callback);
  listener.gameEvent = asset;
  listener.Register([](int v) { g_seen.push_back("int " + std::to_string(v)); });
  listener.Register([](float v) { g_seen.push_back("float " + std::to_string(v).substr(0, 3)); });
  listener.Register([] { g_seen.push_back("plain"); });
  // Three callbacks were stored, but the asset holds the listener once, so each raise arrives
  // once.
  EXPECT_EQ(asset->listenerCount(), 1);
  asset->Raise();
  asset->Raise(3);
  asset->Raise(2.5f);
  asset->Raise(true);  // no bool callback
  EXPECT_EQ(g_seen, (Seen{"plain", "int 3", "float 2.5"}));

  listener.Unregister();
  EXPECT_EQ(asset->listenerCount(), 0);
  EXPECT_FALSE(listener.callback);
  EXPECT_TRUE(listener.intCallback);
  g_seen.clear();
  // An explicit Callback takes the plain overload directly, past the template.
  listener.Register(TypedGameEventListener::Callback([] { g_seen.push_back("plain again"); }));
  // Reaches the int callback stored before Unregister: signing up again for the plain one is
  // enough to revive it.
  asset->Raise(4);
  asset->Raise();
  EXPECT_EQ(g_seen, (Seen{"int 4", "plain again"}));
}

TEST_F(EventAssets, ATypedListenerThatGoesAwayLeavesNoRegistrationBehind) {
  GameEvent* asset = Asset();
  {
    world.LoadScene(R"({"objects": [{"id": 1, "name": "Holder", "components": [
        {"id": 2, "type": "Holder", "fields": {"listener": {"gameEvent": {"asset": "events/DoorEvent"}}}}]}]})");
    auto* holder = engine::GameObject::Find("Holder")->GetComponent<Holder>();
    ASSERT_EQ(holder->listener.gameEvent.get(), asset);
    holder->listener.Register([](bool v) { g_seen.push_back(v ? "true" : "false"); });
    asset->Raise(true);
    // Nothing calls Unregister here, so the count can fall to 0 only through the listener's
    // destructor, which runs as the component is destroyed.
    engine::Object::DestroyImmediate(holder->gameObject());
  }
  EXPECT_EQ(asset->listenerCount(), 0);
  // A registration left behind would make this raise call into a destroyed listener; "false" must
  // not be recorded.
  asset->Raise(false);
  EXPECT_EQ(g_seen, (Seen{"true"}));
}
