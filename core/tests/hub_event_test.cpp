// The hub event: ordered raises, handler identity, changes during a raise, failures, dead owners.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "core/HubEvent.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/testing/TestWorld.h"

using namespace game;

namespace {

// Hubs are constant-initialized and never torn down, so subscribers may come and go at any time.
static_assert(std::is_trivially_destructible_v<HubEvent<int>>);
// Every test but the last raises through this one hub and its handlers write to g_seen, so nothing
// may stay subscribed between tests. constinit makes the build fail if the constructor ever needs
// run-time initialization. The name is part of the text logged when a handler throws, and one test
// compares it.
constinit HubEvent<int> g_hub{"Test.Hub"};
HubEvent<> g_plain{"Test.Plain"};

// Handlers append one text per call, so comparing the whole vector checks order, number of calls
// and payload at once.
std::vector<std::string> g_seen;

// Each method writes a different text, so g_seen tells which method ran and on which owner.
struct Listener {
  std::string name;
  void OnValue(int v) { g_seen.push_back(name + " " + std::to_string(v)); }
  void OnOther(int v) { g_seen.push_back(name + " other " + std::to_string(v)); }
  void OnConst(int v) const { g_seen.push_back(name + " const " + std::to_string(v)); }
  // Subscribers remove before adding, so enabling twice never doubles the handler.
  void Enable() {
    // The first Enable finds nothing to remove, which does no harm. Enabling again moves the
    // handler to the end of the list: with a, b subscribed, a.Enable() leaves b, a.
    g_hub.Remove<&Listener::OnValue>(this);
    g_hub.Add<&Listener::OnValue>(this);
  }
  void Disable() { g_hub.Remove<&Listener::OnValue>(this); }
};

void StaticHandler(int v) { g_seen.push_back("static " + std::to_string(v)); }
void OtherStatic(int v) { g_seen.push_back("other static " + std::to_string(v)); }

struct Base {
  virtual ~Base() = default;
  std::string tag = "base";
  void OnValue(int v) { g_seen.push_back(tag + " " + std::to_string(v)); }
};
// Placed before Base in Derived, so that with the usual object layouts the Base part does not
// start at the address of the Derived object.
struct Padding {
  virtual ~Padding() = default;
  int pad = 0;
};
struct Derived : Padding, Base {};

// An owner whose lifetime the engine tracks, unlike the plain Listener.
struct Watcher : engine::MonoBehaviour {
  void OnValue(int v) { g_seen.push_back(name() + " " + std::to_string(v)); }
};

class HubEventTest : public ::testing::Test {
 protected:
  // g_seen is global and would otherwise still hold the texts of the previous test.
  void SetUp() override { g_seen.clear(); }
  void TearDown() override {
    // Runs while a and b still exist. A handler left in the global hub would point to a dead
    // fixture in the next test.
    EXPECT_FALSE(g_hub.HasHandlers()) << "a test left handlers behind";
    EXPECT_FALSE(g_plain.HasHandlers()) << "a test left handlers behind";
  }
  Listener a{"a"}, b{"b"};
};

using Seen = std::vector<std::string>;

}  // namespace

TEST_F(HubEventTest, RaiseRunsEveryHandlerInListOrderWithThePayload) {
  g_hub.Raise(1);  // nobody listens: nothing happens
  EXPECT_TRUE(g_seen.empty());

  // b goes in before a, so the expected order can only come from the order of adding, not from
  // names.
  g_hub.Add<&Listener::OnValue>(&b);
  g_hub.Add<&StaticHandler>();
  // A lambda cannot be named again for a Remove, so its token is the only way to take it out.
  const HubToken t = g_hub.Add([](int v) { g_seen.push_back("lambda " + std::to_string(v)); });
  g_hub.Add<&Listener::OnConst>(&a);
  g_hub.Add<&Listener::OnValue>(&a);
  EXPECT_EQ(g_hub.HandlerCount(), 5u);
  g_hub.Raise(7);
  EXPECT_EQ(g_seen, (Seen{"b 7", "static 7", "lambda 7", "a const 7", "a 7"}));

  g_hub.Remove<&Listener::OnValue>(&b);
  g_hub.Remove<&StaticHandler>();
  g_hub.Remove(t);
  g_hub.Remove<&Listener::OnConst>(&a);
  g_hub.Remove<&Listener::OnValue>(&a);
}

