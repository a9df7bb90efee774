#pragma once
// The quest families: each hears its gameplay channels, compares what it hears and moves its quest
// through QuestBase::SetState (so nothing changes once it is completed). Level classes are entries of
// the quest class registry: a family with a default target or counts, sometimes with a hook class
// (QuestHooks.h). A family's handlers stay attached from Init to Dispose, also after completion.
//
// Init, in every family: the director's callback, the quest's own copy of the definition, the first
// state (as the family says), the channel handlers, and the family's start hook last.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "core/GameplayEventHub.h"
#include "engine/core/Task.h"
#include "story/QuestBase.h"

namespace game {

// A quest that hears hub channels; Dispose drops exactly what it subscribed, then its state listeners.
class ChannelQuest : public QuestBase {
 public:
  void Dispose() override;

 protected:
  template <class... A, class F>
  void Listen(HubEvent<A...>& channel, F&& handler) {
    subscriptions_.push_back(channel.Subscribe(std::forward<F>(handler)));
  }
  void StopListening() { subscriptions_.clear(); }

 private:
  std::vector<HubSubscription> subscriptions_;
};

// Families that compare a value with a target the level class gives.
class TargetQuest : public ChannelQuest {
 public:
  virtual int Target() const { return target_; }
  virtual void SetTarget(int target) { target_ = target; }

 private:
  int target_ = 0;
};

// Active at Init; completed when the channel carries the target.
class ChannelTargetQuest : public TargetQuest {
 public:
  void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) override;

 protected:
  explicit ChannelTargetQuest(HubEvent<int>& channel) : channel_(channel) {}

 private:
  HubEvent<int>& channel_;
};

// Decoded messages (GameplayEventHub::MessageDecoded).
class HubTargetQuest : public ChannelTargetQuest {
 public:
  HubTargetQuest() : ChannelTargetQuest(GameplayEventHub::MessageDecoded) {}
};
// Object interactions.
class InteractionTargetQuest : public ChannelTargetQuest {
 public:
  InteractionTargetQuest() : ChannelTargetQuest(GameplayEventHub::ObjectInteracted) {}
};
class InteractionTargetQuestB : public ChannelTargetQuest {
 public:
  InteractionTargetQuestB() : ChannelTargetQuest(GameplayEventHub::ObjectInteracted) {}
};

// Active at Init; completed when the channel carries one fixed value.
class FixedValueQuest : public ChannelQuest {
 public:
  void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) override;

 protected:
  FixedValueQuest(HubEvent<int>& channel, int value) : channel_(channel), value_(value) {}

 private:
  HubEvent<int>& channel_;
  int value_;
};

// Reported counter 3 (GameplayEventHub::CountableReported).
class StepValueQuest : public FixedValueQuest {
 public:
  static constexpr int kValue = 3;
  StepValueQuest() : FixedValueQuest(GameplayEventHub::CountableReported, kValue) {}
};
// Interaction 4.
class InteractionValueQuestB : public FixedValueQuest {
 public:
  static constexpr int kValue = 4;
  InteractionValueQuestB() : FixedValueQuest(GameplayEventHub::ObjectInteracted, kValue) {}
};

// Active at Init unless hidden at start; every collected item kind goes to OnItemCollected; the start
// hook OnStarted runs last.
class ItemQuestBase : public ChannelQuest {
 public:
  void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) override;

 protected:
  virtual void OnStarted() {}
  virtual void OnItemCollected(int kind) = 0;
};

// Completed a number of seconds (the first argument, whole, 0 when missing or below 0) after a
// dialog closes. Each close starts its own wait; the first to end completes the quest. The waits
// end with the quest: a disposed quest is never completed by them.
class DialogDelayQuest : public ChannelQuest {
 public:
  DialogDelayQuest() = default;
  ~DialogDelayQuest() override;
  void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) override;
  void Dispose() override;

  int pendingWaits() const { return pendingWaits_; }

 private:
  void OnDialogClosed();
  static engine::Task<> CompleteLater(DialogDelayQuest* quest, int milliseconds, engine::CancellationToken token);

  engine::CancellationTokenSource lifetime_;
  int pendingWaits_ = 0;
};

