#pragma once
// A localized label on a engine UI text (the object's own, unless one is set).
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "ui/LocalizedLabel.h"

namespace game {

class LocalizedUiLabel : public LocalizedLabel {
 public:
  engine::Text* textComponent() const { return text_.get(); }

  void Serialize(engine::Archive& a) override;
  void Awake() override;

 protected:
  void ApplyText(std::string text) override;

 private:
  engine::Ref<engine::Text> text_;
};

}  // namespace game
