#pragma once
// Appends a translated control hint with the glyph of the hint type to a text, and composes it again
// when the language changes. Each composition starts from the text the target had at start, and a
// composition started later always wins over an earlier one still waiting for its translation.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

class LocalizationService;

// The text that carries the hint, and which hint (0: none).
struct ControlHintTarget {
  engine::Ref<engine::TMP_Text> text;
  int hintType = 0;
  void Serialize(engine::Archive& a) {
    a("text", text);
    a("hintType", hintType);
  }
};

class ControlHintText : public engine::MonoBehaviour {
 public:
  static constexpr std::string_view kTranslationKey = "ControlHint";
  static constexpr std::string_view kSeparatorBefore = "\n<size=80%>";
  static constexpr std::string_view kSeparatorAfter = "</size>";

  // The glyph of hint types 1, 2, 5 and 6; empty for any other type.
  static std::string_view GlyphOf(int hintType);

  // Starts a composition for the hint type's glyph; other types do nothing.
  void Rebuild();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Serialize(engine::Archive& a) override;

  ControlHintTarget target;
  const std::string& startText() const { return startText_; }
  // True while a composition waits for its translation.
  bool composing() const { return hasComposition_ && !composition_.IsCompleted(); }

 private:

  engine::Task<> ComposeAsync(std::string glyph, uint64_t generation);
  void Subscribe();
  void Unsubscribe();

  std::string startText_;
  bool started_ = false;
  uint64_t generation_ = 0;
  engine::Task<> composition_;
  bool hasComposition_ = false;
  engine::Ref<engine::Object> languageOwner_;  // the service the handler was added to
  LocalizationService* languageService_ = nullptr;
  int languageHandler_ = 0;
};

}  // namespace game
