#pragma once
// The panel configuration: per panel id, its prefab for each platform variant and its options.
// Data asset: {"type": "UiPanelsConfig", "fields": {"entries": [{"id": 3,
//   "prefabs": [{"asset": "prefabs/ui/Notice.prefab"}, null, null], "options": {"priority": 2}}]}}
#include <array>
#include <map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Ref.h"
#include "ui/IUiPanel.h"

namespace engine {
class Archive;
}

namespace game {

// One configured panel, as the manager uses it.
class PanelPrefabEntry {
 public:
  PanelPrefabEntry() = default;
  PanelPrefabEntry(std::array<engine::Ref<engine::GameObject>, 3> prefabs, PanelOptions options)
      : prefabs_(std::move(prefabs)), options_(options) {}
  // The prefab of platform variant 0, 1 or 2; null for any other variant.
  engine::GameObject* GetPrefab(int variant) const {
    return variant >= 0 && variant < 3 ? prefabs_[static_cast<size_t>(variant)].get() : nullptr;
  }
  int Priority() const { return options_.priority; }
  const PanelOptions& options() const { return options_; }

 private:
  std::array<engine::Ref<engine::GameObject>, 3> prefabs_;
  PanelOptions options_;
};

using PanelMap = std::map<int, PanelPrefabEntry>;

class UiPanelsConfig : public engine::ScriptableObject {
 public:
  struct Entry {
    int id = 0;
    std::vector<engine::Ref<engine::GameObject>> prefabs;  // by platform variant
    PanelOptions options;
    void Serialize(engine::Archive& a);
  };

  // A new entry per configured id; a repeated id is reported and its later entries are skipped.
  PanelMap GetPanelMap() const;

  std::vector<Entry> entries;
  void Serialize(engine::Archive& a) override;
};

}  // namespace game
