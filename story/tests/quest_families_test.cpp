// The quest families and the hook classes: what each hears, how it compares, when it shows,
// completes or fails; the registry's rows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "engine/testing/TestWorld.h"
#include "story/QuestClassRegistry.h"
#include "story/QuestFamilies.h"
#include "story/QuestHooks.h"
#include "story/tests/quest_test_support.h"

namespace game {
namespace {

using quest_test::Fields;
using quest_test::MakeDefinition;
using quest_test::StateTrace;

// The table tests list what a quest hears as data: a Fact names a channel and a value, Raise turns
// it into the matching event call, and the quest answers through the callback it got at Init. A
// new channel needs a value here and a case in Raise.
enum class Ch { Decoded, Countable, Interacted, Item, Dialog, Shot, Tally, Registered, Saved, Lost };
struct Fact {
  Ch channel;
  // Dialog and Shot carry no number, so Raise leaves the value unused for them.
  int value = 0;
};

// Handlers run inside the call, so a test can compare the trace straight after raising, without
// advancing the world.
void Raise(const Fact& f) {
  switch (f.channel) {
    case Ch::Decoded: GameplayEventHub::MessageDecoded.Raise(f.value); break;
    case Ch::Countable: GameplayEventHub::CountableReported.Raise(f.value); break;
    case Ch::Interacted: GameplayEventHub::ObjectInteracted.Raise(f.value); break;
    case Ch::Item: GameplayEventHub::ItemCollected.Raise(f.value); break;
    case Ch::Dialog: GameplayEventHub::DialogClosed.Raise(); break;
    case Ch::Shot: GameplayEventHub::WeaponShotFired.Raise(); break;
    // Only the middle argument varies. It is the number that DeathReportCount holds against its
    // own: with argument "3", a tally of 2 changes nothing and 3 completes.
    case Ch::Tally: GameEvents::MonsterTallyReported.Raise(1, f.value, 0); break;
    case Ch::Registered: GameplayEventHub::GroupMemberRegistered.Raise(f.value); break;
    case Ch::Saved: GameplayEventHub::GroupMemberSaved.Raise(f.value); break;
    case Ch::Lost: GameplayEventHub::GroupMemberLost.Raise(f.value); break;
  }
}

// gtest builds a new fixture for each test, but the event channels are static and outlive it. A
// quest left subscribed would go on hearing events raised by later cases and tests.
class QuestFamiliesTest : public ::testing::Test {
 protected:
  // The body runs after world_ and services_ are constructed, and once for each test in the
  // process.
  QuestFamiliesTest() { RegisterCoreTypes(); }

