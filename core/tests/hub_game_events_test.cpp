// The two static hubs: every event's payload, and the waiting raise of ModalScreenChanged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"

using namespace game;

namespace {

// Checks the events of two static hubs, first their payload types at compile time, then their
// delivery at run time. RoundTrip adds a handler to an event, raises it, removes the handler and
// returns the received payload as text, which a table compares with the expected text. Text and
// Join turn the payload into that text. The last tests cover a raise of ModalScreenChanged that is
// held back until a handler exists, so there the order of raising, listening and passing time
// matters. The events are shared by the whole program, so a test has to remove its handlers again.
template <class E, class... Payload>
constexpr bool kCarries = std::is_same_v<E, HubEvent<Payload...>>;

// The payload of every event, in event-number order.
static_assert(kCarries<decltype(GameEvents::LevelCompleted)>);
// The comparison is exact: a string passed by value instead of by const reference would stop the
// build here.
static_assert(kCarries<decltype(GameEvents::LevelFailed), const std::string&>);
static_assert(kCarries<decltype(GameEvents::CharacterDied)>);
static_assert(kCarries<decltype(GameEvents::CharacterDeathReported)>);
static_assert(kCarries<decltype(GameEvents::DeactivateMonsterSpawners)>);
static_assert(kCarries<decltype(GameEvents::PlayerLevelledUp)>);
static_assert(kCarries<decltype(GameEvents::MonstersCleared)>);
// Three equal types say nothing about their order. The table therefore raises this event with
// three different numbers and expects "4,7,2".
static_assert(kCarries<decltype(GameEvents::MonsterTallyReported), int, int, int>);
static_assert(kCarries<decltype(GameEvents::TeamSizeChanged), int>);
static_assert(kCarries<decltype(GameEvents::NavigationChanged)>);
static_assert(kCarries<decltype(GameEvents::CameraFocusChanged), bool>);
static_assert(kCarries<decltype(GameEvents::DialogFinished)>);
// Naming a reference to the type is enough for this check, so the full definition of
// UpgradeDefinition is not needed.
static_assert(kCarries<decltype(GameEvents::UpgradePurchased), const UpgradeDefinition&>);
static_assert(kCarries<decltype(GameEvents::InventoryChanged)>);
static_assert(kCarries<decltype(GameEvents::InventoryItemChanged), int, int>);
static_assert(kCarries<decltype(GameEvents::InventoryToggleRequested)>);
static_assert(kCarries<decltype(GameEvents::SubMenuArmed)>);
static_assert(kCarries<decltype(GameEvents::SubMenuConfirmed)>);
static_assert(kCarries<decltype(GameEvents::ModalScreenChanged), bool>);
static_assert(kCarries<decltype(GameEvents::FeedbackCue), int>);
static_assert(kCarries<decltype(GameEvents::InputDeviceChanged), int>);
static_assert(kCarries<decltype(GameEvents::DialogTagValue), int>);
static_assert(kCarries<decltype(GameEvents::PlayerTargetAcquired), engine::GameObject*>);
static_assert(kCarries<decltype(GameEvents::SoundSettingChanged), bool>);
static_assert(kCarries<decltype(GameEvents::ToggleSettingChanged), bool>);
static_assert(kCarries<decltype(GameEvents::WeaponSequenceStarted)>);

static_assert(kCarries<decltype(GameplayEventHub::MessageDecoded), int>);
static_assert(kCarries<decltype(GameplayEventHub::RequiredQuestsState), int>);
// The table raises the three group member events with plain ints and prints them through Text, so
// this type has to accept an int and pick one Text overload without ambiguity.
static_assert(kCarries<decltype(GameplayEventHub::GroupMemberLost), GroupMemberIdentity>);
static_assert(kCarries<decltype(GameplayEventHub::GroupMemberRegistered), GroupMemberIdentity>);
static_assert(kCarries<decltype(GameplayEventHub::GroupMemberSaved), GroupMemberIdentity>);
static_assert(kCarries<decltype(GameplayEventHub::CountableReported), int>);
static_assert(kCarries<decltype(GameplayEventHub::ObjectInteracted), int>);
static_assert(kCarries<decltype(GameplayEventHub::ItemCollected), int>);
static_assert(kCarries<decltype(GameplayEventHub::DialogClosed)>);
static_assert(kCarries<decltype(GameplayEventHub::Channel09), int>);
static_assert(kCarries<decltype(GameplayEventHub::WeaponShotFired)>);

std::string Text(int v) { return std::to_string(v); }
// Without this overload a bool would be promoted to int and print as 1 or 0.
std::string Text(bool v) { return v ? "true" : "false"; }
// The quotes keep an empty string visible, as ''. Pass a std::string here: a bare literal would
// convert to bool and choose the overload above.
std::string Text(const std::string& v) { return "'" + v + "'"; }
// Without this overload a pointer would convert to bool and print "true" for whatever object it
// names.
std::string Text(engine::GameObject* go) { return go ? go->name() : "null"; }

// Joins the texts with commas: 4, 7, 2 grows as "4", "4,7", "4,7,2". The comma is left out while
// the result is still empty. Without arguments the fold does nothing and the result is "-".
template <class... Args>
std::string Join(const Args&... a) {
  std::string out;
  ((out += (out.empty() ? "" : ",") + Text(a)), ...);
  return out.empty() ? "-" : out;
}

// Raises the event with the values and returns what a handler received, as text.
template <class... Payload, class... Values>
std::string RoundTrip(HubEvent<Payload...>& event, Values&&... values) {
  // Stays as it is when the handler is not called, which differs from the "-" of an event without
  // payload.
  std::string got = "not raised";
  // The handler writes to a local variable, so it has to be removed before this function returns.
  // Reference payloads are turned into text during the raise and are not kept.
  const HubToken token = event.Add([&got](Payload... p) { got = Join(p...); });
  event.Raise(std::forward<Values>(values)...);
  event.Remove(token);
  // A handler left behind by anyone, not just this one, replaces the result and so fails the row.
  return event.HasHandlers() ? "left a handler" : got;
}

}  // namespace

