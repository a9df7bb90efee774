// The slot pictures, the bag button with its key pips, and the inventory page over the level's real reserve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Sprite.h"
#include "ui/InventoryUi.h"
#include "ui/UiTypes.h"
#include "world/doubles/PlayerServiceDouble.h"
#include "world/items/ItemContainerQueries.h"

namespace game {
namespace {

// Tests the slot icon, the bag button and the inventory page against a player service that is
// backed by a working ItemContainerQueries, so capacity limits, adds and removals follow the bag's
// own rules. The bag counts as available as soon as it has capacity, which makes a fresh bag the
// "no bag" case. The widget and page tests build their object inactive, wire its parts, activate
// it, then change the bag through the service and read back slot kinds, alphas and active flags.
class BagService : public doubles::PlayerServiceDouble {
 public:
  ItemContainerQueries bag;
  std::vector<ItemKind> kinds;
  bool IsInventoryAvailable() override { return bag.HasCapacity(); }
  IItemReserve* Reserve() override { return &bag; }
  int CountInReserve(ItemKind kind) override { return bag.Count(kind); }
  std::vector<ItemKind> PrimaryContainerKinds() override { return kinds; }
};

// The source lambda in SetUp captures nothing and reads the current fixture's service from here.
BagService* g_service = nullptr;

class InventoryUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.UseTempAssets();
    RegisterUiTypes();
    MainThreadDispatcher::EnsureCreated();
    g_service = &service;
    ServiceLocator<PlayerService>::SetSource([] { return static_cast<PlayerService*>(g_service); });
    // Kinds start at 1 and the vector at 0, so kind k has its picture at sprites[k - 1]: kind 7 is
    // sprites[6].
    for (int k = 1; k <= 9; ++k) {
      const std::string path = "icons/item" + std::to_string(k) + ".asset";
      world.WriteAsset(path, R"({"type": "Sprite", "fields": {}})");
      sprites.push_back(dynamic_cast<engine::Sprite*>(engine::AssetDatabase::Load(path)));
    }
    world.WriteAsset("icons/empty.asset", R"({"type": "Sprite", "fields": {}})");
    empty = dynamic_cast<engine::Sprite*>(engine::AssetDatabase::Load("icons/empty.asset"));
  }
  // The service dies with the fixture, so the locator must stop handing it out.
  void TearDown() override { ServiceLocator<PlayerService>::SetSource(nullptr); }

  // The image starts with the empty picture at alpha 0.4, so a test that later reads 1 knows
  // SetItem raised it.
  ItemSlotIcon* Icon(const char* name = "Slot") {
    auto* icon = world.Add<ItemSlotIcon>(name);
    auto* image = icon->gameObject()->AddComponent<engine::Image>();
    image->set_sprite(empty);
    image->set_color({1, 1, 1, 0.4f});
    icon->set_image(image);
    for (int k = 1; k <= 9; ++k) icon->set_sprite(k, sprites[static_cast<size_t>(k - 1)]);
    return icon;
  }
  InventorySlotList* List() {
    auto* list = world.Add<InventorySlotList>("Bag");
    ItemSlotIcon* prefab = Icon("SlotPrefab");
    // The prefab is just the template for the list's slots, so it is kept out of sight in the
    // scene.
    prefab->gameObject()->SetActive(false);
    list->set_slotPrefab(prefab);
    return list;
  }
  std::vector<int> Kinds(const InventorySlotList* list) const {
    std::vector<int> out;
    for (const auto& s : list->slots()) out.push_back(s->kind());
    return out;
  }
  // Capacity comes first because a full bag refuses an add. The result of TryAdd is not checked,
  // so passing more kinds than there is room for would drop the surplus without a failure here.
  void Bag(int capacity, std::vector<int> kinds) {
    service.bag.RaiseCapacity(capacity);
    for (int k : kinds) service.bag.TryAdd(ItemRecord(static_cast<ItemKind>(k), 1));
  }

  engine::test::TestWorld world;
  BagService service;
  std::vector<engine::Sprite*> sprites;
  engine::Sprite* empty = nullptr;
};

TEST_F(InventoryUiTest, ASlotShowsItsKindsPictureAndTheEmptyPictureFullyOpaque) {
  ItemSlotIcon* icon = Icon();
  icon->SetItem(7);
  EXPECT_EQ(icon->image()->overrideSprite(), sprites[6]);
  icon->SetItem(0);
  EXPECT_EQ(icon->image()->overrideSprite(), empty);
  EXPECT_EQ(icon->image()->color().a, 1.f);
  // Pictures exist for kinds 1 to 9, so 42 has none. The slot must remember the kind and leave the
  // picture as it was.
  icon->SetItem(42);
  EXPECT_TRUE(icon->HasKind(42));
  EXPECT_EQ(icon->image()->overrideSprite(), empty) << "only the stored kind changes";
}

