/*
 * Turns gameplay events into quest state changes. Each Init calls Adopt before anything else, so
 * the callback and definition are in place when the first SetState or argument lookup needs them;
 * the channel families then attach handlers that compare what they hear and call SetState. Those
 * handlers capture this as a raw pointer, so the subscriptions must end before the quest does; a
 * channel quest's Dispose ends them and then drops the state listeners.
 */
#include "story/QuestFamilies.h"

#include <algorithm>

namespace game {

namespace {
constexpr int kActive = static_cast<int>(QuestState::Active);
constexpr int kCompleted = static_cast<int>(QuestState::Completed);
constexpr int kFailed = static_cast<int>(QuestState::Failed);
constexpr int kHidden = static_cast<int>(QuestState::Hidden);
}  // namespace

void ChannelQuest::Dispose() {
  StopListening();
  RemoveAllStateListeners();
}

void ChannelTargetQuest::Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) {
  Adopt(definition, std::move(onStateChanged));
  SetState(kActive);
  Listen(channel_, [this](int value) {
    // Target() is read at each event, so a SetTarget made after Init still counts.
    if (value == Target()) SetState(kCompleted);
  });
}

void FixedValueQuest::Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) {
  Adopt(definition, std::move(onStateChanged));
  SetState(kActive);
  Listen(channel_, [this](int value) {
    if (value == value_) SetState(kCompleted);
  });
}

void ItemQuestBase::Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) {
  Adopt(definition, std::move(onStateChanged));
  // A quest hidden at start raises no state here; its first one comes from a later handler or
  // hook.
  if (!definition.HideAtStart) SetState(kActive);
  Listen(GameplayEventHub::ItemCollected, [this](int kind) { OnItemCollected(kind); });
  OnStarted();
}

// A running wait holds a raw pointer to the quest, so destruction must cancel it even when Dispose
// was never called.
DialogDelayQuest::~DialogDelayQuest() { lifetime_.Cancel(); }

void DialogDelayQuest::Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) {
  Adopt(definition, std::move(onStateChanged));
  SetState(kActive);
  Listen(GameplayEventHub::DialogClosed, [this] { OnDialogClosed(); });
}

void DialogDelayQuest::Dispose() {
  lifetime_.Cancel();
  ChannelQuest::Dispose();
}

void DialogDelayQuest::OnDialogClosed() {
  int seconds = 0;
  // The argument is read again at each close. "5" waits 5 * 1000 = 5000 ms; a missing argument,
  // one that is not a whole number, or "-2" ends as 0 and completes the quest at once.
  if (const std::string* argument = FirstArgument()) seconds = quest_arguments::WholeNumber(*argument).value_or(0);
  seconds = std::max(seconds, 0);
  if (seconds == 0) {
    SetState(kCompleted);
    return;
  }
  ++pendingWaits_;
  engine::Forget(CompleteLater(this, seconds * 1000, lifetime_.Token()));
}

engine::Task<> DialogDelayQuest::CompleteLater(DialogDelayQuest* quest, int milliseconds,
                                               engine::CancellationToken token) {
  // Throws once the quest is disposed, so a quest that is gone is never touched.
  co_await engine::Delay(milliseconds, token);
  // Reached only by a wait that ran its full time, so cancelled waits stay in the count. When
  // several closes overlap, the later waits also get here, but SetState no longer changes a
  // completed quest.
  --quest->pendingWaits_;
  quest->SetState(kCompleted);
}

void HubCountQuest::Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) {
  Adopt(definition, std::move(onStateChanged));
  SetState(kActive);
  Listen(GameplayEventHub::CountableReported, [this](int id) { OnReported(id); });
}

void HubCountQuest::OnReported(int id) {
  if (id == TargetId()) ++counter_;
  if (counter_ >= RequiredCount()) SetState(kCompleted);
}

void InteractionValueQuest::Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) {
  Adopt(definition, std::move(onStateChanged));
  if (!definition.HideAtStart) SetState(kActive);
  Listen(GameplayEventHub::ObjectInteracted, [this](int value) {
    if (value == kValue) SetState(kCompleted);
  });
  OnStarted();
}

void HookedQuest::Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) {
  Adopt(definition, std::move(onStateChanged), /*copyMain=*/true);
  // Unlike the item family, a quest hidden at start raises Hidden here instead of staying silent.
  SetState(definition.HideAtStart ? kHidden : kActive);
  Subscribe();
}

void HookedQuest::Dispose() {
  // HookedChannelTargetQuest keeps its subscription outside the list that StopListening clears, so
  // it has to be ended separately.
  Unsubscribe();
  ChannelQuest::Dispose();
}

