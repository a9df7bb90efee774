/*
 * Builds the display text of a quest state and turns state numbers into names. GetTextAsync passes
 * the key and arguments to QuestText, which translates the key and then formats the arguments into
 * it. With no arguments the translation is returned without formatting.
 */
#include "story/QuestStateStruct.h"

#include "core/LocalizationAccess.h"
#include "engine/core/StringFormat.h"

namespace game {

namespace {

// The parameters are copies, so the text can be awaited after the struct is gone.
engine::Task<std::string> QuestText(std::string key, std::vector<std::string> arguments) {
  std::string text = key;  // without a localization service the key stands for the name, as a missing entry does
  if (LocalizationService* localization = LocalizationAccess::Get()) text = co_await localization->GetStringAsync(key);
  if (arguments.empty()) co_return text;
  std::vector<engine::format_detail::Arg> args;
  args.reserve(arguments.size());
  for (const std::string& a : arguments) args.push_back(engine::format_detail::MakeArg(a));
  co_return engine::format_detail::Format(text, args.data(), args.size());
}

}  // namespace

engine::Task<std::string> QuestStateStruct::GetTextAsync() const { return QuestText(TranslateKey, _arguments); }

std::string QuestStateName(int state) {
  switch (static_cast<QuestState>(state)) {
    case QuestState::Active: return "Active";
    case QuestState::Completed: return "Completed";
    case QuestState::Failed: return "Failed";
    case QuestState::Hidden: return "Hidden";
  }
  // A number that matches none of the four states comes back as digits.
  return std::to_string(state);
}

}  // namespace game
