#pragma once
// A prompt above an object whose text is the localized format of `key` filled with the symbol of the
// active input device kind; its face stays parallel to the level camera's view.
#include <array>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextMeshPro.h"
#include "world/objects/IWorldInputPromptLabel.h"

namespace game {

class WorldInputPromptLabel : public engine::MonoBehaviour, public IWorldInputPromptLabel {
 public:
  static constexpr const char* kDefaultKey = "mine_prompt";

  void SetText(int deviceKind) override;
  void SetRawText(const std::string& text) override;
  void Show() override;
  void Update() override;
  void Serialize(engine::Archive& a) override;

  void set_text(engine::TMP_Text* t) { text_ = t; }
  engine::TMP_Text* text() const { return text_.get(); }

  // Settings: the translation key and the symbols of kinds 0, 1 and 2.
  std::string key = kDefaultKey;
  std::array<std::string, 3> symbols = {"[Right Mouse]", "[RB]", "[Hold]"};

 private:
  engine::Ref<engine::TMP_Text> text_;
};

}  // namespace game