TEST_F(HubEventTest, AHandlerAddedTwiceRunsTwiceAndOneRemoveDeletesTheLaterOccurrence) {
  g_hub.Add<&Listener::OnValue>(&a);
  g_hub.Add<&Listener::OnValue>(&b);
  g_hub.Add<&Listener::OnValue>(&a);
  g_hub.Raise(1);
  EXPECT_EQ(g_seen, (Seen{"a 1", "b 1", "a 1"}));
  g_seen.clear();
  // The list is a, b, a and the last a goes, leaving a, b. Removing the first one instead would
  // give "b 2", "a 2".
  g_hub.Remove<&Listener::OnValue>(&a);
  g_hub.Raise(2);
  EXPECT_EQ(g_seen, (Seen{"a 2", "b 2"}));  // the first one stays in its place
  g_hub.Remove<&Listener::OnValue>(&a);
  g_hub.Remove<&Listener::OnValue>(&b);
}

TEST_F(HubEventTest, RemoveTakesOnlyTheEqualHandler) {
  // The cases are plain function pointers, which only lambdas without captures convert to. That is
  // why the listeners and the token come in as parameters.
  struct Case {
    const char* what;
    void (*remove)(Listener& a, Listener& b, HubToken token);
    Seen left;
  };
  const Case cases[] = {
      {"same method, other owner", [](Listener&, Listener& b, HubToken) { g_hub.Remove<&Listener::OnValue>(&b); },
       {"a 1", "static 1", "lambda 1"}},
      {"same owner, other method", [](Listener& a, Listener&, HubToken) { g_hub.Remove<&Listener::OnOther>(&a); },
       {"a 1", "static 1", "lambda 1"}},
      {"other static function", [](Listener&, Listener&, HubToken) { g_hub.Remove<&OtherStatic>(); },
       {"a 1", "static 1", "lambda 1"}},
      {"unknown token", [](Listener&, Listener&, HubToken t) { g_hub.Remove(t + 1000); }, {"a 1", "static 1", "lambda 1"}},
      {"token 0", [](Listener&, Listener&, HubToken) { g_hub.Remove(HubToken{0}); }, {"a 1", "static 1", "lambda 1"}},
      {"the member", [](Listener& a, Listener&, HubToken) { g_hub.Remove<&Listener::OnValue>(&a); },
       {"static 1", "lambda 1"}},
      {"the static", [](Listener&, Listener&, HubToken) { g_hub.Remove<&StaticHandler>(); }, {"a 1", "lambda 1"}},
      {"the token, twice", [](Listener&, Listener&, HubToken t) {
         // The second call finds the token gone and must leave the other two handlers alone.
         g_hub.Remove(t);
         g_hub.Remove(t);
       },
       {"a 1", "static 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_seen.clear();
    g_hub.Add<&Listener::OnValue>(&a);
    g_hub.Add<&StaticHandler>();
    const HubToken t = g_hub.Add([](int v) { g_seen.push_back("lambda " + std::to_string(v)); });
    c.remove(a, b, t);
    g_hub.Raise(1);
    EXPECT_EQ(g_seen, c.left);
    // Takes out whatever the case left, so the next case starts from an empty hub. Removing what
    // is already gone does nothing.
    g_hub.Remove<&Listener::OnValue>(&a);
    g_hub.Remove<&StaticHandler>();
    g_hub.Remove(t);
  }
}

TEST_F(HubEventTest, EnablingTwiceNeverDoublesAHandler) {
  a.Enable();
  a.Enable();
  b.Enable();
  g_hub.Raise(3);
  EXPECT_EQ(g_seen, (Seen{"a 3", "b 3"}));
  a.Disable();
  b.Disable();
  a.Disable();  // not subscribed any more: nothing happens
}

TEST_F(HubEventTest, AMethodOfABaseClassIsTheSameHandlerThroughEitherPointer) {
  Derived d;
  d.tag = "derived";
  // Added through a Derived pointer and removed through a Base pointer. The two may hold different
  // addresses, so the owner has to be compared as a Base for the Remove to match.
  g_hub.Add<&Base::OnValue>(&d);
  g_hub.Raise(4);
  g_hub.Remove<&Base::OnValue>(static_cast<Base*>(&d));
  g_hub.Raise(5);
  EXPECT_EQ(g_seen, (Seen{"derived 4"}));
}

TEST_F(HubEventTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
  // The lambda captures both by reference, because the token in self is known only after Add has
  // returned. Zero stands for no handler.
  HubToken self = 0, added = 0;
  self = g_hub.Add([&](int v) {
    g_seen.push_back("self " + std::to_string(v));
    g_hub.Remove(self);                   // still called in this raise, not in the next
    g_hub.Remove<&Listener::OnValue>(&b);  // the same for a handler later in the list
    if (!added) added = g_hub.Add([](int w) { g_seen.push_back("added " + std::to_string(w)); });
  });
  // Comes after the removing handler in the list, so in the first raise it is removed before its
  // turn and still runs.
  g_hub.Add<&Listener::OnValue>(&b);
  g_hub.Raise(1);
  EXPECT_EQ(g_seen, (Seen{"self 1", "b 1"}));
  g_seen.clear();
  g_hub.Raise(2);
  // By now the list holds only the handler added during the first raise.
  EXPECT_EQ(g_seen, (Seen{"added 2"}));
  g_hub.Remove(added);
}

TEST_F(HubEventTest, AFailingHandlerIsLoggedAndTheLaterHandlersStillRun) {
  engine::test::TestWorld world;
  engine::LogCapture& log = world.log();
  const HubToken failing = g_hub.Add([](int v) {
    // Throws for 1 only, so the second raise can show that a failure does not end the
    // subscription.
    if (v == 1) throw std::runtime_error("listener broke");
    g_seen.push_back("failing recovered");
  });
  // An int has no what(), so this takes the path for exceptions that do not derive from
  // std::exception.
  const HubToken odd = g_hub.Add([](int) { throw 42; });
  g_hub.Add<&Listener::OnValue>(&a);
  g_hub.Raise(1);
  EXPECT_EQ(g_seen, (Seen{"a 1"}));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "Exception: listener broke (in a handler of Test.Hub)"));
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "unknown exception"));
  g_seen.clear();
  g_hub.Remove(odd);
  g_hub.Raise(2);
  EXPECT_EQ(g_seen, (Seen{"failing recovered", "a 2"}));
  g_hub.Remove(failing);
  g_hub.Remove<&Listener::OnValue>(&a);
}

