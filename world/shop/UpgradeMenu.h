#pragma once
// The upgrade shop's screen: binds the catalog's chains to its chain views once (at start), keeps
// every offer's state in step with the points, the level and the bought upgrades, shows the points
// and the selected offer's details.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/CachedResourceAsset.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextMeshPro.h"
#include "world/shop/UpgradeCatalog.h"
#include "world/shop/UpgradeLevelLabel.h"
#include "world/shop/UpgradeOfferEntry.h"

namespace engine {
class GameObject;
}

namespace game {

class UpgradeDetailsPanel;

struct UpgradeSlotView {
  engine::Ref<UpgradeOfferEntry> entry;
  engine::Ref<UpgradeLevelLabel> levelLabel;  // may be empty

  void Serialize(engine::Archive& a) {
    a("entry", entry);
    a("levelLabel", levelLabel);
  }
};

// One row of offers: the tiers of the chains whose kinds carry its group id, in slot order.
struct UpgradeChainView {
  int32_t groupId = 0;
  std::vector<UpgradeSlotView> slots;

  void Serialize(engine::Archive& a) {
    a("groupId", groupId);
    a("slots", slots);
  }
};

class UpgradeDataQueries {
 public:
  UpgradeDataQueries() = delete;
  // The slots' entries in slot order, free ones included (null for a slot without entry).
  static std::vector<UpgradeOfferEntry*> Entries(const UpgradeChainView& view);
  // The first slot whose entry is free, or null.
  static UpgradeSlotView* FirstFree(UpgradeChainView& view);
};

class UpgradeMenu : public engine::MonoBehaviour {
 public:
  void Serialize(engine::Archive& a) override;
  // Subscribes to the points (once) and finds the details panel among its children.
  void Awake() override;
  // Binds the catalog, then refreshes.
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void LoadCatalog();
  void FillChains();
  void BindChain(UpgradeChainView& view, const UpgradeCatalogNode* node);
  // The id of the first node named like the root, or empty.
  std::string RootId() const;
  // The nodes the links from `id` lead to, in link order (null where no node has the target id).
  std::vector<const UpgradeCatalogNode*> NextNodes(const std::string& id) const;
  UpgradeEntryState ComputeState(const UpgradeOfferEntry& entry, UpgradeEntryState previous) const;
  // Every chain from its first tier: a tier is purchasable only after owned tiers. Free slots are skipped.
  void RefreshStates();
  // Nothing before the catalog is bound; else the points text, the default selection and the states,
  // then one log line counting the offers by state.
  void Refresh();
  // "22 offers: 2 purchasable, 0 owned, 5 locked, 15 level required; 3 points".
  std::string Summary() const;
  void OnPointsChanged(uint32_t points);
  // A level-up while the shop is open: points and level changed without a spend. The states and the
  // points text follow (on the main thread); the selection stays.
  void OnCountersChanged(uint32_t level, uint32_t points);
  void OnEntrySelected(UpgradeOfferEntry& entry);
  // Press and release of the remembered entry (controller input); nothing without one.
  void PressSelected();
  void ReleaseSelected();
  void SelectDefault();
  void ClearSelection() { selected_ = nullptr; }

  bool initialised() const { return initialised_; }
  UpgradeCatalog* catalog() const { return catalog_.get(); }
  std::vector<UpgradeChainView>& chainViews() { return chainViews_; }
  std::vector<UpgradeVisual>& visuals() { return visuals_; }
  engine::TMP_Text* pointsText() const { return pointsText_.get(); }
  void set_pointsText(engine::TMP_Text* t) { pointsText_ = t; }
  void set_defaultSelection(engine::GameObject* go) { defaultSelection_ = go; }
  UpgradeDetailsPanel* detailsPanel() const { return details_.get(); }
  UpgradeOfferEntry* selectedEntry() const { return selected_.get(); }

  std::string catalogPath = std::string(kUpgradeCatalogPath);
  std::string rootName = "Root";

 private:
  void Subscribe();
  void Unsubscribe();

  std::vector<UpgradeChainView> chainViews_;
  std::vector<UpgradeVisual> visuals_;
  engine::Ref<engine::TMP_Text> pointsText_;
  engine::Ref<engine::GameObject> defaultSelection_;
  engine::Ref<UpgradeDetailsPanel> details_;
  CachedResourceAsset loader_;
  engine::Ref<UpgradeCatalog> catalog_;
  engine::Ref<UpgradeOfferEntry> selected_;
  int pointsHandler_ = 0;
  int countersHandler_ = 0;
  uint32_t statesLevel_ = 0;   // the level and points the states were last computed with
  uint32_t statesPoints_ = 0;
  bool initialised_ = false;
  bool bound_ = false;
};

}  // namespace game
