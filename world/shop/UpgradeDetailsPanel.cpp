/*
 * Fills the shop's detail widgets from an offer's info. Show pushes the values into whichever
 * widgets are assigned, building the requirement and description through the formatting methods.
 * Both texts go through Translate, which falls back to the key when no localization service
 * exists. The translated requirement template is static, so all panels share the one obtained
 * first, even if their requirementKey differs.
 */
#include "world/shop/UpgradeDetailsPanel.h"

#include "core/LocalizationAccess.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/StringFormat.h"
#include "ui/InterfacePalette.h"

namespace game {
namespace {

std::string Translate(const std::string& key) {
  LocalizationService* loc = LocalizationAccess::Get();
  if (!loc) {
    engine::Debug::LogError("UpgradeDetailsPanel: no LocalizationService for '" + key + "'");
    return key;
  }
  return loc->Translate(key);
}

}  // namespace

void UpgradeDetailsPanel::Serialize(engine::Archive& a) {
  a("icon", icon_);
  a("nameText", nameText_);
  a("requirementText", requirementText_);
  a("descriptionText", descriptionText_);
  a("requirementKey", requirementKey);
  a("descriptionPattern", descriptionPattern);
  a("colorTagPrefix", colorTagPrefix);
}

void UpgradeDetailsPanel::set_texts(engine::Image* icon, engine::TMP_Text* name, engine::TMP_Text* requirement,
                                    engine::TMP_Text* description) {
  icon_ = icon;
  nameText_ = name;
  requirementText_ = requirement;
  descriptionText_ = description;
}

void UpgradeDetailsPanel::Show(const IUpgradeOfferInfo& info) {
  if (engine::Image* i = icon_.get()) i->set_sprite(info.Icon());
  if (engine::TMP_Text* t = nameText_.get()) t->set_text(info.Name());
  if (engine::TMP_Text* t = requirementText_.get()) t->set_text(FormatRequirement(info.Requirement()));
  if (engine::TMP_Text* t = descriptionText_.get()) t->set_text(DescriptionText(info.Kind()));
}

// Neither part adds a closing bracket, so the translated template has to supply it after the
// inserted tag.
std::string UpgradeDetailsPanel::ColorTag() const {
  return colorTagPrefix + engine::ColorUtility::ToHtmlStringRGB(engine::Color(InterfacePalette::First()));
}

std::string UpgradeDetailsPanel::FormatRequirement(const UpgradeRequirement& requirement) {
  // Kept only once a service translated it: a lookup without one is tried again next time.
  if (!s_requirementTemplate && LocalizationAccess::Get()) s_requirementTemplate = Translate(requirementKey);
  // Until a template is cached, this call uses the raw key as its pattern and does not store it.
  const std::string pattern = s_requirementTemplate ? *s_requirementTemplate : Translate(requirementKey);
  const std::string tag = ColorTag();
  return engine::StringFormat(pattern, tag, requirement.cost, tag, requirement.requiredLevel);
}

// Works in two steps, building a key and then translating it. With the default pattern, kind 2
// looks up "upgrade_description_Damage"; a value outside the enum table, such as 99, looks up
// "upgrade_description_99".
std::string UpgradeDetailsPanel::DescriptionText(UpgradeKind kind) const {
  const auto* member = engine::EnumFind(kind);
  const std::string name = member ? std::string(member->name)
                                  : std::to_string(static_cast<int32_t>(kind));
  return Translate(engine::StringFormat(descriptionPattern, name));
}

}  // namespace game
