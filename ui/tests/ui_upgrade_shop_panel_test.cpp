// The authored upgrade shop: panel 12 of both panel tables, its views holding every chain of the
// authored catalog without a cut, and the catalog offering every upgrade kind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "core/CachedResourceAsset.h"
#include "core/CoreTypes.h"
#include "core/Singleton.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/EnumInfo.h"
#include "engine/core/StringFormat.h"
#include "engine/core/GameObject.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Controls.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IProgressService.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PlayerProgressService.h"
#include "ui/PauseTabsScreen.h"
#include "ui/UiPanelIds.h"
#include "ui/UiPanelManager.h"
#include "ui/UiTypes.h"

#include <nlohmann/json.hpp>
#include "world/WorldTypes.h"
#include "world/shop/UpgradeCatalog.h"
#include "world/shop/UpgradeDetailsPanel.h"
#include "world/shop/UpgradeKind.h"
#include "world/shop/UpgradeLevelLabel.h"
#include "world/shop/UpgradeMenu.h"

namespace game {
namespace {

// Opens the authored upgrade shop through the panel manager and compares its slots with the
// catalog it shows, once for each panel table. SetUp registers the types, drops cached resources
// and creates the bootstrap hub; the test then sets the player's counters before the scene loads,
// since the slot states and the points text depend on them. A separate test reads the language
// files from disk and looks up the texts that the shop's details panel needs.
class UpgradeShopPanel : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterWorldTypes();
    RegisterUiTypes();
    // The cache is emptied here and again in TearDown, so no asset cached by one test is handed to
    // another.
    CachedResourceAsset::Unload();
    // This source yields no catalog and is set before the hub is created. The catalog under test
    // is the one the opened menu holds.
    AppBootstrap::SetCatalogSource([]() -> const UpgradeCatalog* { return nullptr; });
    hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    world.Frames(1);
  }
  void TearDown() override { CachedResourceAsset::Unload(); }

  engine::test::TestWorld world;
  PlayerProgressService* hub = nullptr;
};

TEST_P(UpgradeShopPanel, OpensAndBindsEveryChainOfTheCatalog) {
  // A reference into the live record: the two assignments below change the progress that the shop
  // will read.
  ProgressCounters& c = hub->Get<IProgressService>()->CurrentRecord().Counters;
  c.PlayerLevel = 1;
  c.UpgradePoints = 2;
  // The parameter is the path of a panel table, spliced into the scene as the bootstrap's config.
  // The manager is looked up after a frame has run.
  world.LoadScene(std::string(R"({"objects": [{"id": 1, "name": "Panels", "components": [
      {"type": "UiPanelBootstrap", "fields": {"config": {"asset": ")") + GetParam() + R"("}}}]}]})");
  world.Frames(1);
  UiPanelService* panels = UiPanelManager::Instance();
  ASSERT_NE(panels, nullptr);
  panels->Open(UiPanelIds::ButtonPanel);
  world.Frames(2);
  auto* screen = dynamic_cast<CloseButtonScreen*>(panels->GetOpenPanel(UiPanelIds::ButtonPanel));
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(screen->IsVisible());
  UpgradeMenu* menu = screen->gameObject()->GetComponent<UpgradeMenu>();
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(menu->initialised());
  ASSERT_NE(menu->catalog(), nullptr);
  ASSERT_NE(menu->detailsPanel(), nullptr);

  const UpgradeCatalog& catalog = *menu->catalog();
  std::set<std::string> offered;
  std::map<std::string, UpgradeEntryState> states;
  for (UpgradeChainView& view : menu->chainViews()) {
    // No slot may be left without an entry. A slot with no upgrade to show still holds one that
    // reports IsEmpty, which is why the loop below skips such entries after the null check.
    EXPECT_EQ(UpgradeDataQueries::FirstFree(view), nullptr) << "view " << view.groupId << " has a free slot";
    for (UpgradeSlotView& slot : view.slots) {
      UpgradeOfferEntry* e = slot.entry.get();
      ASSERT_NE(e, nullptr);
      if (e->IsEmpty()) continue;
      // insert reports false for a key that is already present, so an upgrade bound to two slots
      // fails here.
      EXPECT_TRUE(offered.insert(e->key()).second) << e->key();
      states[e->key()] = e->state();
      ASSERT_NE(slot.levelLabel.get(), nullptr);
      EXPECT_EQ(slot.levelLabel->text()->text(), std::to_string(e->definition().requiredLevel));
    }
  }
  std::set<std::string> authored;
  std::set<int32_t> kinds;
  for (const UpgradeCatalogNode& n : catalog.nodes) {
    // The root is a catalog node too, but it has no slot of its own, so it is left out of the
    // comparison.
    if (n.name == menu->rootName) continue;
    authored.insert(n.id);
    kinds.insert(static_cast<int32_t>(n.definition.kind));
  }
  // Comparing whole sets catches an upgrade without a slot as well as a slot whose upgrade is not
  // in the catalog.
  EXPECT_EQ(offered, authored) << "every authored upgrade has its slot";
  // The bound is a literal, so it has to be raised by hand when a kind beyond 15 is added.
  for (int32_t k = 1; k <= 15; ++k) EXPECT_TRUE(kinds.count(k)) << "kind " << k;
  for (const UpgradeCatalogLink& l : catalog.links) {
    // A link may start at the menu's root or at a catalog node, but it must end at a catalog node.
    EXPECT_TRUE(l.from == menu->RootId() || catalog.FindNode(l.from)) << l.from;
    EXPECT_NE(catalog.FindNode(l.to), nullptr) << l.to;
  }
  // Level 1 with 2 points: the level-1 first tiers are on offer, their successors wait.
  EXPECT_EQ(states["damage.1"], UpgradeEntryState::Purchasable);
  EXPECT_EQ(states["push.1"], UpgradeEntryState::Purchasable);
  EXPECT_EQ(states["damage.2"], UpgradeEntryState::LevelRequired);
  EXPECT_EQ(menu->pointsText()->text(), "2");

  screen->button()->Press();
  world.Frames(2);
  EXPECT_FALSE(screen->IsVisible());
}

// Every language has the requirement template and a description of every upgrade kind.
TEST(UpgradeShopTexts, EveryLanguageDescribesEveryKind) {
  engine::test::TestWorld world;
  // The panel is added just for its default requirementKey and descriptionPattern, so the test
  // follows those fields when they change.
  const UpgradeDetailsPanel* panel = world.Add<UpgradeDetailsPanel>("Details");
  for (const char* language : {"en", "fr-FR", "es-ES", "pt-BR"}) {
    std::ifstream in(std::filesystem::path(engine::Application::assetsPath()) / "localization" /
                     (std::string(language) + ".json"));
    ASSERT_TRUE(in) << language;
    const nlohmann::json table = nlohmann::json::parse(in);
    EXPECT_TRUE(table.contains(panel->requirementKey)) << language;
    for (const auto& member : engine::EnumMembers<UpgradeKind>()) {
      if (member.value == UpgradeKind::None) continue;
      // The key is built from the enum member's name. Renaming a member therefore changes the key
      // that all four language files must contain.
      const std::string key = engine::StringFormat(panel->descriptionPattern, member.name);
      EXPECT_TRUE(table.contains(key)) << language << ": " << key;
    }
  }
}

// The same test runs for both tables, so the shop panel has to be present and complete in each.
INSTANTIATE_TEST_SUITE_P(BothPanelTables, UpgradeShopPanel,
                         ::testing::Values("ui/Panels.asset", "ui/LevelPanels.asset"));

}  // namespace
}  // namespace game
