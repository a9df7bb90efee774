/*
 * Turns dialog tags into a kind and a value by matching prefixes built from the enum's names, then
 * passes the result to one callback. Sound keys are extracted separately and do not reach that
 * callback.
 */
#include "input_camera/DialogTagParser.h"

#include "engine/core/EnumInfo.h"

namespace game {

std::string DialogTagParser::PrefixOf(DialogTagKind kind) {
  return engine::EnumToString(kind) + std::string(kValueSeparator);
}

std::optional<std::string> DialogTagParser::StripPrefix(std::string_view text, std::string_view prefix) {
  if (!text.starts_with(prefix)) return std::nullopt;
  return std::string(text.substr(prefix.size()));
}

DialogTagParse DialogTagParser::Parse(std::string_view tag) {
  const std::string first = PrefixOf(DialogTagKind::Speaker);
  // The size test makes a bare "Speaker." fall through and end as None.
  if (tag.starts_with(first) && tag.size() > first.size())
    return {DialogTagKind::Speaker, std::string(tag.substr(first.size()))};
  std::optional<std::string> rest = StripPrefix(tag, PrefixOf(DialogTagKind::Reply));
  if (rest && !rest->empty()) return {DialogTagKind::Reply, std::move(rest)};
  return {};
}

void DialogTagParser::HandleTag(std::string_view tag) {
  DialogTagParse parsed = Parse(tag);
  // A copy: a handler may replace the callback while it runs.
  const DialogTagCallback callback = onTag_;
  if (callback) callback(parsed.kind, parsed.value);
}

std::optional<std::string> DialogTagParser::GetSoundKey(std::string_view tag) {
  // The first separator splits the tag: "a:b:c" gives "b:c", and "voice:" gives an empty key
  // rather than none.
  const size_t at = tag.find(kSoundSeparator);
  if (at == std::string_view::npos) return std::nullopt;
  return std::string(tag.substr(at + kSoundSeparator.size()));
}

}  // namespace game