TEST_F(HubEventTest, AHandlerOfADestroyedEngineObjectIsNeverCalled) {
  engine::test::TestWorld world;
  auto* first = world.Add<Watcher>("first");
  auto* second = world.Add<Watcher>("second");
  g_hub.Add<&Watcher::OnValue>(first);
  g_hub.Add<&Watcher::OnValue>(second);
  // The second argument ties the lambda to an owner, so it falls silent with first although it
  // never uses it.
  const HubToken tied = g_hub.Add([](int v) { g_seen.push_back("tied " + std::to_string(v)); }, first);
  engine::Object::DestroyImmediate(first->gameObject());
  g_hub.Raise(1);
  EXPECT_EQ(g_seen, (Seen{"second 1"}));
  EXPECT_EQ(g_hub.HandlerCount(), 1u);  // the destroyed owner's entries are dropped by the raise
  // A new object that may reuse the old one's memory is a different owner.
  auto* third = world.Add<Watcher>("third");
  // Must not match the entry of second, nor bring back one of first.
  g_hub.Remove<&Watcher::OnValue>(third);
  EXPECT_EQ(g_hub.HandlerCount(), 1u);
  // The raise already dropped this entry, so the token is stale and the call does nothing.
  g_hub.Remove(tied);
  g_hub.Remove<&Watcher::OnValue>(second);
}

TEST_F(HubEventTest, ASubscriptionRemovesItsHandlerWhenItGoes) {
  {
    // Declared outside the inner block so that the handler moved into it outlives sub.
    HubSubscription outer;
    {
      HubSubscription sub = g_plain.Subscribe([] { g_seen.push_back("sub"); });
      EXPECT_TRUE(sub.active());
      outer = std::move(sub);
      // sub is empty after the move, so its end must not remove the handler that outer now holds.
      EXPECT_FALSE(sub.active());
    }
    g_plain.Raise();
    EXPECT_EQ(g_seen, (Seen{"sub"}));
    HubSubscription replaced = g_plain.Subscribe([] { g_seen.push_back("replaced"); });
    replaced = g_plain.Subscribe([] { g_seen.push_back("replacement"); });  // the old one is removed
    g_plain.Raise();
    // The first "sub" is from the earlier raise. The second raise adds "sub" and "replacement",
    // and "replaced" never ran.
    EXPECT_EQ(g_seen, (Seen{"sub", "sub", "replacement"}));
    replaced.Dispose();
    // A second Dispose has nothing left to remove.
    replaced.Dispose();
  }
  EXPECT_FALSE(g_plain.HasHandlers());
  // An empty handler is not stored: the subscription is inactive and the token is 0.
  EXPECT_FALSE(g_plain.Subscribe(nullptr).active());
  EXPECT_EQ(g_plain.Add(nullptr), HubToken{0});
}