TEST_F(InventoryUiTest, TheBagButtonCopiesTheBagOnceAndFollowsChangesWithItsPips) {
  engine::GameObject* go = world.Spawn("BagButton");
  // Kept inactive until set_parts has run, so the widget is first enabled with its list and pips
  // in place.
  go->SetActive(false);
  auto* widget = go->AddComponent<InventorySlotWidget>();
  InventorySlotList* list = List();
  std::vector<engine::Image*> pips;
  for (int i = 0; i < 3; ++i) pips.push_back(world.Add<engine::Image>("Pip"));
  widget->set_parts(list->gameObject(), pips[0], pips[1], pips[2]);
  go->SetActive(true);
  world.Frames(1);
  EXPECT_FALSE(go->activeSelf()) << "hidden until the player owns a bag";

  Bag(4, {5, 5, 2});  // the capacity rise is the bag's first change
  // Three items in a bag of four leave one trailing 0 in the list. Kind 5 is the key, so two of
  // the three pips are lit and the third stays at 0.1.
  EXPECT_TRUE(go->activeSelf());
  EXPECT_EQ(Kinds(list), (std::vector<int>{5, 5, 2, 0}));
  const auto alphas = [&] {
    std::vector<float> a;
    for (auto* p : pips) a.push_back(p->color().a);
    return a;
  };
  EXPECT_EQ(alphas(), (std::vector<float>{1.f, 1.f, 0.1f}));

  service.bag.RaiseCapacity(6);
  EXPECT_EQ(Kinds(list), (std::vector<int>{5, 5, 2, 0, 0, 0})) << "entries are not copied again";
  // Two keys become one, and the freed slot keeps its place as 0 instead of the later entries
  // moving up.
  service.bag.Remove(ItemKind::Key);
  EXPECT_EQ(Kinds(list), (std::vector<int>{0, 5, 2, 0, 0, 0})) << "only the first slot of the kind empties";
  EXPECT_EQ(alphas(), (std::vector<float>{1.f, 0.1f, 0.1f}));

  // Each request flips the list's visibility: the first hides it, the second shows it again.
  GameEvents::InventoryToggleRequested.Raise();
  EXPECT_FALSE(list->gameObject()->activeSelf());
  GameEvents::InventoryToggleRequested.Raise();
  EXPECT_TRUE(list->gameObject()->activeSelf());
}

TEST_F(InventoryUiTest, ThePageIsGreyedWithoutABagAndShowsAsManySlotKindsAsItHasViews) {
  engine::GameObject* go = world.Spawn("InventoryPage");
  // As with the bag button, the page must not be enabled before its parts are set.
  go->SetActive(false);
  auto* group = go->AddComponent<engine::CanvasGroup>();
  auto* page = go->AddComponent<InventoryPanel>();
  InventorySlotList* list = List();
  list->transform()->SetParent(go->transform(), false);
  engine::GameObject* overlay = world.Spawn("Lock");
  overlay->SetActive(false);
  InventoryPanel::Parts parts;
  // Two views face three kinds in the service, so the third kind, the hammer, has nowhere to show
  // and is left out.
  parts.slotViews = {Icon("View1"), Icon("View2")};
  parts.canvasGroup = group;
  parts.lockOverlay = overlay;
  page->set_parts(parts);
  service.kinds = {ItemKind::StarterPrimary, ItemKind::Key, ItemKind::Hammer};
  go->SetActive(true);
  world.Frames(2);
  EXPECT_EQ(group->alpha(), InventoryPanel::kLockedAlpha);
  EXPECT_TRUE(overlay->activeSelf());
  EXPECT_EQ(parts.slotViews[0]->kind(), static_cast<int>(ItemKind::StarterPrimary));
  EXPECT_EQ(parts.slotViews[1]->kind(), static_cast<int>(ItemKind::Key));

  // The first capacity turns the page from locked to open. One key in a bag of two gives {5, 0},
  // and the second key then fills the 0.
  Bag(2, {5});
  EXPECT_EQ(group->alpha(), 1.f);
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_EQ(Kinds(list), (std::vector<int>{5, 0}));
  service.bag.TryAdd(ItemRecord(ItemKind::Key, 1));
  EXPECT_EQ(Kinds(list), (std::vector<int>{5, 5}));
  service.bag.TryAdd(ItemRecord(ItemKind::Key, 1));  // full: refused, nothing changes
  EXPECT_EQ(Kinds(list), (std::vector<int>{5, 5}));
}

}  // namespace
}  // namespace game