  // Declared before services_, so the world is built first and destroyed last.
  engine::test::TestWorld world_;
  quest_test::QuestServices services_;
};

// Fills the single target and the hook, and leaves both counting fields at 0. Families that read
// their target from the definition's arguments, such as ItemTarget, use it with target 0.
QuestClassEntry Row(QuestFamily family, int target = 0, QuestHook hook = QuestHook::None) {
  return QuestClassEntry{"test", family, target, 0, 0, hook, 0};
}
// The numbers go into the fourth and fifth fields, required count and then target id. The third,
// which Row uses for its target, stays 0.
QuestClassEntry Counting(int requiredCount, int targetId) {
  return QuestClassEntry{"test", QuestFamily::HubCount, 0, requiredCount, targetId, QuestHook::None, 0};
}

// Runs each row through the same steps: create by registry, Init, raise the facts, compare the
// trace, dispose, then raise the facts again to prove that the quest has gone deaf.
TEST_F(QuestFamiliesTest, EachFamilyRaisesItsStatesFromItsChannels) {
  using F = QuestFamily;
  using H = QuestHook;
  struct Case {
    const char* name;
    QuestClassEntry row;
    std::vector<std::string> arguments;
    // What a hidden start does depends on the family. InteractionTarget still raises 0 at Init,
    // InteractionValue raises nothing, and the hooked families raise 3.
    bool hidden;
    std::vector<Fact> facts;
    // Digits are the states raised, and a bar is written before each fact. In "0||1|" Init raised
    // 0, the first fact changed nothing, the second raised 1 and the third changed nothing. An
    // empty stretch is therefore an assertion too.
    const char* trace;
  };
  // Near misses come before hits, so a quest that reacts to any value fails its row. With count 2
  // of id 4, hearing 4, 1, 4 counts 1, stays at 1, then reaches 2, giving "0|||1". A reveal hook
  // raises 0 again for each matching value, hence "3||0|0" for 1, 3, 3.
  const Case cases[] = {
      {"decoded target 3: the first 3 completes, the second is ignored", Row(F::HubTarget, 3), {}, false,
       {{Ch::Decoded, 1}, {Ch::Decoded, 3}, {Ch::Decoded, 3}}, "0||1|"},
      {"decoded target 0 ignores interactions", Row(F::HubTarget, 0), {}, false, {{Ch::Interacted, 0}}, "0|"},
      {"interaction target 3, shown at Init even when hidden at start", Row(F::InteractionTarget, 3), {}, true, {{Ch::Interacted, 2}, {Ch::Interacted, 3}}, "0||1"},
      {"interaction target B 6", Row(F::InteractionTargetB, 6), {}, false, {{Ch::Decoded, 6}, {Ch::Interacted, 6}}, "0||1"},
      {"step value: counter 3", Row(F::StepValue), {}, false, {{Ch::Countable, 2}, {Ch::Countable, 3}}, "0||1"},
      {"interaction value: 2", Row(F::InteractionValue), {}, false, {{Ch::Interacted, 3}, {Ch::Interacted, 2}}, "0||1"},
      {"interaction value hidden at start raises nothing at Init", Row(F::InteractionValue), {}, true,
       {{Ch::Interacted, 2}}, "|1"},
      {"interaction value B: 4", Row(F::InteractionValueB), {}, false, {{Ch::Interacted, 2}, {Ch::Interacted, 4}}, "0||1"},
      {"count 2 of id 4 hearing 4, 1, 4 completes at the third", Counting(2, 4), {}, false,
       {{Ch::Countable, 4}, {Ch::Countable, 1}, {Ch::Countable, 4}}, "0|||1"},
      {"count 0 completes at the first report of any id", Counting(0, 4), {}, false, {{Ch::Countable, 9}}, "0|1"},
      {"count below 0 the same", Counting(-2, 4), {}, false, {{Ch::Countable, 1}}, "0|1"},
      {"item by member name", Row(F::ItemTarget), {"Key"}, false, {{Ch::Item, 4}, {Ch::Item, 5}, {Ch::Item, 5}}, "0||1|"},
      {"item by number", Row(F::ItemTarget), {" 7 "}, false, {{Ch::Item, 7}}, "0|1"},
      {"item name with the wrong case names no item", Row(F::ItemTarget), {"key"}, false, {{Ch::Item, 5}}, "0|"},
      {"item without argument names no item", Row(F::ItemTarget), {}, false, {{Ch::Item, 5}}, "0|"},
      {"item hidden at start is shown only by its first change", Row(F::ItemTarget), {"Key"}, true,
       {{Ch::Item, 5}}, "|1"},
      {"item twice", Row(F::ItemTwice), {"Shovel"}, false, {{Ch::Item, 7}, {Ch::Item, 5}, {Ch::Item, 7}}, "0|||1"},
      {"item reveal: item 3 shows, counter 5 completes", Row(F::ItemRevealStep), {}, true,
       {{Ch::Item, 5}, {Ch::Item, 3}, {Ch::Countable, 4}, {Ch::Countable, 5}}, "||0||1"},
      {"interaction value shown by the key", Row(F::InteractionValueItemReveal), {}, true,
       {{Ch::Item, 4}, {Ch::Item, 5}, {Ch::Interacted, 2}}, "||0|1"},
      {"hooked decoded target hidden at start", Row(F::HookedHubTarget, 1), {}, true, {{Ch::Decoded, 1}}, "3|1"},
      {"hooked interaction target", Row(F::HookedInteractionTarget, 6), {}, false,
       {{Ch::Interacted, 1}, {Ch::Interacted, 6}}, "0||1"},
      {"reveal on 3: shown by each 3, never completed by its channel", Row(F::HookedHubTarget, 3, H::RevealOnThree), {},
       true, {{Ch::Decoded, 1}, {Ch::Decoded, 3}, {Ch::Decoded, 3}}, "3||0|0"},
      {"reveal on any: any value shows it", Row(F::HookedInteractionTarget, 8, H::RevealOnAny), {}, true,
       {{Ch::Interacted, 1}}, "3|0"},
      {"second 3 completes", Row(F::HookedHubTarget, 3, H::SecondThree), {}, false,
       {{Ch::Decoded, 3}, {Ch::Decoded, 1}, {Ch::Decoded, 3}}, "0|||1"},
      {"two flags, counter first", Row(F::TwoFlagReveal), {}, false,
       {{Ch::Countable, 3}, {Ch::Decoded, 3}, {Ch::Shot}}, "||0|1"},
      {"two flags, decoded first: shown at the counter", Row(F::TwoFlagReveal), {}, false,
       {{Ch::Decoded, 3}, {Ch::Countable, 1}, {Ch::Countable, 3}}, "|||0"},
      {"two flags: a shot completes it unseen", Row(F::TwoFlagReveal), {}, false, {{Ch::Shot}}, "|1"},
      {"tally of at least the argument", Row(F::DeathReportCount), {"3"}, false,
       {{Ch::Tally, 2}, {Ch::Tally, 3}, {Ch::Tally, 5}}, "0||1|"},
      {"tally without argument: any tally", Row(F::DeathReportCount), {}, false, {{Ch::Tally, 0}}, "0|1"},
      {"dialog delay 0 completes at once", Row(F::DialogDelay), {"0"}, false, {{Ch::Dialog}}, "0|1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateTrace trace;
    // Creating from the row, not from a concrete class, also checks that the registry hands the
    // target, counts and hook on to the quest it builds.
    std::unique_ptr<IQuest> quest = QuestClassRegistry::Create(c.row);
    // An ASSERT leaves the whole test function, so the remaining rows do not run after a null
    // quest; going on would dereference it.
    ASSERT_NE(quest, nullptr);
    // A state raised during Init lands before the first bar. The trace is declared ahead of the
    // quest, so it is still alive for as long as the quest can call back.
    quest->Init(*MakeDefinition(Fields().key("k").args(c.arguments).hidden(c.hidden)), trace.Callback());
    for (const Fact& f : c.facts) {
      // The bar has to come before the raise, or the change would be credited to the previous
      // fact.
      trace.NextEvent();
      Raise(f);
    }
    EXPECT_EQ(trace.text, c.trace);
    quest->Dispose();
    // Disposed: no channel reaches it any more.
    const std::string before = trace.text;
    // The same facts are used because these are the ones the quest is known to listen for. No bar
    // is added this time, so the text must match the copy exactly.
    for (const Fact& f : c.facts) Raise(f);
    EXPECT_EQ(trace.text, before);
  }
}

// The argument is the number of members needed. The quest shows once that many are known,
// completes once that many are saved, and fails when too few can still be saved.
TEST_F(QuestFamiliesTest, AGroupQuestShowsWhenAllAreKnownAndEndsOnTheirOutcome) {
  // Z is never registered in any case, so its events come from an identity the group does not
  // know.
  constexpr int A = 11, B = 12, Z = 99;
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<Fact> facts;
    const char* trace;
  };
  // With 2 needed and A lost, only B can still be saved, and 1 is below 2, so the state becomes 2.
  // A missing or unreadable count is 0, which zero saved members already satisfy, so any saved
  // event completes the quest. With 1 needed, saving unknown Z runs the test but adds nothing, and
  // only A completes it.
  const Case cases[] = {
      {"registering A then B shows it at B", {"2"}, {{Ch::Registered, A}, {Ch::Registered, B}}, "||0"},
      {"a member registered twice counts once", {"2"}, {{Ch::Registered, A}, {Ch::Registered, A}, {Ch::Registered, B}},
       "|||0"},
      {"done A then done B completes it", {"2"},
       {{Ch::Registered, A}, {Ch::Registered, B}, {Ch::Saved, A}, {Ch::Saved, B}}, "||0||1"},
      {"lost A leaves one possible of 2: failed, and later losses change nothing", {"2"},
       {{Ch::Registered, A}, {Ch::Registered, B}, {Ch::Lost, A}, {Ch::Lost, B}}, "||0|2|"},
      {"a done event of an unknown identity still runs the completion test", {"1"},
       {{Ch::Registered, A}, {Ch::Saved, Z}, {Ch::Saved, A}}, "|0||1"},
      {"without a count the first done event completes it", {}, {{Ch::Saved, Z}}, "|1"},
      {"a count that does not parse is 0", {"two"}, {{Ch::Saved, Z}}, "|1"},
      {"a loss before anyone is known fails a group of 1", {"1"}, {{Ch::Lost, Z}}, "|2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateTrace trace;
    GroupOutcomeQuest quest;
    quest.Init(*MakeDefinition(Fields().args(c.arguments)), trace.Callback());
    for (const Fact& f : c.facts) {
      trace.NextEvent();
      Raise(f);
    }
    EXPECT_EQ(trace.text, c.trace);
    quest.Dispose();
  }
}

TEST_F(QuestFamiliesTest, AGroupQuestKeepsEachMembersStatus) {
  GroupOutcomeQuest quest;
  // No callback is passed, since this test reads the members' statuses and not the state changes.
  quest.Init(*MakeDefinition(Fields().args({"3"})), nullptr);
  EXPECT_EQ(quest.requiredCount(), 3);
  GameplayEventHub::GroupMemberRegistered.Raise(1);
  GameplayEventHub::GroupMemberRegistered.Raise(2);
  GameplayEventHub::GroupMemberSaved.Raise(1);
  GameplayEventHub::GroupMemberLost.Raise(2);
  EXPECT_EQ(quest.StatusOf(1), GroupOutcomeQuest::kDone);
  EXPECT_EQ(quest.StatusOf(2), GroupOutcomeQuest::kLost);
  // An identity that never registered has no status at all, which differs from being known and not
  // yet decided.
  EXPECT_EQ(quest.StatusOf(3), std::nullopt);
  quest.Dispose();
}

// The wait starts when the dialog closes, not at Init, and its length is read from the first
// argument.
TEST_F(QuestFamiliesTest, DialogDelaysCompleteAfterTheirSecondsOnTheFirstWaitToEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    float waitBefore;  // seconds the quest must still be open
    float waitAfter;   // seconds more until it is completed
  };
  // For "2" the clock is read at 1.9 seconds, still open, and at 2.1, completed. The margins on
  // both sides keep the check clear of frame rounding.
  const Case cases[] = {
      {"2 seconds", {"2"}, 1.9f, 0.2f},
      {"a missing argument is 0: at once", {}, 0.f, 0.f},
      {"below 0 is 0", {"-3"}, 0.f, 0.f},
      {"not a number is 0", {"soon"}, 0.f, 0.f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StateTrace trace;
    DialogDelayQuest quest;
    quest.Init(*MakeDefinition(Fields().args(c.arguments)), trace.Callback());
    GameplayEventHub::DialogClosed.Raise();
    // The zero delays skip the clock entirely, so their completion must already have happened
    // inside the DialogClosed call.
    if (c.waitBefore > 0) {
      world_.Seconds(c.waitBefore);
      EXPECT_EQ(trace.text, "0");
      world_.Seconds(c.waitAfter);
    }
    EXPECT_EQ(trace.text, "01");
    quest.Dispose();
  }
  // Two closes, two waits: the first to end completes the quest, the second finds it completed.
  services_.cues.calls.clear();
  StateTrace trace;
  DialogDelayQuest quest;
  quest.Init(*MakeDefinition(Fields().args({"1"})), trace.Callback());
  GameplayEventHub::DialogClosed.Raise();
  world_.Seconds(0.5f);
  GameplayEventHub::DialogClosed.Raise();
  // Half a second into a one-second wait, the first is still running, so a second close adds a
  // wait and does not replace or restart the first.
  EXPECT_EQ(quest.pendingWaits(), 2);
  // Counted from the first close, the waits end at about 1 and 1.5 seconds, and this runs to 2.5,
  // past both.
  world_.Seconds(2.f);
  EXPECT_EQ(trace.text, "01");
  // The trace alone would not show a repeated sound. The cue list was cleared after the cases
  // above, so one entry means one completion.
  EXPECT_EQ(services_.cues.calls, (std::vector<std::string>{"completed"}));
  quest.Dispose();
}

TEST_F(QuestFamiliesTest, ADialogDelayEndsWithItsQuest) {
  StateTrace trace;
  // Held on the heap so that the quest's memory can really be released while its wait is still
  // due.
  auto quest = std::make_unique<DialogDelayQuest>();
  quest->Init(*MakeDefinition(Fields().args({"2"})), trace.Callback());
  GameplayEventHub::DialogClosed.Raise();
  quest->Dispose();
  quest.reset();  // the wait must not reach freed memory
  // Runs past the 2 seconds the abandoned wait had left. The close after it checks that the
  // channel no longer reaches the quest either.
  world_.Seconds(3.f);
  GameplayEventHub::DialogClosed.Raise();
  world_.Seconds(3.f);
  EXPECT_EQ(trace.text, "0");
  EXPECT_EQ(world_.log().Count(engine::LogType::Error), 0);
}

TEST_F(QuestFamiliesTest, ACountingQuestWithItsMessageSaysItOnceAtCompletion) {
  StateTrace trace;
  HubCountMessageQuest quest(46);
  // The count and the id are set before Init here, since this quest is built directly and has no
  // registry row to take them from.
  quest.SetRequiredCount(2);
  quest.SetTargetId(4);
  quest.Init(*MakeDefinition(), trace.Callback());
  // The second 4 reaches the count. The third arrives after completion and must repeat neither the
  // state nor the message.
  for (int id : {4, 4, 4}) GameplayEventHub::CountableReported.Raise(id);
  EXPECT_EQ(trace.text, "01");
  EXPECT_EQ(services_.messages.said, (std::vector<int>{46}));
  quest.Dispose();
}

// Both variants get the same events, so the constructor flag is the only cause of the different
// traces.
TEST_F(QuestFamiliesTest, TheStrictItemQuestIgnoresItsItemWhileFailed) {
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "plain");
    StateTrace trace;
    ItemTargetQuest quest(strict);
    quest.Init(*MakeDefinition(Fields().args({"Hammer"})), trace.Callback());
    // Init turned the argument "Hammer" into item number 8, which is the value raised below.
    EXPECT_EQ(quest.target(), 8);
    quest.SetState(QuestState::Failed);
    GameplayEventHub::ItemCollected.Raise(8);
    // The plain quest goes from failed to completed, "021"; the strict one stays at "02".
    EXPECT_EQ(trace.text, strict ? "02" : "021");
    quest.Dispose();
  }
}

TEST_F(QuestFamiliesTest, ANamedQuestTakesItsNameIntoItsOwnArgumentsOnly) {
  QuestDefinition* definition = MakeDefinition(Fields().key("quest_find").args({"nobody"}));
  StateTrace trace;
  NamedTargetQuest quest;
  quest.Init(*definition, trace.Callback());
  EXPECT_EQ(trace.text, "");  // nothing at Init
  quest.ReportName("Ada");    // no name yet
  EXPECT_EQ(trace.text, "");
  ASSERT_TRUE(quest.AssignName("Ada"));
  // Assigning the name is also what shows the quest, and the event that reports it already carries
  // the new argument.
  EXPECT_EQ(trace.last._arguments, (std::vector<std::string>{"Ada"}));
  EXPECT_EQ(definition->Arguments, (std::vector<std::string>{"nobody"}));  // the asset keeps its argument
  quest.ReportName("Bob");
  quest.ReportName("Ada");
  // The 0 came from AssignName and the 1 from "Ada"; "Bob" did not match and left no mark.
  EXPECT_EQ(trace.text, "01");
  quest.Dispose();

  // A quest made later from the same definition starts from the asset's argument.
  NamedTargetQuest next;
  // This quest writes to the same trace as the one before, so only the last event is checked
  // below.
  next.Init(*definition, trace.Callback());
  EXPECT_EQ(next.arguments(), (std::vector<std::string>{"nobody"}));
  next.Fail();
  EXPECT_EQ(trace.last.State, 2);
  next.Dispose();

  NamedTargetQuest bare;
  StateTrace bareTrace;
  bare.Init(*MakeDefinition(), bareTrace.Callback());
  // Without an argument in the definition there is no slot for a name to replace, so the
  // assignment is refused and the quest stays unshown.
  EXPECT_FALSE(bare.AssignName("Ada"));
  EXPECT_EQ(bareTrace.text, "");
  EXPECT_FALSE(bare.name().has_value());
}

TEST_F(QuestFamiliesTest, ANamedQuestForwardsItsFirstValueOnlyUntilCompleted) {
  // Records what reaches the three overridable methods, so the test sees exactly which forwarded
  // values get through.
  struct Probe : NamedTargetQuest {
    std::vector<std::string> heard;
    void OnFirstValue(int v) override { heard.push_back("first " + std::to_string(v)); }
    void OnSecondValue(int v) override { heard.push_back("second " + std::to_string(v)); }
    void OnThirdValue(int v) override { heard.push_back("third " + std::to_string(v)); }
  };
  Probe quest;
  quest.Init(*MakeDefinition(Fields().args({"x"})), nullptr);
  // Forwarding works before a name is assigned; only completion stops it.
  quest.ForwardFirst(1);
  quest.AssignName("x");
  quest.ReportName("x");
  // Dropped, because reporting "x" has just completed the quest. The second and third values have
  // no such gate and still arrive.
  quest.ForwardFirst(2);
  quest.ForwardSecond(3);
  quest.ForwardThird(4);
  EXPECT_EQ(quest.heard, (std::vector<std::string>{"first 1", "second 3", "third 4"}));
}

TEST_F(QuestFamiliesTest, AQuestHearsItsChannelsAfterCompletionWithoutChanging) {
  StateTrace trace;
  HubTargetQuest quest;
  quest.SetTarget(3);
  quest.Init(*MakeDefinition(), trace.Callback());
  // The channel is shared by the whole process, so exactly one handler also shows that no earlier
  // quest is still subscribed.
  EXPECT_EQ(GameplayEventHub::MessageDecoded.HandlerCount(), 1u);
  GameplayEventHub::MessageDecoded.Raise(3);
  // Completion does not unsubscribe; only Dispose brings the count back to 0. The quest itself has
  // to ignore the second 3.
  EXPECT_EQ(GameplayEventHub::MessageDecoded.HandlerCount(), 1u);
  GameplayEventHub::MessageDecoded.Raise(3);
  EXPECT_EQ(trace.text, "01");
  quest.Dispose();
  EXPECT_EQ(GameplayEventHub::MessageDecoded.HandlerCount(), 0u);
}

TEST_F(QuestFamiliesTest, ArgumentsReadAsWholeNumbersAndItemKinds) {
  struct Case {
    const char* text;
    std::optional<int> whole;
    std::optional<int> item;
  };
  // A whole number is taken as the item value unchanged, even -4; other text must match a member
  // name, case included. "4x" and "2.5" are refused outright and not cut to their leading digits,
  // and a number too large for int gives no value.
  const Case cases[] = {
      {"3", 3, 3},       {" -4 ", -4, -4},  {"+2", 2, 2},          {"", std::nullopt, std::nullopt},
      {"2.5", std::nullopt, std::nullopt}, {"+-1", std::nullopt, std::nullopt}, {"Key", std::nullopt, 5},
      {"Hammer", std::nullopt, 8},         {"hammer", std::nullopt, std::nullopt},
      {"99999999999", std::nullopt, std::nullopt}, {"4x", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(quest_arguments::WholeNumber(c.text), c.whole);
    EXPECT_EQ(quest_arguments::ItemKindValue(c.text), c.item);
  }
}

TEST_F(QuestFamiliesTest, EveryRegistryRowMakesAQuestUnderItsOwnFullName) {
  std::set<std::string_view> names;
  for (const QuestClassEntry& e : QuestClassRegistry::Entries()) {
    SCOPED_TRACE(std::string(e.name));
    EXPECT_TRUE(names.insert(e.name).second) << "named twice";
    // rfind with position 0 can match only at the very start, so this is a prefix test: each name
    // must begin with the class prefix followed by ".Level".
    EXPECT_EQ(e.name.rfind(std::string(QuestDefinition::kClassPrefix) + ".Level", 0), 0u);
    // The quest is dropped at once without Init; the check is only that the name leads to
    // something that can be built.
    EXPECT_NE(QuestClassRegistry::Create(e.name), nullptr);
  }
  EXPECT_EQ(QuestClassRegistry::Create("Quillstone.Quests.Level1.Nothing"), nullptr);
  EXPECT_TRUE(world_.log().Contains(engine::LogType::Error, "no quest class 'Quillstone.Quests.Level1.Nothing'"));
  // A hook its family does not take is refused.
  EXPECT_EQ(QuestClassRegistry::Create(Row(QuestFamily::HubTarget, 0, QuestHook::RevealOnThree)), nullptr);
  // This family takes RevealOnThree in the table above, so the refusal depends on the pair of
  // family and hook, not on the hook alone.
  EXPECT_EQ(QuestClassRegistry::Create(Row(QuestFamily::HookedHubTarget, 0, QuestHook::CompletionMessage)), nullptr);
}

}  // namespace
}  // namespace game
