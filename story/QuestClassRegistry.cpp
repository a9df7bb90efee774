/*
 * Turns a full class name into a quest object by way of a compile-time table. Find picks the row,
 * Create passes it to Build, and Build chooses the C++ class from the row's family and fills in
 * its numbers or hook. The quest comes back configured but not initialised; Init is left to the
 * caller. Rows have static storage, so a pointer from Find or a span from Entries stays valid
 * while the program runs.
 */
#include "story/QuestClassRegistry.h"

#include <array>
#include <string>

#include "engine/core/Debug.h"
#include "story/QuestHooks.h"

namespace game {

namespace {

using F = QuestFamily;
using H = QuestHook;

// Level 1: into the shaft, the key, Ward's go-ahead after the briefing, the way through the hatch, the
// decoded message.
constexpr std::array kEntries = {
    QuestClassEntry{"Quillstone.Quests.Level1.EnterTheShaft", F::InteractionValue},
    QuestClassEntry{"Quillstone.Quests.Level1.TakeTheKey", F::ItemTarget},
    QuestClassEntry{"Quillstone.Quests.Level1.HearWardOut", F::DialogDelay},
    QuestClassEntry{"Quillstone.Quests.Level1.PassTheDoor", F::InteractionTarget, 3},
    QuestClassEntry{"Quillstone.Quests.Level1.DecodeTheMessage", F::HubTarget, 1},
// The small levels: the drop into the shaft (required) and the way through the passage below it.
#define SMALL_LEVEL(n)                                                              \
  QuestClassEntry{"Quillstone.Quests.Level" #n ".EnterTheShaft", F::InteractionValue}, \
      QuestClassEntry{"Quillstone.Quests.Level" #n ".PassTheDoor", F::InteractionTarget, 3}
    SMALL_LEVEL(2), SMALL_LEVEL(3), SMALL_LEVEL(4), SMALL_LEVEL(5), SMALL_LEVEL(6), SMALL_LEVEL(7),
    SMALL_LEVEL(8), SMALL_LEVEL(9), SMALL_LEVEL(10), SMALL_LEVEL(11), SMALL_LEVEL(12), SMALL_LEVEL(13),
    SMALL_LEVEL(14), SMALL_LEVEL(15), SMALL_LEVEL(16), SMALL_LEVEL(17), SMALL_LEVEL(18), SMALL_LEVEL(19),
    SMALL_LEVEL(20), SMALL_LEVEL(21), SMALL_LEVEL(22), SMALL_LEVEL(23), SMALL_LEVEL(24), SMALL_LEVEL(25),
    SMALL_LEVEL(26), SMALL_LEVEL(27), SMALL_LEVEL(28), SMALL_LEVEL(29), SMALL_LEVEL(30), SMALL_LEVEL(31),
    SMALL_LEVEL(32), SMALL_LEVEL(33), SMALL_LEVEL(34), SMALL_LEVEL(35), SMALL_LEVEL(36), SMALL_LEVEL(37),
    SMALL_LEVEL(38),
#undef SMALL_LEVEL
// ...and on every third of them the hammer on the ledge.
#define HAMMER_LEVEL(n) QuestClassEntry{"Quillstone.Quests.Level" #n ".TakeTheHammer", F::ItemTarget}
    HAMMER_LEVEL(3), HAMMER_LEVEL(6), HAMMER_LEVEL(9), HAMMER_LEVEL(12), HAMMER_LEVEL(15), HAMMER_LEVEL(18),
    HAMMER_LEVEL(21), HAMMER_LEVEL(24), HAMMER_LEVEL(27), HAMMER_LEVEL(30), HAMMER_LEVEL(33), HAMMER_LEVEL(36),
#undef HAMMER_LEVEL
};

template <class Quest>
std::unique_ptr<IQuest> WithTarget(int target) {
  // The target is set while the concrete type is still known, since IQuest has no SetTarget. A row
  // that names none passes 0; the PassTheDoor rows pass 3.
  auto quest = std::make_unique<Quest>();
  quest->SetTarget(target);
  return quest;
}

template <class Base>
std::unique_ptr<IQuest> Hooked(const QuestClassEntry& e) {
  // Each hook is a template wrapped around Base, so the hub and the interaction family share one
  // switch. RevealOnAny takes no target, and a target in such a row has no effect.
  // CompletionMessage belongs to HubCount and ends in null here.
  switch (e.hook) {
    case H::None: return WithTarget<Base>(e.target);
    case H::RevealOnThree: return WithTarget<RevealOnThreeQuest<Base>>(e.target);
    case H::RevealOnAny: return std::make_unique<RevealOnAnyQuest<Base>>();
    case H::SecondThree: return WithTarget<SecondThreeQuest<Base>>(e.target);
    case H::CompletionMessage: break;
  }
  return nullptr;
}

// Deals first with the three families that read the hook, then with those that accept none. Null
// means that family and hook do not go together, and Create turns it into a log entry.
std::unique_ptr<IQuest> Build(const QuestClassEntry& e) {
  if (e.family == F::HookedHubTarget) return Hooked<HookedHubTargetQuest>(e);
  if (e.family == F::HookedInteractionTarget) return Hooked<HookedInteractionTargetQuest>(e);
  if (e.family == F::HubCount) {
    // Typed as HubCountQuest and not IQuest because both setters below are needed; the message
    // variant converts to it, so the two share the same count and target id steps.
    std::unique_ptr<HubCountQuest> quest;
    if (e.hook == H::CompletionMessage) quest = std::make_unique<HubCountMessageQuest>(e.message);
    else if (e.hook == H::None) quest = std::make_unique<HubCountQuest>();
    else return nullptr;
    quest->SetRequiredCount(e.requiredCount);
    quest->SetTargetId(e.targetId);
    return quest;
  }
  // Refuses a hook that would otherwise be dropped unnoticed: an ItemTarget row with RevealOnThree
  // gives null, not a plain ItemTargetQuest.
  if (e.hook != H::None) return nullptr;
  switch (e.family) {
    case F::HubTarget: return WithTarget<HubTargetQuest>(e.target);
    case F::InteractionTarget: return WithTarget<InteractionTargetQuest>(e.target);
    case F::InteractionTargetB: return WithTarget<InteractionTargetQuestB>(e.target);
    case F::ItemTarget: return std::make_unique<ItemTargetQuest>();
    // The same class as ItemTarget, told apart by the constructor flag alone.
    case F::ItemTargetStrict: return std::make_unique<ItemTargetQuest>(/*ignoreWhileFailed=*/true);
    case F::ItemTwice: return std::make_unique<ItemTwiceQuest>();
    case F::ItemRevealStep: return std::make_unique<ItemRevealStepQuest>();
    case F::DialogDelay: return std::make_unique<DialogDelayQuest>();
    case F::StepValue: return std::make_unique<StepValueQuest>();
    case F::InteractionValue: return std::make_unique<InteractionValueQuest>();
    case F::InteractionValueItemReveal: return std::make_unique<InteractionValueItemRevealQuest>();
    case F::GroupOutcome: return std::make_unique<GroupOutcomeQuest>();
    case F::TwoFlagReveal: return std::make_unique<TwoFlagRevealQuest>();
    case F::DeathReportCount: return std::make_unique<DeathReportCountQuest>();
    case F::InteractionValueB: return std::make_unique<InteractionValueQuestB>();
    case F::NamedTarget: return std::make_unique<NamedTargetQuest>();
    // These three have returned above. They are listed, with no default, so that a compiler which
    // warns about unhandled enum values points here when a family is added.
    case F::HubCount:
    case F::HookedHubTarget:
    case F::HookedInteractionTarget: break;
  }
  return nullptr;
}

}  // namespace

std::span<const QuestClassEntry> QuestClassRegistry::Entries() { return kEntries; }

const QuestClassEntry* QuestClassRegistry::Find(std::string_view fullName) {
  // A linear walk with an exact, case-sensitive match; if two rows had the same name, the first
  // would win. "Quillstone.Quests.Level3.TakeTheHammer" finds a row, the same name with Level4
  // finds none.
  for (const QuestClassEntry& e : kEntries)
    if (e.name == fullName) return &e;
  return nullptr;
}

std::unique_ptr<IQuest> QuestClassRegistry::Create(std::string_view fullName) {
  const QuestClassEntry* entry = Find(fullName);
  // An unknown name is logged here, a row that cannot be built in the overload below, so a failure
  // gives one message and not two.
  if (!entry) {
    engine::Debug::LogError("quests: no quest class '" + std::string(fullName) + "' in the registry");
    return nullptr;
  }
  return Create(*entry);
}

// The row need not come from the table; one put together by the caller is built by the same rules.
std::unique_ptr<IQuest> QuestClassRegistry::Create(const QuestClassEntry& entry) {
  std::unique_ptr<IQuest> quest = Build(entry);
  if (!quest)
    engine::Debug::LogError("quests: the quest class '" + std::string(entry.name) + "' has a hook its family does not take");
  return quest;
}

}  // namespace game
