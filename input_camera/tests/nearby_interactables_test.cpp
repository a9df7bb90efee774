// Nearby interactables: arrival order, the first one prompting and receiving interact, the arrival
// cue, removal callbacks and interactables that destroy themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/testing/TestWorld.h"
#include "input_camera/NearbyInteractableList.h"

namespace game {
namespace {

// Tests change kind between calls to see when the list reads it. There is no binder, since the
// list is tested for the device kind alone.
class FakeTracker : public IInputDeviceTracker {
 public:
  int kind = 0;
  IPlayerInputBinder* Binder() override { return nullptr; }
  int CurrentKind() const override { return kind; }
};

// An interactable world object that writes its calls into a shared log as "<name>:<call>".
class FakeDoor : public engine::MonoBehaviour, public IInteractable {
 public:
  std::vector<std::string>* log = nullptr;
  bool available = true;
  bool destroyOnInteract = false;
  bool leaveOnInteract = false;
  // Holds the callback the list handed over, so a test can call it as a real object would when it
  // goes away by itself. Empty after the list has cleared it.
  RemovalCallback removal;

  void SetRemovalCallback(RemovalCallback cb) override {
    removal = std::move(cb);
    // An empty callback converts to false, so the log tells registering from clearing.
    Log(removal ? "callback" : "no-callback");
  }
  void ShowPrompt(int kind) override { Log("show" + std::to_string(kind)); }
  void Interact() override {
    Log("interact");
    if (leaveOnInteract && removal) removal(this);
    // Destruction comes last because it frees this object; no member may be touched after it.
    if (destroyOnInteract) engine::Object::DestroyImmediate(gameObject());
  }
  void HidePrompt() override { Log("hide"); }
  bool IsAvailable() const override { return available; }

 private:
  void Log(const std::string& what) {
    if (log) log->push_back(gameObject()->name() + ":" + what);
  }
};

// Has no base class: the list accepts its address as it stands. The counter shows how often the
// arrival cue was played.
struct FakeCues {
  int played = 0;
  void PlayCue8() { ++played; }
};

class NearbyTest : public ::testing::Test {
 protected:
  FakeDoor* Door(const char* name) {
    auto* d = world.Add<FakeDoor>(name);
    d->log = &log;
    return d;
  }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
  using Log = std::vector<std::string>;