TEST(GameHubs, EveryEventDeliversItsPayloadUnderItsName) {
  engine::test::TestWorld world;
  // The world must outlive the table, since one row captures this object by reference and reads
  // its name.
  engine::GameObject* target = world.Spawn("Target");
  // The raise sits in a function so that it runs in the loop, where a mismatch can be reported
  // with the name of its row.
  struct Case {
    const char* name;
    std::function<std::string()> roundTrip;
    std::string expected;
  };
  // 25 rows for GameEvents and 11 for GameplayEventHub make 36. A new event raises the expected
  // size and fails the count below until it gets its own row.
  const Case cases[] = {
      {"GameEvents.LevelCompleted", [] { return RoundTrip(GameEvents::LevelCompleted); }, "-"},
      {"GameEvents.LevelFailed", [] { return RoundTrip(GameEvents::LevelFailed, GameEvents::PlayerDiedReason()); },
       "'You died.'"},
      {"GameEvents.CharacterDied", [] { return RoundTrip(GameEvents::CharacterDied); }, "-"},
      {"GameEvents.CharacterDeathReported", [] { return RoundTrip(GameEvents::CharacterDeathReported); }, "-"},
      {"GameEvents.DeactivateMonsterSpawners", [] { return RoundTrip(GameEvents::DeactivateMonsterSpawners); }, "-"},
      {"GameEvents.PlayerLevelledUp", [] { return RoundTrip(GameEvents::PlayerLevelledUp); }, "-"},
      {"GameEvents.MonstersCleared", [] { return RoundTrip(GameEvents::MonstersCleared); }, "-"},
      {"GameEvents.MonsterTallyReported", [] { return RoundTrip(GameEvents::MonsterTallyReported, 4, 7, 2); }, "4,7,2"},
      {"GameEvents.TeamSizeChanged", [] { return RoundTrip(GameEvents::TeamSizeChanged, 3); }, "3"},
      {"GameEvents.NavigationChanged", [] { return RoundTrip(GameEvents::NavigationChanged); }, "-"},
      {"GameEvents.CameraFocusChanged", [] { return RoundTrip(GameEvents::CameraFocusChanged, true); }, "true"},
      {"GameEvents.DialogFinished", [] { return RoundTrip(GameEvents::DialogFinished); }, "-"},
      {"GameEvents.InventoryChanged", [] { return RoundTrip(GameEvents::InventoryChanged); }, "-"},
      {"GameEvents.InventoryItemChanged", [] { return RoundTrip(GameEvents::InventoryItemChanged, 1, 42); }, "1,42"},
      {"GameEvents.InventoryToggleRequested", [] { return RoundTrip(GameEvents::InventoryToggleRequested); }, "-"},
      {"GameEvents.SubMenuArmed", [] { return RoundTrip(GameEvents::SubMenuArmed); }, "-"},
      {"GameEvents.SubMenuConfirmed", [] { return RoundTrip(GameEvents::SubMenuConfirmed); }, "-"},
      {"GameEvents.ModalScreenChanged", [] { return RoundTrip(GameEvents::ModalScreenChanged, false); }, "false"},
      {"GameEvents.FeedbackCue", [] { return RoundTrip(GameEvents::FeedbackCue, 5); }, "5"},
      {"GameEvents.InputDeviceChanged", [] { return RoundTrip(GameEvents::InputDeviceChanged, 2); }, "2"},
      {"GameEvents.DialogTagValue", [] { return RoundTrip(GameEvents::DialogTagValue, -1); }, "-1"},
      {"GameEvents.PlayerTargetAcquired", [&] { return RoundTrip(GameEvents::PlayerTargetAcquired, target); }, "Target"},
      {"GameEvents.SoundSettingChanged", [] { return RoundTrip(GameEvents::SoundSettingChanged, true); }, "true"},
      {"GameEvents.ToggleSettingChanged", [] { return RoundTrip(GameEvents::ToggleSettingChanged, false); }, "false"},
      {"GameEvents.WeaponSequenceStarted", [] { return RoundTrip(GameEvents::WeaponSequenceStarted); }, "-"},
      {"GameplayEventHub.MessageDecoded", [] { return RoundTrip(GameplayEventHub::MessageDecoded, 3); }, "3"},
      {"GameplayEventHub.RequiredQuestsState", [] { return RoundTrip(GameplayEventHub::RequiredQuestsState, 0); }, "0"},
      {"GameplayEventHub.GroupMemberLost", [] { return RoundTrip(GameplayEventHub::GroupMemberLost, 11); }, "11"},
      {"GameplayEventHub.GroupMemberRegistered", [] { return RoundTrip(GameplayEventHub::GroupMemberRegistered, 12); },
       "12"},
      {"GameplayEventHub.GroupMemberSaved", [] { return RoundTrip(GameplayEventHub::GroupMemberSaved, 13); }, "13"},
      {"GameplayEventHub.CountableReported", [] { return RoundTrip(GameplayEventHub::CountableReported, 6); }, "6"},
      {"GameplayEventHub.ObjectInteracted", [] { return RoundTrip(GameplayEventHub::ObjectInteracted, 4); }, "4"},
      {"GameplayEventHub.ItemCollected", [] { return RoundTrip(GameplayEventHub::ItemCollected, 10); }, "10"},
      {"GameplayEventHub.DialogClosed", [] { return RoundTrip(GameplayEventHub::DialogClosed); }, "-"},
      {"GameplayEventHub.Channel09", [] { return RoundTrip(GameplayEventHub::Channel09, 9); }, "9"},
      {"GameplayEventHub.WeaponShotFired", [] { return RoundTrip(GameplayEventHub::WeaponShotFired); }, "-"},
  };
  // Every event but UpgradePurchased, whose record type belongs to the shop.
  EXPECT_EQ(std::size(cases), static_cast<size_t>(GameEvents::kEventCount - 1 + GameplayEventHub::kChannelCount));
  for (const Case& c : cases) EXPECT_EQ(c.roundTrip(), c.expected) << c.name;
  // The event left out of the table has its name checked here, and its payload type in the asserts
  // above.
  EXPECT_STREQ(GameEvents::UpgradePurchased.name(), "GameEvents.UpgradePurchased");
  EXPECT_STREQ(GameplayEventHub::GroupMemberSaved.name(), "GameplayEventHub.GroupMemberSaved");
}

