#pragma once
// Splits dialog line tags into value tags ("Speaker.Anna" is kind Speaker with value "Anna") and
// sound keys ("voice:Hello" carries the key "Hello"); every handled tag is reported through OnTag.
// Prefix tests compare characters exactly (ordinal, case-sensitive).
#include <optional>
#include <string>
#include <string_view>

#include "input_camera/IDialogTagHandler.h"

namespace game {

struct DialogTagParse {
  DialogTagKind kind = DialogTagKind::None;
  std::optional<std::string> value;  // empty for None
  friend bool operator==(const DialogTagParse&, const DialogTagParse&) = default;
};

class DialogTagParser : public IDialogTagHandler {
 public:
  static constexpr std::string_view kValueSeparator = ".";
  static constexpr std::string_view kSoundSeparator = ":";

  DialogTagCallback OnTag() const override { return onTag_; }
  void SetOnTag(DialogTagCallback callback) override { onTag_ = std::move(callback); }
  void HandleTag(std::string_view tag) override;
  std::optional<std::string> GetSoundKey(std::string_view tag) override;

  // The kind's member name followed by the value separator ("Speaker.").
  static std::string PrefixOf(DialogTagKind kind);
  // Kind Speaker is tried first; a prefix with nothing after it matches neither kind.
  static DialogTagParse Parse(std::string_view tag);
  // The text after the prefix (possibly empty) when the text starts with it; nothing otherwise.
  static std::optional<std::string> StripPrefix(std::string_view text, std::string_view prefix);

 private:
  DialogTagCallback onTag_;
};

}  // namespace game
