#pragma once
// The required-level number under an offer; hidden by fading its text and child graphic out.
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

class UpgradeLevelLabel : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override;
  // Finds the first graphic of its object or its children other than the text.
  void Awake() override;

  void SetText(std::string text);
  // The text and the graphic keep their colour and get alpha 0.
  void Hide();

  engine::TMP_Text* text() const { return text_.get(); }
  void set_text(engine::TMP_Text* t) { text_ = t; }
  engine::Graphic* graphic() const { return graphic_.get(); }

 private:
  engine::Ref<engine::TMP_Text> text_;
  engine::Ref<engine::Graphic> graphic_;
};

}  // namespace game