TEST(GameHubs, TheTwoLevelFailedReasonsDiffer) {
  // A LevelFailed handler receives only the text, so equal texts would make the two causes look
  // the same.
  EXPECT_NE(GameEvents::PlayerDiedReason(), GameEvents::RequiredQuestFailedReason());
  EXPECT_FALSE(GameEvents::RequiredQuestFailedReason().empty());
}

// The handler captures the fixture, so TearDown removes it while heard still exists. Listening is
// a separate step, not part of the setup, because the tests differ in when the listener arrives.
class ModalScreenWait : public ::testing::Test {
 protected:
  void TearDown() override {
    // When Listen was not called the token is 0, and removing that does nothing.
    GameEvents::ModalScreenChanged.Remove(token);
    EXPECT_FALSE(GameEvents::ModalScreenChanged.HasHandlers());
  }
  void Listen() {
    token = GameEvents::ModalScreenChanged.Add([this](bool closed) { heard.push_back(closed); });
  }
  engine::test::TestWorld world;
  HubToken token = 0;
  std::vector<bool> heard;
};

TEST_F(ModalScreenWait, RaisesWithinTheCallWhenSomebodyListens) {
  Listen();
  GameEvents::RaiseModalScreenChangedWhenHeard(true);
  EXPECT_EQ(heard, (std::vector<bool>{true}));
  // Long enough for several looks of the waiting raise. A value delivered at once must not arrive
  // a second time.
  world.Seconds(2.f);
  EXPECT_EQ(heard, (std::vector<bool>{true}));
}

TEST_F(ModalScreenWait, HoldsTheValueBackUntilAListenerComesThenRaisesOnce) {
  // Two values wait together. The later one must not replace the earlier one, and they arrive in
  // the order of the calls.
  GameEvents::RaiseModalScreenChangedWhenHeard(false);
  GameEvents::RaiseModalScreenChangedWhenHeard(true);
  world.Seconds(3.f);  // nobody listens: it keeps waiting, with no time limit
  Listen();
  // One interval of 500 ms plus 50 ms to spare, so a look falls within this time wherever the
  // interval stood when Listen was called.
  world.Seconds(0.55f);  // the next look, at most 500 ms later
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  // Delivered values are no longer waiting, so further looks find nothing to raise.
  world.Seconds(2.f);
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
  // Waiting without a listener is a normal state and logs nothing at all.
  EXPECT_TRUE(world.log().entries().empty());
}
