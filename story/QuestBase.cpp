/*
 * Keeps a quest's state and tells listeners about it, and parses the text arguments quests are
 * given. SetState applies the rules and picks a cue, then RaiseStateChanged sends out a Snapshot,
 * so listeners work on a copy and not on the quest.
 */
#include "story/QuestBase.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "core/ServiceLocator.h"
#include "core/UiSoundCues.h"
#include "engine/core/EnumInfo.h"
#include "world/items/ItemKind.h"

namespace game {

void QuestBase::Adopt(const QuestDefinition& definition, QuestStateCallback onStateChanged, bool copyMain) {
  if (onStateChanged) AddStateChanged(std::move(onStateChanged));
  TranslateKey = definition.TranslateKey;
  IsRequired = definition.IsRequired;
  Arguments = definition.Arguments;
  // Without copyMain the definition's IsMain is ignored and the field keeps its value.
  if (copyMain) IsMain = definition.IsMain;
}

void QuestBase::RemoveAllStateListeners() { OnStateChanged.Clear(); }

void QuestBase::SetState(int state) {
  constexpr int kCompleted = static_cast<int>(QuestState::Completed);
  if (State_ == kCompleted) return;
  UiSoundCues* cues = ServiceLocator<UiSoundCues>::Get();
  if (state == kCompleted) {
    if (cues) cues->PlayCue16();
  } else if (State_ == static_cast<int>(QuestState::Hidden) && state == static_cast<int>(QuestState::Active)) {
    if (cues) cues->PlayCue15();
  }
  // Stored before the event is raised, because the director's handler asks IsRequiredPending again
  // and must see the new state.
  State_ = state;
  RaiseStateChanged();
}

void QuestBase::RaiseStateChanged() {
  if (OnStateChanged.count() == 0) return;
  OnStateChanged.Invoke(Snapshot());
}

QuestStateStruct QuestBase::Snapshot() const {
  QuestStateStruct s;
  s.TranslateKey = TranslateKey;
  s.State = State_;
  // An optional quest that fails leaves this false; the director takes true as a lost level.
  s.RequiredFailed = IsRequired && State_ == static_cast<int>(QuestState::Failed);
  s.IsMain = IsMain;
  s.IsRequired = IsRequired;
  s._arguments = Arguments;
  return s;
}

namespace quest_arguments {

std::optional<int> WholeNumber(std::string_view text) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars accepts a minus itself, so without the digit test "+-5" would pass as -5.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front()))) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Text left over after the digits refuses the whole argument, as in "12a" or "1 2".
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (negative) value = -value;
  // The wider type makes this check possible: "2147483648" parses but is refused, while
  // "-2147483648" just fits because the sign is applied first.
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<int> ItemKindValue(std::string_view text) {
  if (auto kind = engine::EnumParse<game::ItemKind>(text)) return static_cast<int>(*kind);
  return WholeNumber(text);
}

}  // namespace quest_arguments

}  // namespace game
