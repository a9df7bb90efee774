#pragma once
// A localized label on a TextMeshPro text (the object's own, unless one is set).
#include "engine/core/Ref.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/LocalizedLabel.h"

namespace game {

class LocalizedTmpLabel : public LocalizedLabel {
 public:
  engine::TMP_Text* textComponent() const { return text_.get(); }

  void Serialize(engine::Archive& a) override;
  void Awake() override;

 protected:
  void ApplyText(std::string text) override;

 private:
  engine::Ref<engine::TMP_Text> text_;
};

}  // namespace game
