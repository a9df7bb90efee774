#pragma once
// The base of every quest: its state, the state rules and the change it raises. A quest is a plain
// object the quest director creates by class name, initialises from its definition and disposes
// with the next build.
//
// State rules: Completed is final (later calls change nothing, raise nothing); a completion plays
// the quest-completed cue, a Hidden quest becoming Active the quest-shown cue; any other call, even
// with the state the quest already has, raises the change again.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "story/QuestDefinition.h"
#include "story/QuestStateStruct.h"

namespace game {

using QuestStateCallback = std::function<void(const QuestStateStruct&)>;

class IQuest {
 public:
  virtual ~IQuest() = default;
  virtual void Init(const QuestDefinition& definition, QuestStateCallback onStateChanged) = 0;
  // Removes every handler Init added; the quest raises nothing afterwards.
  virtual void Dispose() = 0;
  // Required and not completed.
  virtual bool IsRequiredPending() const = 0;
};

class QuestBase : public IQuest {
 public:
  bool IsRequiredPending() const override { return IsRequired && State() != static_cast<int>(QuestState::Completed); }

  int AddStateChanged(QuestStateCallback handler) { return OnStateChanged.Add(std::move(handler)); }
  void RemoveStateChanged(int id) { OnStateChanged.Remove(id); }
  void RemoveAllStateListeners();

  void SetState(int state);
  void SetState(QuestState state) { SetState(static_cast<int>(state)); }
  int State() const { return State_; }
  // Raises the current state again: no change, no cue.
  void RaiseStateChanged();

  const std::string& translateKey() const { return TranslateKey; }
  const std::vector<std::string>& arguments() const { return Arguments; }
  bool isRequired() const { return IsRequired; }
  bool isMain() const { return IsMain; }

 protected:
  // Init's first two steps: the director's callback, then the quest's own copy of the definition's
  // key, flag and arguments (IsMain only where the family says so).
  void Adopt(const QuestDefinition& definition, QuestStateCallback onStateChanged, bool copyMain = false);
  // The first argument, when there is one.
  const std::string* FirstArgument() const { return Arguments.empty() ? nullptr : &Arguments.front(); }
  void ReplaceFirstArgument(std::string text) { Arguments.front() = std::move(text); }

  std::string TranslateKey;
  bool IsRequired = false;
  engine::Event<const QuestStateStruct&> OnStateChanged;
  std::vector<std::string> Arguments;
  bool IsMain = false;

 private:
  QuestStateStruct Snapshot() const;
  int State_ = static_cast<int>(QuestState::Active);
};

// How quests read their first argument.
namespace quest_arguments {
// An invariant whole number: optional sign, white space around it allowed; nothing else.
std::optional<int> WholeNumber(std::string_view text);
// An ItemKind member name (matched with case) or its decimal number.
std::optional<int> ItemKindValue(std::string_view text);
}  // namespace quest_arguments

}  // namespace game
