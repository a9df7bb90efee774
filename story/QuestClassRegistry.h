#pragma once
// The registry of quest classes: full class name (QuestDefinition::GetClassName) -> a table row
// naming the family, its default target or counts and its hook. Rows are the level classes of the
// authored levels; a name without a row creates nothing.
#include <memory>
#include <span>
#include <string_view>

#include "story/QuestBase.h"

namespace game {

enum class QuestFamily {
  HubTarget,
  ItemTarget,           // item families: ItemQuestBase with its hook class
  ItemTargetStrict,     // ...ignoring the item while failed
  ItemTwice,
  ItemRevealStep,
  DialogDelay,
  InteractionTarget,
  InteractionTargetB,
  StepValue,
  HubCount,
  InteractionValue,
  InteractionValueItemReveal,
  HookedHubTarget,
  HookedInteractionTarget,
  GroupOutcome,
  TwoFlagReveal,
  DeathReportCount,
  InteractionValueB,
  NamedTarget,
};

// Hooks of the hooked families' OnValue, and the counting family's completion message.
enum class QuestHook { None, RevealOnThree, RevealOnAny, SecondThree, CompletionMessage };

struct QuestClassEntry {
  std::string_view name;  // full class name
  QuestFamily family;
  int target = 0;         // target families
  int requiredCount = 0;  // HubCount
  int targetId = 0;       // HubCount
  QuestHook hook = QuestHook::None;
  int message = 0;        // CompletionMessage: the in-game message said at completion
};

class QuestClassRegistry {
 public:
  QuestClassRegistry() = delete;

  static std::span<const QuestClassEntry> Entries();
  static const QuestClassEntry* Find(std::string_view fullName);
  // A new quest of that class; null (logged) when no row names it or the row's hook does not fit its
  // family.
  static std::unique_ptr<IQuest> Create(std::string_view fullName);
  static std::unique_ptr<IQuest> Create(const QuestClassEntry& entry);
};

}  // namespace game