void HookedChannelTargetQuest::OnValue(int value) {
  if (value == Target()) SetState(kCompleted);
}

void HookedChannelTargetQuest::Subscribe() {
  subscription_ = channel_.Subscribe([this](int value) { OnValue(value); });
}

void GroupOutcomeQuest::Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) {
  Adopt(definition, std::move(onStateChanged));
  Listen(GameplayEventHub::GroupMemberSaved, [this](GroupMemberIdentity m) { OnDone(m); });
  Listen(GameplayEventHub::GroupMemberRegistered, [this](GroupMemberIdentity m) { OnRegistered(m); });
  Listen(GameplayEventHub::GroupMemberLost, [this](GroupMemberIdentity m) { OnLost(m); });
  // A missing or unparsable argument leaves 0 required: registration then never shows the quest,
  // and the first save completes it.
  if (const std::string* argument = FirstArgument()) requiredCount_ = quest_arguments::WholeNumber(*argument).value_or(0);
}

std::optional<int> GroupOutcomeQuest::StatusOf(GroupMemberIdentity member) const {
  const auto it = members_.find(member);
  if (it == members_.end()) return std::nullopt;
  return it->second;
}

int GroupOutcomeQuest::CountWith(int status) const {
  return static_cast<int>(std::count_if(members_.begin(), members_.end(), [status](const auto& m) { return m.second == status; }));
}

void GroupOutcomeQuest::OnRegistered(GroupMemberIdentity member) {
  // A repeated registration leaves the stored status alone, so a saved or lost member does not
  // return to kRegistered.
  if (!members_.emplace(member, kRegistered).second) return;
  // Members are never removed, so the size meets the required count at most once and later
  // registrations do not raise Active again.
  if (static_cast<int>(members_.size()) == requiredCount_) SetState(kActive);
}

void GroupOutcomeQuest::OnDone(GroupMemberIdentity member) {
  if (auto it = members_.find(member); it != members_.end()) it->second = kDone;
  if (CountWith(kDone) >= requiredCount_) SetState(kCompleted);
}

void GroupOutcomeQuest::OnLost(GroupMemberIdentity member) {
  if (State() == kFailed) return;
  if (auto it = members_.find(member); it != members_.end()) it->second = kLost;
  // Saved members still count as possible. With 4 registered, 2 lost and 3 required, 4 - 2 = 2 is
  // below 3 and the quest fails.
  const int possible = static_cast<int>(members_.size()) - CountWith(kLost);
  if (possible < requiredCount_) SetState(kFailed);
}

void TwoFlagRevealQuest::Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) {
  Adopt(definition, std::move(onStateChanged));
  Listen(GameplayEventHub::CountableReported, [this](int value) { OnReported(value); });
  Listen(GameplayEventHub::MessageDecoded, [this](int value) { OnDecoded(value); });
  Listen(GameplayEventHub::WeaponShotFired, [this] { SetState(kCompleted); });
}

void TwoFlagRevealQuest::OnReported(int value) {
  // The flags stay set, so the two events may lie far apart. Once both are set, each further
  // report, whatever its value, asks for Active again.
  if (value == 3) first_ = true;
  if (first_ && second_) SetState(kActive);
}

void TwoFlagRevealQuest::OnDecoded(int value) {
  if (value != 3) return;
  second_ = true;
  if (first_) SetState(kActive);
}

void DeathReportCountQuest::Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) {
  Adopt(definition, std::move(onStateChanged));
  if (const std::string* argument = FirstArgument()) target_ = quest_arguments::WholeNumber(*argument).value_or(0);
  Listen(GameEvents::MonsterTallyReported, [this](int level, int defeated, int remaining) {
    OnTally(level, defeated, remaining);
  });
  SetState(kActive);
}

void DeathReportCountQuest::OnTally(int, int defeated, int) {
  if (defeated >= target_ && State() != kCompleted) SetState(kCompleted);
}

void NamedTargetQuest::Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) {
  Adopt(definition, std::move(onStateChanged));
}

bool NamedTargetQuest::AssignName(const std::string& text) {
  if (arguments().empty()) return false;
  ReplaceFirstArgument(text);
  name_ = text;
  SetState(kActive);
  return true;
}

void NamedTargetQuest::ReportName(const std::string& text) {
  // Before AssignName there is no name, so not even an empty report matches.
  if (name_ && *name_ == text) SetState(kCompleted);
}

void NamedTargetQuest::Fail() { SetState(kFailed); }

void NamedTargetQuest::ForwardFirst(int value) {
  if (State() != kCompleted) OnFirstValue(value);
}

}  // namespace game