  engine::test::TestWorld world;
  FakeTracker tracker;
  FakeCues cues;
  // Declared after the tracker and the cues it points to. Members are destroyed in reverse order,
  // so the list goes before them.
  NearbyInteractableList list{&tracker, &cues};
  Log log;
};

TEST_F(NearbyTest, TheFirstArrivalPromptsUntilItLeaves) {
  FakeDoor* a = Door("A");
  FakeDoor* b = Door("B");
  list.Enter(a->gameObject());
  EXPECT_EQ(Take(), (Log{"A:callback", "A:show0"}));
  tracker.kind = 1;
  list.Enter(b->gameObject());
  // B is listed behind A; A shows again with the kind read now.
  EXPECT_EQ(Take(), (Log{"B:callback", "A:show1"}));
  // One cue for each new arrival, even though B's arrival changed nothing about who prompts.
  EXPECT_EQ(cues.played, 2);
  EXPECT_EQ(list.first(), a);

  list.Leave(a->gameObject());
  // Leaving first clears A's callback, then hides its prompt, and only then lets the next in line
  // show. Two prompts are never up at once.
  EXPECT_EQ(Take(), (Log{"A:no-callback", "A:hide", "B:show1"}));
  EXPECT_EQ(list.count(), 1u);
}

TEST_F(NearbyTest, ReEnteringAListedObjectAddsNothingAndPlaysNoCue) {
  FakeDoor* a = Door("A");
  list.Enter(a->gameObject());
  Take();
  list.Enter(a->gameObject());
  // The first entry shows its prompt again, which also refreshes the device kind, but it gets no
  // second callback registration.
  EXPECT_EQ(Take(), (Log{"A:show0"}));
  EXPECT_EQ(cues.played, 1);
  EXPECT_EQ(list.count(), 1u);
}

TEST_F(NearbyTest, ObjectsWithoutAnAvailableInteractableAreIgnored) {
  FakeDoor* locked = Door("Locked");
  locked->available = false;
  engine::GameObject* plain = world.Spawn("Plain");
  list.Enter(locked->gameObject());
  list.Enter(plain);
  list.Enter(nullptr);
  // Leaving with an object that was never listed must do nothing, since trigger exits can come
  // from objects the list ignored on entry.
  list.Leave(plain);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(cues.played, 0);
  EXPECT_EQ(list.count(), 0u);
}

TEST_F(NearbyTest, InteractGoesToTheFirstWhichIsThenRemoved) {
  FakeDoor* a = Door("A");
  FakeDoor* b = Door("B");
  list.InteractFirst();  // empty: nothing happens
  list.Add(a);
  list.Add(b);
  Take();
  list.InteractFirst();
  // The hide follows the interaction, and B is prompted after that. Unlike Leave, this path does
  // not clear A's callback, so no "no-callback" entry appears.
  EXPECT_EQ(Take(), (Log{"A:interact", "A:hide", "B:show0"}));
  list.InteractFirst();
  EXPECT_EQ(Take(), (Log{"B:interact", "B:hide"}));
  EXPECT_EQ(list.count(), 0u);
}

TEST_F(NearbyTest, TheRemovalCallbackTakesAnInteractableOut) {
  FakeDoor* a = Door("A");
  FakeDoor* b = Door("B");
  list.Add(a);
  list.Add(b);
  Take();
  b->removal(b);
  // B was not the one prompting, yet its removal makes A show again: each removal ends by
  // prompting whichever entry is then first.
  EXPECT_EQ(Take(), (Log{"B:hide", "A:show0"}));
  a->removal(a);
  EXPECT_EQ(Take(), (Log{"A:hide"}));
  EXPECT_EQ(list.count(), 0u);
}

TEST_F(NearbyTest, AnInteractableDestroyedByItsInteractionIsNotCalledAgain) {
  FakeDoor* a = Door("A");
  FakeDoor* b = Door("B");
  a->destroyOnInteract = true;
  list.Add(a);
  list.Add(b);
  Take();
  list.InteractFirst();
  // No "A:hide" here. After Interact the list has to check whether the object still exists before
  // it calls it again.
  EXPECT_EQ(Take(), (Log{"A:interact", "B:show0"}));
  EXPECT_EQ(list.first(), b);
  EXPECT_EQ(list.count(), 1u);
}

TEST_F(NearbyTest, DestroyedListedObjectsDropOutWithoutCalls) {
  FakeDoor* a = Door("A");
  FakeDoor* b = Door("B");
  list.Add(a);
  list.Add(b);
  Take();
  engine::Object::DestroyImmediate(a->gameObject());
  // The destroyed entry is passed over without being told, so B moves up although nobody called
  // Leave for A.
  EXPECT_EQ(list.first(), b);
  list.InteractFirst();
  EXPECT_EQ(Take(), (Log{"B:interact", "B:hide"}));
}

TEST_F(NearbyTest, AnInteractionThatLeavesThroughItsCallbackIsUnlistedOnce) {
  FakeDoor* a = Door("A");
  a->leaveOnInteract = true;
  list.Add(a);
  Take();
  list.InteractFirst();
  // The callback removed it; the list's own removal hides it once more (the object is still there).
  EXPECT_EQ(Take(), (Log{"A:interact", "A:hide", "A:hide"}));
  EXPECT_EQ(list.count(), 0u);
}

// The object keeps a callback that was made by a list which no longer exists. The callback has to
// find that out by itself instead of reaching into the freed list.
TEST_F(NearbyTest, CallbacksOutliveTheListSafely) {
  FakeDoor* a = Door("A");
  {
    NearbyInteractableList shortLived(&tracker, &cues);
    shortLived.Add(a);
  }
  Take();
  a->removal(a);  // the list is gone: nothing happens
  EXPECT_TRUE(Take().empty());
}

TEST_F(NearbyTest, MissingTrackerOrCueIsLoggedAndTheObjectStillListed) {
  NearbyInteractableList bare(nullptr, NearbyInteractableList::ArrivalCue{});
  FakeDoor* a = Door("A");
  bare.Add(a);
  EXPECT_EQ(bare.count(), 1u);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "no device tracker"));
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "no interface sound service"));
  // The callback is registered but there is no "show": without a tracker the device kind is
  // unknown, so the prompt is left out.
  EXPECT_EQ(Take(), (Log{"A:callback"}));
}

}  // namespace
}  // namespace game
