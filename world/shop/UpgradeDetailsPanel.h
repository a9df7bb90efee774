#pragma once
// The shop's details of the selected offer: icon, name, a colour-tagged requirement text and a
// description by kind.
#include <optional>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshPro.h"
#include "world/shop/UpgradeKind.h"
#include "world/shop/UpgradeOfferEntry.h"

namespace game {

class UpgradeDetailsPanel : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override;

  void Show(const IUpgradeOfferInfo& info);
  // The requirement template formatted with {0} colour tag, {1} cost, {2} colour tag, {3} level.
  // The template is translated at the first call and kept from then on, across language changes.
  std::string FormatRequirement(const UpgradeRequirement& requirement);
  // The description pattern's translation key formatted with the kind's member name, translated.
  std::string DescriptionText(UpgradeKind kind) const;
  // The configured prefix and the palette's first colour as six hex digits.
  std::string ColorTag() const;

  engine::Image* icon() const { return icon_.get(); }
  engine::TMP_Text* nameText() const { return nameText_.get(); }
  engine::TMP_Text* requirementText() const { return requirementText_.get(); }
  engine::TMP_Text* descriptionText() const { return descriptionText_.get(); }
  void set_texts(engine::Image* icon, engine::TMP_Text* name, engine::TMP_Text* requirement,
                 engine::TMP_Text* description);

  std::string requirementKey = "upgrade_requirement";
  std::string descriptionPattern = "upgrade_description_{0}";
  std::string colorTagPrefix = "<color=#";

 private:
  engine::Ref<engine::Image> icon_;
  engine::Ref<engine::TMP_Text> nameText_;
  engine::Ref<engine::TMP_Text> requirementText_;
  engine::Ref<engine::TMP_Text> descriptionText_;
  static inline std::optional<std::string> s_requirementTemplate;
};

}  // namespace game
