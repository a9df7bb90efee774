/*
 * Supplies the hooks that set particular quests apart from their family: which item counts, how
 * often, and which extra channel shows or completes the quest. OnStarted runs at the end of the
 * family's Init, when the adopted arguments can be read and further channels can join the list
 * that Dispose clears. The message quest instead attaches a state listener in its constructor.
 */
#include "story/QuestHooks.h"

#include "core/InGameMessageService.h"
#include "core/ServiceLocator.h"
#include "engine/core/Debug.h"

namespace game {

namespace {
// A null argument and an unparsable one give the same empty result, so callers keep their default
// kind 0.
std::optional<int> FirstItemKind(const std::string* argument) {
  if (!argument) return std::nullopt;
  return quest_arguments::ItemKindValue(*argument);
}
}  // namespace

void ItemTargetQuest::OnStarted() {
  if (const auto kind = FirstItemKind(FirstArgument())) target_ = *kind;
}

void ItemTargetQuest::OnItemCollected(int kind) {
  if (kind != target_) return;
  if (ignoreWhileFailed_ && State() == static_cast<int>(QuestState::Failed)) return;
  SetState(QuestState::Completed);
}

void ItemTwiceQuest::OnStarted() {
  if (const auto kind = FirstItemKind(FirstArgument())) kind_ = *kind;
}

void ItemTwiceQuest::OnItemCollected(int kind) {
  // The && keeps other kinds out of the count.
  if (kind == kind_ && ++count_ >= 2) SetState(QuestState::Completed);
}

void ItemRevealStepQuest::OnStarted() {
  Listen(GameplayEventHub::CountableReported, [this](int value) {
    if (value == kCompletingCounter) SetState(QuestState::Completed);
  });
}

void ItemRevealStepQuest::OnItemCollected(int kind) {
  if (kind == kRevealKind) SetState(QuestState::Active);
}

void InteractionValueItemRevealQuest::OnStarted() {
  Listen(GameplayEventHub::ItemCollected, [this](int kind) {
    if (kind == kRevealKind) SetState(QuestState::Active);
  });
}

HubCountMessageQuest::HubCountMessageQuest(int message) : message_(message) {
  AddStateChanged([message](const QuestStateStruct& s) {
    if (s.State != static_cast<int>(QuestState::Completed)) return;
    if (InGameMessageService* messages = ServiceLocator<InGameMessageService>::Get()) messages->Say(message);
    else engine::Debug::LogError("quest: no in-game message service for message " + std::to_string(message));
  });
}

}  // namespace game
