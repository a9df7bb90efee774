/*
 * Forms the name a quest's class is looked up by, and ties each authored field to its key in the
 * asset.
 */
#include "story/QuestDefinition.h"

#include "engine/core/Archive.h"
#include "engine/core/StringFormat.h"

namespace game {

std::string QuestDefinition::GetClassName(int level) const {
  return engine::StringFormat(kClassNameFormat, kClassPrefix, level, ClassName);
}

void QuestDefinition::Serialize(engine::Archive& a) {
  // The quoted names must match the keys in the authored assets, whatever the members are called.
  a("TranslateKey", TranslateKey);
  a("Arguments", Arguments);
  a("IsRequired", IsRequired);
  a("IsMain", IsMain);
  a("HideAtStart", HideAtStart);
  a("Description", Description);
  a("ClassName", ClassName);
}

}  // namespace game