// Counts reported counters equal to TargetId; completed once the count reaches RequiredCount, checked
// after every report (so a RequiredCount of 0 or less completes at the first report of any value).
class HubCountQuest : public ChannelQuest {
 public:
  void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) override;

  virtual int RequiredCount() const { return requiredCount_; }
  virtual void SetRequiredCount(int count) { requiredCount_ = count; }
  virtual int TargetId() const { return targetId_; }
  virtual void SetTargetId(int id) { targetId_ = id; }
  int counter() const { return counter_; }

 private:
  void OnReported(int id);
  int requiredCount_ = 0;
  int targetId_ = 0;
  int counter_ = 0;
};

// Completed by interaction 2; active at Init unless hidden at start; OnStarted runs last.
class InteractionValueQuest : public ChannelQuest {
 public:
  static constexpr int kValue = 2;
  void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) override;

 protected:
  virtual void OnStarted() {}
};

// Hidden at Init when hidden at start, else Active; also copies IsMain. Subscribe runs last in Init,
// Unsubscribe first in Dispose.
class HookedQuest : public TargetQuest {
 public:
  void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) override;
  void Dispose() override;

 protected:
  virtual void Subscribe() = 0;
  virtual void Unsubscribe() = 0;
};

// Hears one channel through the overridable OnValue; by default its target completes the quest.
class HookedChannelTargetQuest : public HookedQuest {
 public:
  virtual void OnValue(int value);

 protected:
  explicit HookedChannelTargetQuest(HubEvent<int>& channel) : channel_(channel) {}
  void Subscribe() override;
  void Unsubscribe() override { subscription_.Dispose(); }

 private:
  HubEvent<int>& channel_;
  HubSubscription subscription_;
};

class HookedHubTargetQuest : public HookedChannelTargetQuest {
 public:
  HookedHubTargetQuest() : HookedChannelTargetQuest(GameplayEventHub::MessageDecoded) {}
};
class HookedInteractionTargetQuest : public HookedChannelTargetQuest {
 public:
  HookedInteractionTargetQuest() : HookedChannelTargetQuest(GameplayEventHub::ObjectInteracted) {}
};

// A group of members (the first argument counts them): shown once that many are registered,
// completed once that many are saved, failed once fewer than that many can still be saved.
// Raises nothing at Init.
class GroupOutcomeQuest : public ChannelQuest {
 public:
  static constexpr int kDone = 0;
  static constexpr int kRegistered = 1;
  static constexpr int kLost = 2;

  void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) override;
  int requiredCount() const { return requiredCount_; }
  // The member's status, none when it is not in the table.
  std::optional<int> StatusOf(GroupMemberIdentity member) const;

 private:
  void OnRegistered(GroupMemberIdentity member);
  void OnDone(GroupMemberIdentity member);
  void OnLost(GroupMemberIdentity member);
  int CountWith(int status) const;

  std::map<GroupMemberIdentity, int> members_;
  int requiredCount_ = 0;
};

// Shown once counter 3 was reported and message kind 3 decoded (either order); completed by a shot
// of the final weapon. Raises nothing at Init.
class TwoFlagRevealQuest : public ChannelQuest {
 public:
  void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) override;

 private:
  void OnReported(int value);
  void OnDecoded(int value);
  bool first_ = false;
  bool second_ = false;
};

// Completed when a monster tally reports at least Target (the first argument) defeated monsters.
class DeathReportCountQuest : public ChannelQuest {
 public:
  void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) override;
  int target() const { return target_; }

 private:
  void OnTally(int level, int defeated, int remaining);
  int target_ = 0;
};

// A quest about a name given in play: AssignName sets it (as the name's first argument) and shows the
// quest, ReportName completes it when the reported name matches, Fail fails it. Raises nothing at
// Init. The forwards hand values to the level class's operations (the first only until completed).
class NamedTargetQuest : public QuestBase {
 public:
  void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) override;
  void Dispose() override { RemoveAllStateListeners(); }

  // False (and nothing changes) when the quest has no argument to carry the name.
  bool AssignName(const std::string& text);
  void ReportName(const std::string& text);
  void Fail();
  void ForwardFirst(int value);
  void ForwardSecond(int value) { OnSecondValue(value); }
  void ForwardThird(int value) { OnThirdValue(value); }
  const std::optional<std::string>& name() const { return name_; }

 protected:
  virtual void OnFirstValue(int) {}
  virtual void OnSecondValue(int) {}
  virtual void OnThirdValue(int) {}

 private:
  std::optional<std::string> name_;
};

}  // namespace game
