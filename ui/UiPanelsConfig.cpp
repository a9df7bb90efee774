/*
 * Reads the configured entries from the asset and builds a new map by id from them on each
 * request.
 */
#include "ui/UiPanelsConfig.h"

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace game {

void UiPanelsConfig::Entry::Serialize(engine::Archive& a) {
  a("id", id);
  a("prefabs", prefabs);
  a("options", options);
}

void UiPanelsConfig::Serialize(engine::Archive& a) { a("entries", entries); }

PanelMap UiPanelsConfig::GetPanelMap() const {
  PanelMap map;
  for (const Entry& e : entries) {
    std::array<engine::Ref<engine::GameObject>, 3> prefabs;
    // Missing variants stay null and prefabs past the third are ignored: a list of one fills
    // variant 0 only.
    for (size_t v = 0; v < prefabs.size() && v < e.prefabs.size(); ++v) prefabs[v] = e.prefabs[v];
    // emplace leaves an existing id untouched, so the first entry wins.
    if (!map.emplace(e.id, PanelPrefabEntry(std::move(prefabs), e.options)).second)
      engine::Debug::LogError("UiPanelsConfig '" + name() + "': panel id " + std::to_string(e.id) +
                              " is configured twice; the later entry is skipped");
  }
  return map;
}

}  // namespace game
