// The event system's selection: OnDeselect on the old object, OnSelect on the new one.
#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine::test {
namespace {

// World.Add creates the components without passing them a log, so they reach the running test's
// list through this pointer.
std::vector<std::string>* g_calls = nullptr;

class RecordingSelectable : public Selectable {
 public:
  // The base runs first so that the selection state is kept up to date; the override just adds a
  // record.
  void OnSelect(BaseEventData& data) override {
    Selectable::OnSelect(data);
    g_calls->push_back("select " + gameObject()->name());
  }
  void OnDeselect(BaseEventData& data) override {
    Selectable::OnDeselect(data);
    g_calls->push_back("deselect " + gameObject()->name());
  }
};

// An event system subclass, as a game's input holder is.
class HolderSystem : public EventSystem {
 public:
  int awakes = 0;
  // Does not call the base Awake, yet a test expects this holder to become current, so becoming
  // current must not depend on that call.
  void Awake() override { ++awakes; }
};

// Gives each test a fresh world and an empty call list. SetUp must point g_calls at the list
// before a recording component receives an event, since the handlers dereference it unchecked.
class EventSystemTest : public ::testing::Test {
 protected:
  TestWorld world;
  std::vector<std::string> calls;
  void SetUp() override { g_calls = &calls; }
  void TearDown() override { g_calls = nullptr; }
  RecordingSelectable* Button(const char* name) { return world.Add<RecordingSelectable>(name); }
};

TEST_F(EventSystemTest, SelectionChangeDeselectsTheOldAndSelectsTheNew) {
  auto* es = world.Add<EventSystem>("EventSystem");
  EXPECT_EQ(EventSystem::current(), es);
  RecordingSelectable* a = Button("A");
  RecordingSelectable* b = Button("B");
  es->SetSelectedGameObject(a->gameObject());
  es->SetSelectedGameObject(b->gameObject());
  // The order matters: A hears of its loss before B hears of its gain.
  EXPECT_EQ(calls, (std::vector<std::string>{"select A", "deselect A", "select B"}));
  EXPECT_EQ(es->currentSelectedGameObject(), b->gameObject());
  EXPECT_TRUE(b->hasSelection());
  EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);
  EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Normal);

  calls.clear();
  es->SetSelectedGameObject(b->gameObject());  // already selected: nothing runs
  EXPECT_TRUE(calls.empty());
  // Selecting null is how a selection is cleared; the old object still gets its OnDeselect.
  es->SetSelectedGameObject(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"deselect B"}));
}

TEST_F(EventSystemTest, SelectGoesThroughTheCurrentEventSystem) {
  RecordingSelectable* a = Button("A");
  a->Select();  // no event system: nothing
  EXPECT_TRUE(calls.empty());
  auto* es = world.Add<EventSystem>("EventSystem");
  a->Select();
  EXPECT_EQ(es->currentSelectedGameObject(), a->gameObject());
  // The event data takes its selected object from the system, so it names A without being told.
  BaseEventData data(es);
  EXPECT_EQ(data.selectedObject(), a->gameObject());
  a->OnSelect(data);  // called directly, as a holder re-highlighting a selection does
  // One record comes from Select and one from the direct call, which bypasses the system's check
  // for an object already selected.
  EXPECT_EQ(calls, (std::vector<std::string>{"select A", "select A"}));
}

TEST_F(EventSystemTest, TurningInteractableOffClearsTheSelection) {
  auto* es = world.Add<EventSystem>("EventSystem");
  RecordingSelectable* a = Button("A");
  a->Select();
  a->set_interactable(false);
  // Disabling the control has to clear the system's selection as well as the control's own state,
  // or later input would still be aimed at it.
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(a->currentSelectionState(), Selectable::SelectionState::Disabled);
  EXPECT_EQ(calls.back(), "deselect A");
}

TEST_F(EventSystemTest, InactiveOrDisabledHandlersAreSkipped) {
  auto* es = world.Add<EventSystem>("EventSystem");
  RecordingSelectable* a = Button("A");
  a->set_enabled(false);
  es->SetSelectedGameObject(a->gameObject());
  EXPECT_TRUE(calls.empty());
  // A disabled handler misses the event, but the object still becomes the selection: selecting
  // works on objects, notifying on enabled components.
  EXPECT_EQ(es->currentSelectedGameObject(), a->gameObject());
}

