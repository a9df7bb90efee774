#pragma once
// A label that shows the translated level caption followed by the current level number.
#include <string>
#include <string_view>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

class LevelNumberLabel : public engine::MonoBehaviour {
 public:
  static constexpr std::string_view kCaptionKey = "level_label";
  // {0} the translated caption, {1} the level number.
  static constexpr std::string_view kFormat = "{0} {1}";

  void Start() override;
  void Serialize(engine::Archive& a) override;

  engine::TMP_Text* text() const { return text_.get(); }
  void set_text(engine::TMP_Text* t) { text_ = t; }

 private:
  static engine::Task<> Show(engine::Ref<LevelNumberLabel> self);

  engine::Ref<engine::TMP_Text> text_;
};

}  // namespace game
