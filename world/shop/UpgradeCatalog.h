#pragma once
// The authored upgrade catalog: a graph of nodes, each holding one upgrade, linked into chains of tiers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "world/shop/UpgradeDefinition.h"

namespace game {

// The resources path of the catalog asset, shared by the shop and the bought-upgrade records.
inline constexpr std::string_view kUpgradeCatalogPath = "UpgradeCatalog";

struct UpgradeCatalogLink {
  std::string from;  // node id
  std::string to;    // node id of the next tier

  void Serialize(engine::Archive& a) {
    a("from", from);
    a("to", to);
  }
};

struct UpgradeCatalogNode {
  std::string id;  // unique; the upgrade's key
  std::string name;
  UpgradeDefinition definition;

  void Serialize(engine::Archive& a) {
    a("id", id);
    a("name", name);
    a("definition", definition);
  }
};

class UpgradeCatalog : public engine::ScriptableObject {
 public:
  int32_t count = 0;  // the catalog's revision; raising it refreshes the stored copies
  std::vector<UpgradeCatalogLink> links;
  std::vector<UpgradeCatalogNode> nodes;

  // The first node whose id equals the key (ordinal), or null.
  const UpgradeCatalogNode* FindNode(std::string_view key) const {
    for (const UpgradeCatalogNode& n : nodes)
      if (n.id == key) return &n;
    return nullptr;
  }

  void Serialize(engine::Archive& a) override {
    a("count", count);
    a("links", links);
    a("nodes", nodes);
  }
};

}  // namespace game
