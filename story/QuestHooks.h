#pragma once
// The level classes that override a hook of their family (the others are plain registry entries).
#include <string>
#include <type_traits>

#include "story/QuestFamilies.h"

namespace game {

// The item named by the first argument (an ItemKind member name or number) completes the quest; the
// strict form ignores it while the quest is failed. Target stays 0 (no item) when the argument is
// missing or does not parse.
class ItemTargetQuest : public ItemQuestBase {
 public:
  explicit ItemTargetQuest(bool ignoreWhileFailed = false) : ignoreWhileFailed_(ignoreWhileFailed) {}
  int target() const { return target_; }

 protected:
  void OnStarted() override;
  void OnItemCollected(int kind) override;

 private:
  bool ignoreWhileFailed_;
  int target_ = 0;
};

// The argument's item collected twice completes the quest.
class ItemTwiceQuest : public ItemQuestBase {
 public:
  int kind() const { return kind_; }
  int count() const { return count_; }

 protected:
  void OnStarted() override;
  void OnItemCollected(int kind) override;

 private:
  int kind_ = 0;
  int count_ = 0;
};

// Shown by collected item 3, completed by reported counter 5.
class ItemRevealStepQuest : public ItemQuestBase {
 public:
  static constexpr int kRevealKind = 3;
  static constexpr int kCompletingCounter = 5;

 protected:
  void OnStarted() override;
  void OnItemCollected(int kind) override;
};

// An interaction-2 quest that a collected key (kind 5) shows.
class InteractionValueItemRevealQuest : public InteractionValueQuest {
 public:
  static constexpr int kRevealKind = 5;

 protected:
  void OnStarted() override;
};

// A hooked quest that value 3 shows and its own channel never completes.
template <class Base>
class RevealOnThreeQuest : public Base {
  static_assert(std::is_base_of_v<HookedChannelTargetQuest, Base>);

 public:
  void OnValue(int value) override {
    if (value == 3) this->SetState(QuestState::Active);
  }
};

// A hooked quest that any value shows while its target is 8.
template <class Base>
class RevealOnAnyQuest : public Base {
  static_assert(std::is_base_of_v<HookedChannelTargetQuest, Base>);

 public:
  static constexpr int kRevealTarget = 8;
  RevealOnAnyQuest() { this->SetTarget(kRevealTarget); }
  void OnValue(int) override {
    if (this->Target() == kRevealTarget) this->SetState(QuestState::Active);
  }
};

// A hooked quest completed by the second value 3.
template <class Base>
class SecondThreeQuest : public Base {
  static_assert(std::is_base_of_v<HookedChannelTargetQuest, Base>);

 public:
  void OnValue(int value) override {
    if (value == 3 && ++threes_ >= 2) this->SetState(QuestState::Completed);
  }
  int threes() const { return threes_; }

 private:
  int threes_ = 0;
};

// A counting quest that says an in-game message when it completes (its handler is attached before
// Init, so it comes before the director's).
class HubCountMessageQuest : public HubCountQuest {
 public:
  explicit HubCountMessageQuest(int message);
  int message() const { return message_; }

 private:
  int message_;
};

}  // namespace game