TEST_F(EventSystemTest, NestedSelectionIsRefused) {
  struct Redirect : Selectable {
    GameObject* other = nullptr;
    void OnSelect(BaseEventData& data) override {
      Selectable::OnSelect(data);
      // Runs while the outer SetSelectedGameObject is still notifying, which is the nested case
      // under test.
      EventSystem::current()->SetSelectedGameObject(other);
    }
  };
  auto* es = world.Add<EventSystem>("EventSystem");
  auto* r = world.Add<Redirect>("R");
  r->other = Button("B")->gameObject();
  es->SetSelectedGameObject(r->gameObject());
  // The outer selection stands and the inner request for B is dropped with a logged error.
  EXPECT_EQ(es->currentSelectedGameObject(), r->gameObject());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "already selecting"));
  es->SetSelectedGameObject(r->other);  // and the system is usable afterwards
  EXPECT_EQ(es->currentSelectedGameObject(), r->other);
}

TEST_F(EventSystemTest, FirstSelectedIsSelectedAtStartAndSubclassesWork) {
  RecordingSelectable* a = Button("A");
  GameObject* go = world.Spawn("Holder");
  // Kept inactive so that Awake waits until the first selection has been set; activating it then
  // gives the single Awake expected below.
  go->SetActive(false);
  auto* holder = go->AddComponent<HolderSystem>();
  holder->set_firstSelectedGameObject(a->gameObject());
  go->SetActive(true);
  EXPECT_EQ(holder->awakes, 1);
  EXPECT_EQ(EventSystem::current(), holder);
  // The first selection is made at start, so a frame has to run before it can be observed.
  world.Frames(1);
  EXPECT_EQ(holder->currentSelectedGameObject(), a->gameObject());
  EXPECT_EQ(calls, (std::vector<std::string>{"select A"}));
  holder->set_enabled(false);
  // No other event system exists in this world, so disabling the holder leaves none current.
  EXPECT_EQ(EventSystem::current(), nullptr);
}

TEST_F(EventSystemTest, DestroyedSelectionReadsNull) {
  auto* es = world.Add<EventSystem>("EventSystem");
  RecordingSelectable* a = Button("A");
  a->Select();
  Object::Destroy(a->gameObject());
  // Lets the queued destruction take place; afterwards the system must read null and the
  // selectable count must have dropped to 0.
  world.Frames(1);
  EXPECT_EQ(es->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(Selectable::allSelectableCount(), 0);
}

// A press and its release, as an offer held down is.
class RecordingPress : public MonoBehaviour, public IPointerDownHandler, public IPointerUpHandler {
 public:
  void OnPointerDown(PointerEventData& data) override {
    // Records both the handling object and the object under the pointer, which differ when a child
    // is pressed.
    g_calls->push_back("down " + gameObject()->name() + " on " + (data.pointerEnter ? data.pointerEnter->name() : "-"));
  }
  void OnPointerUp(PointerEventData& data) override {
    g_calls->push_back("up " + gameObject()->name() + " from " + data.pointerPress->name());
  }
};

TEST_F(EventSystemTest, PointerDownGoesToTheNearestHandlerAndUpToTheSameObject) {
  auto* es = world.Add<EventSystem>("EventSystem");
  auto* entry = world.Add<RecordingPress>("Entry");
  GameObject* icon = world.Spawn("Icon");
  // Makes Icon a child without a handler of its own, so the press has to climb to Entry.
  icon->transform()->SetParent(entry->transform());
  GameObject* elsewhere = world.Spawn("Elsewhere");

  es->PointerDown(icon);
  EXPECT_EQ(es->pointerPress(), entry->gameObject());
  es->SetPointerOver(elsewhere);  // the pointer slides off before it is released
  es->PointerUp();
  es->PointerUp();  // no press held: nothing
  // The down record names Icon as the object hit, while the release goes to Entry, which took the
  // press, and not to Elsewhere. The second PointerUp adds nothing.
  EXPECT_EQ(calls, (std::vector<std::string>{"down Entry on Icon", "up Entry from Entry"}));
  EXPECT_EQ(es->pointerPress(), nullptr);

  calls.clear();
  es->PointerDown(elsewhere);  // nobody handles it: nothing is held
  es->PointerUp();
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventSystemTest, APressIsReleasedBeforeTheNextAndSkippedWhenDisabledOrGone) {
  auto* es = world.Add<EventSystem>("EventSystem");
  auto* a = world.Add<RecordingPress>("A");
  auto* b = world.Add<RecordingPress>("B");
  es->PointerDown(a->gameObject());
  es->PointerDown(b->gameObject());
  // Pressing B while A is held releases A first, so presses never overlap.
  EXPECT_EQ(calls, (std::vector<std::string>{"down A on A", "up A from A", "down B on B"}));

  calls.clear();
  Object::Destroy(b->gameObject());
  world.Frames(1);
  // B was still held when it was destroyed; the release must pass without a call.
  es->PointerUp();  // the pressed object is gone
  a->set_enabled(false);
  // A's handler is disabled, so this press finds no taker and the list stays empty.
  es->PointerDown(a->gameObject());
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace engine::test
