// The upgrade shop: the catalog bound into chain views, the offer states, press and hold on the
// realtime clock, purchases through the real progress hub and upgrade records, the details texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CachedResourceAsset.h"
#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/LocalizationAccess.h"
#include "core/MainThreadDispatcher.h"
#include "core/ServiceLocator.h"
#include "core/Singleton.h"
#include "core/UiSoundCues.h"
#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/Controls.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshPro.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IExperienceService.h"
#include "persistence/IProgressService.h"
#include "persistence/IUpgradeRecords.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/PlayerProgressService.h"
#include "world/WorldTypes.h"
#include "world/shop/UpgradeCatalog.h"
#include "world/shop/UpgradeDetailsPanel.h"
#include "world/shop/UpgradeMenu.h"
#include "world/shop/UpgradeOfferEntry.h"

namespace game {
namespace {

using engine::GameObject;
using State = UpgradeEntryState;

// Runs the upgrade shop against the real progress hub: a catalog asset is written to a temporary
// place, the menu binds it into chain views, and the tests press entries through the event system
// or directly. Points and level are written into the hub's current record, and results are read
// from the upgrade records, the purchase event, the visuals and this double, which records the
// purchase, hold and denied cues. The cue, localization and catalog sources have to be installed
// before the hub and the menu exist. A hold is counted in frames of 20 ms, so frame counts stand
// for exact times.
class ShopCues : public UiSoundCues {
 public:
  std::vector<std::string> calls;
  void Initialize(const ServiceArgs&) override {}
  void PlayCue0() override {}
  void PlayCue1() override {}
  void PlayCue2() override {}
  void PlayCue3() override {}
  void PlayCue4() override {}
  void PlayPurchase() override { calls.push_back("purchase"); }
  void SetHoldLoop(bool on) override { calls.push_back(on ? "hold on" : "hold off"); }
  void PlayCue8() override {}
  void PlayCue9() override { calls.push_back("denied"); }
  void PanelOpened(int) override {}
  void PanelClosed(int) override {}
  void PlayCue14() override {}
  void PlayCue16() override {}
  void PlayCue15() override {}
};

// Every key in brackets, except the requirement template.
class ShopLocalization : public LocalizationService {
 public:
  // Arguments 0 and 2 are opening colour tags without their closing bracket, which the template
  // supplies itself. Arguments 1 and 3 are the values: "<color=#FFC400" and 3 become
  // "<color=#FFC400>3</color>".
  static constexpr const char* kTemplate = "{0}>{1}</color> points, level {2}>{3}</color>";
  void Initialize(const ServiceArgs&) override {}
  engine::Event<>& LanguageChanged() override { return changed_; }
  engine::Task<std::string> GetStringAsync(std::string key) override { co_return Translate(key); }
  // The brackets show that a text went through translation and which key was asked for, as in
  // "[upgrade_description_MaxHealth]".
  std::string Translate(std::string_view key) override {
    if (key == "upgrade_requirement") return kTemplate;
    return "[" + std::string(key) + "]";
  }
  GameLanguage CurrentLanguage() override { return GameLanguage{}; }

 private:
  engine::Event<> changed_;
};

// The installed sources capture nothing, so they reach the doubles of the current test through
// these two pointers. SetUp points them at fixture members and TearDown clears them.
ShopCues* g_cues = nullptr;
ShopLocalization* g_localization = nullptr;

// A root and three chains: damage d1-d2-d3 and finisher f1 (both weapon group, a view of 2 slots),
// health h1-h2-h3 (vitals group, a view of 4 slots; h2 needs level 5).
constexpr const char* kCatalog = R"({"type": "UpgradeCatalog", "fields": {"count": 1,
  "links": [{"from": "root", "to": "d1"}, {"from": "root", "to": "h1"}, {"from": "root", "to": "f1"},
            {"from": "d1", "to": "d2"}, {"from": "d2", "to": "d3"}, {"from": "h1", "to": "h2"},
            {"from": "h2", "to": "h3"}],
  "nodes": [{"id": "root", "name": "Root"},
            {"id": "d1", "name": "Damage I", "definition": {"kind": 2, "cost": 1, "value": 10, "requiredLevel": 1}},
            {"id": "d2", "name": "Damage II", "definition": {"kind": 2, "cost": 2, "value": 10, "requiredLevel": 1}},
            {"id": "d3", "name": "Damage III", "definition": {"kind": 2, "cost": 3, "value": 10, "requiredLevel": 1}},
            {"id": "f1", "name": "Finisher", "definition": {"kind": 12, "cost": 1, "requiredLevel": 1}},
            {"id": "h1", "name": "Health I", "definition": {"kind": 4, "cost": 1, "value": 10, "requiredLevel": 1}},
            {"id": "h2", "name": "Health II", "definition": {"kind": 4, "cost": 3, "value": 10, "requiredLevel": 5}},
            {"id": "h3", "name": "Health III", "definition": {"kind": 4, "cost": 1, "value": 10, "requiredLevel": 1}}]}})";

// SetUp prepares the hub and the sources but no menu. Each test first chooses its points, level or
// catalog and then calls Build, because binding and the first states depend on them.
class UpgradeShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterWorldTypes();
    // The frame rate belongs to the application and not to this world, so the old value is kept
    // and put back in TearDown.
    previousRate = engine::Application::targetFrameRate();
    g_cues = &cues;
    ServiceLocator<UiSoundCues>::SetSource([]() -> UiSoundCues* { return g_cues; });
    previousLocalization = LocalizationAccess::source();
    g_localization = &localization;
    LocalizationAccess::SetSource([]() -> LocalizationService* { return g_localization; });
    world.UseTempAssets();
    world.WriteAsset("resources/ShopCatalog.asset", kCatalog);
    // The cached asset outlives a test. Without this the menu could get the catalog of an earlier
    // test and not the one just written.
    CachedResourceAsset::Unload();
    // The hub runs without a catalog here. The menu loads its own through catalogPath.
    AppBootstrap::SetCatalogSource([]() -> const UpgradeCatalog* { return nullptr; });
    hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    ASSERT_NE(hub, nullptr);
    world.Frames(1);  // the hub's start steps (they set the frame rate)
    engine::Application::set_targetFrameRate(50);  // 20 ms frames
    xp = hub->Get<IExperienceService>();
    records = hub->Upgrades();
    ASSERT_NE(xp, nullptr);
    ASSERT_NE(records, nullptr);
    events = world.Add<engine::EventSystem>("EventSystem");
    // Keeps the kind's number for each announced purchase, so buying a damage tier adds 2.
    purchased_ = GameEvents::UpgradePurchased.Add([this](const UpgradeDefinition& d) {
      bought.push_back(static_cast<int>(d.kind));
    });
  }
  void TearDown() override {
    // The callback holds this fixture's address, so it must be gone before the fixture is.
    GameEvents::UpgradePurchased.Remove(purchased_);
    ServiceLocator<UiSoundCues>::SetSource(nullptr);
    LocalizationAccess::SetSource(previousLocalization);
    g_cues = nullptr;
    g_localization = nullptr;
    CachedResourceAsset::Unload();
    engine::Application::set_targetFrameRate(previousRate);
  }

  // Writes the counters directly and announces nothing. A menu that is already open shows the new
  // values only after RefreshStates or when it is enabled again.
  void Set(uint32_t points, uint32_t level) {
    ProgressCounters& c = hub->Get<IProgressService>()->CurrentRecord().Counters;
    c.UpgradePoints = points;
    c.PlayerLevel = level;
  }

  // An entry with its selectable, tint graphic, highlight and icon images.
  UpgradeOfferEntry* Entry(GameObject* parent, const std::string& name) {
    GameObject* go = world.Spawn(name);
    go->transform()->SetParent(parent->transform());
    auto* tint = go->AddComponent<engine::Image>();
    auto* button = go->AddComponent<engine::Button>();
    // The button's target graphic is what the entry tints, and the state tests read its alpha.
    button->set_targetGraphic(tint);
    // The highlight needs an object of its own, since it is shown and hidden by switching that
    // whole object. On the entry's object this would switch off the entry too.
    GameObject* highlight = world.Spawn(name + "/Highlight");
    highlight->transform()->SetParent(go->transform());
    GameObject* icon = world.Spawn(name + "/Icon");
    icon->transform()->SetParent(go->transform());
    auto* entry = go->AddComponent<UpgradeOfferEntry>();
    entry->set_highlight(highlight->AddComponent<engine::Image>());
    entry->set_icon(icon->AddComponent<engine::Image>());
    return entry;
  }

  // The menu with a weapon view of 2 slots and a vitals view of 4; started.
  void Build() {
    GameObject* root = world.Spawn("Shop");
    // Kept inactive while it is put together, so that the menu wakes only when its path, views and
    // texts are all in place.
    root->SetActive(false);
    menu = root->AddComponent<UpgradeMenu>();
    menu->catalogPath = "ShopCatalog";
    UpgradeChainView weapon{upgrade_groups::kWeapon, {}};
    // The slots are made in tier order: the first holds the first tier of the chain and the next
    // its successor.
    for (int i = 0; i < 2; ++i) weapon.slots.push_back({Entry(root, "W" + std::to_string(i)), {}});
    UpgradeChainView vitals{upgrade_groups::kVitals, {}};
    for (int i = 0; i < 4; ++i) vitals.slots.push_back({Entry(root, "V" + std::to_string(i)), {}});
    menu->chainViews() = {weapon, vitals};
    menu->visuals() = {UpgradeVisual{}};
    menu->set_pointsText(points = world.Add<engine::TextMeshProUGUI>("Points"));
    points->transform()->SetParent(root->transform());
    GameObject* panel = world.Spawn("Details");
    panel->transform()->SetParent(root->transform());
    details = panel->AddComponent<UpgradeDetailsPanel>();
    details->set_texts(panel->AddComponent<engine::Image>(), world.Add<engine::TextMeshProUGUI>("Name"),
                       world.Add<engine::TextMeshProUGUI>("Requirement"), world.Add<engine::TextMeshProUGUI>("Text"));
    // Wakes the menu and the panel, and the frame after it lets their start steps run before a
    // test looks at them.
    root->SetActive(true);
    world.Frames(1);
  }

  // View 0 is the weapon view and view 1 the vitals view, so Slot(1, 1) is the second health tier.
  // The indices are not checked.
  UpgradeOfferEntry* Slot(size_t view, size_t slot) { return menu->chainViews()[view].slots[slot].entry.get(); }
  UpgradeOfferEntry* D1() { return Slot(0, 0); }
  UpgradeOfferEntry* D2() { return Slot(0, 1); }
  // Free slots are left out. With the standard catalog the result is five states, in the order d1,
  // d2, h1, h2, h3.
  std::vector<State> States() {
    std::vector<State> out;
    for (auto& view : menu->chainViews())
      for (UpgradeOfferEntry* e : UpgradeDataQueries::Entries(view))
        if (!e->IsEmpty()) out.push_back(e->state());
    return out;
  }

  engine::test::TestWorld world;
  ShopCues cues;
  ShopLocalization localization;
  LocalizationAccess::Source previousLocalization = nullptr;
  int previousRate = -1;
  PlayerProgressService* hub = nullptr;
  IExperienceService* xp = nullptr;
  IUpgradeRecords* records = nullptr;
  engine::EventSystem* events = nullptr;
  UpgradeMenu* menu = nullptr;
  UpgradeDetailsPanel* details = nullptr;
  engine::TMP_Text* points = nullptr;
  std::vector<int> bought;
  HubToken purchased_ = 0;
};

TEST_F(UpgradeShopTest, TheCatalogFillsTheViewsFromTheRootInTierOrderAndCutsLongChains) {
  Set(0, 1);
  Build();
  ASSERT_TRUE(menu->initialised());
  EXPECT_EQ(menu->RootId(), "root");
  // The weapon view holds d1 and d2: d3 and the second weapon chain (f1) find no free slot.
  EXPECT_EQ(D1()->key(), "d1");
  EXPECT_EQ(D2()->key(), "d2");
  EXPECT_EQ(D1()->Name(), "Damage I");
  EXPECT_EQ(Slot(1, 0)->key(), "h1");
  EXPECT_EQ(Slot(1, 1)->key(), "h2");
  EXPECT_EQ(Slot(1, 2)->key(), "h3");
  EXPECT_TRUE(Slot(1, 3)->IsEmpty());
  // Three health tiers fill three of the four slots, so the fourth is the first free one. The full
  // weapon view answers null.
  EXPECT_EQ(UpgradeDataQueries::FirstFree(menu->chainViews()[1])->entry.get(), Slot(1, 3));
  EXPECT_EQ(UpgradeDataQueries::FirstFree(menu->chainViews()[0]), nullptr);
  EXPECT_EQ(Slot(1, 1)->GetRequirement(), (UpgradeRequirement{3, 5}));
  // An id that is not in the catalog gives an empty list and no failure.
  const std::vector<const UpgradeCatalogNode*> next = menu->NextNodes("missing");
  EXPECT_TRUE(next.empty());
}

TEST_F(UpgradeShopTest, AMissingFirstTierEndsTheFillingAndAChainWithoutAViewIsSkipped) {
  // The push chain's group has no view here: it is skipped with a warning, the health chain binds;
  // the missing node ends the filling, so the damage chain after it stays unbound.
  world.WriteAsset("resources/ShopCatalog.asset", R"({"type": "UpgradeCatalog", "fields": {"count": 1,
    "links": [{"from": "root", "to": "p1"}, {"from": "root", "to": "h1"}, {"from": "root", "to": "gone"},
              {"from": "root", "to": "d1"}, {"from": "h1", "to": "nowhere"}],
    "nodes": [{"id": "root", "name": "Root"},
              {"id": "p1", "name": "Push", "definition": {"kind": 11, "cost": 1, "requiredLevel": 1}},
              {"id": "h1", "name": "Health I", "definition": {"kind": 4, "cost": 1, "requiredLevel": 1}},
              {"id": "d1", "name": "Damage I", "definition": {"kind": 2, "cost": 1, "requiredLevel": 1}}]}})");
  Set(1, 1);
  Build();
  // The push chain comes first in the links but takes no slot, so the health chain still starts in
  // the first vitals slot.
  EXPECT_EQ(Slot(1, 0)->key(), "h1");
  EXPECT_TRUE(Slot(1, 1)->IsEmpty()) << "a missing successor ends the chain";
  EXPECT_TRUE(D1()->IsEmpty());
  EXPECT_TRUE(world.log().Contains(engine::LogType::Warning, "no chain view shows the chain of 'p1'"));
  menu->RefreshStates();  // free slots are skipped
  // h1 costs 1 and needs level 1, just what Set(1, 1) gave.
  EXPECT_EQ(Slot(1, 0)->state(), State::Purchasable);
}

TEST_F(UpgradeShopTest, TheStateTable) {
  struct Row {
    const char* what;
    uint32_t points, level;
    std::vector<std::string> owned;
    std::vector<State> states;  // d1 d2 | h1 h2 h3
  };
  // Together the rows fix the order of the checks: owned first, then the level, then whether the
  // tier before is owned and the points cover the cost. With 5 points and h1 unowned, h2 is
  // LevelRequired at level 1 but Locked at level 5, where the level no longer stops it.
  const Row rows[] = {
      {"no points: locked, level gate first", 0, 1, {},
       {State::Locked, State::Locked, State::Locked, State::LevelRequired, State::Locked}},
      {"first tiers purchasable, the level gate before an unowned tier", 5, 1, {},
       {State::Purchasable, State::Locked, State::Purchasable, State::LevelRequired, State::Locked}},
      {"an owned tier opens the next; after a level gate, locked", 5, 1, {"d1"},
       {State::Owned, State::Purchasable, State::Purchasable, State::LevelRequired, State::Locked}},
      {"owned shows even below its level; purchasable only after owned tiers", 5, 5, {"h1", "h2"},
       {State::Purchasable, State::Locked, State::Owned, State::Owned, State::Purchasable}},
      {"a tier after an unowned one is locked though affordable", 5, 5, {},
       {State::Purchasable, State::Locked, State::Purchasable, State::Locked, State::Locked}},
      {"owned below the level", 0, 0, {"d1"},
       {State::Owned, State::LevelRequired, State::LevelRequired, State::LevelRequired, State::LevelRequired}},
  };
  Build();
  for (const Row& r : rows) {
    // The menu is built once for all rows, so tiers owned in the row before have to be removed
    // first.
    records->Reset();
    // Ownership goes by the key alone, so an empty definition is enough.
    for (const std::string& key : r.owned) records->AddIfAbsent(key, UpgradeDefinition{});
    Set(r.points, r.level);
    menu->RefreshStates();
    EXPECT_EQ(States(), r.states) << r.what;
  }
}

TEST_F(UpgradeShopTest, StatesShowAsHighlightFillAndTint) {
  Set(1, 1);
  Build();
  struct Row {
    State state;
    bool highlight;
    float fill, alpha;
    bool raised;
  };
  // Purchasable starts with an empty fill because holding raises it towards 1. LevelRequired looks
  // like Locked but does not raise the state callback. A value outside the enum, here 7, is shown
  // like Purchasable.
  const Row rows[] = {{State::Locked, false, 1.f, 0.5f, true},
                      {State::Purchasable, true, 0.f, 1.f, true},
                      {State::LevelRequired, false, 1.f, 0.5f, false},
                      {State::Owned, false, 1.f, 1.f, true},
                      {static_cast<State>(7), true, 0.f, 1.f, true}};
  UpgradeOfferEntry* e = D1();
  int raised = 0;
  e->AddStateApplied([&raised] { ++raised; });
  for (const Row& r : rows) {
    raised = 0;
    // Set on the entry directly, so the catalog, points and level play no part in what is shown.
    e->SetState(r.state);
    EXPECT_EQ(e->highlight()->gameObject()->activeSelf(), r.highlight) << static_cast<int>(r.state);
    EXPECT_FLOAT_EQ(e->icon()->fillAmount(), r.fill) << static_cast<int>(r.state);
    EXPECT_FLOAT_EQ(e->selectable()->targetGraphic()->color().a, r.alpha) << static_cast<int>(r.state);
    EXPECT_EQ(raised, r.raised ? 1 : 0) << static_cast<int>(r.state);
  }
}

TEST_F(UpgradeShopTest, HoldingExactly2000MsBuysNothingTheNextFrameBuys) {
  Set(5, 1);
  Build();
  ASSERT_EQ(D1()->state(), State::Purchasable);
  events->PointerDown(D1()->icon()->gameObject());  // the icon passes the press to its entry
  EXPECT_TRUE(D1()->pressed());
  // 100 frames of 20 ms are exactly 2000 ms. The hold has to be longer than that, so the fill is
  // already full while nothing is bought, and frame 101, at 2020 ms, makes the purchase.
  world.Frames(100);  // 2000 ms
  EXPECT_FALSE(records->Exists("d1"));
  EXPECT_FLOAT_EQ(D1()->icon()->fillAmount(), 1.f);
  EXPECT_TRUE(bought.empty());
  world.Frames(1);
  EXPECT_TRUE(records->Exists("d1"));
  // The tier costs 1 of the 5 points. The 4 left also cover d2, which costs 2, so it opens below.
  EXPECT_EQ(xp->UpgradePoints(), 4u);
  EXPECT_EQ(bought, (std::vector<int>{2}));
  // The same refresh turns the bought entry owned and its successor purchasable.
  EXPECT_EQ(D1()->state(), State::Owned);
  EXPECT_EQ(D2()->state(), State::Purchasable);
  EXPECT_EQ(points->text(), "4");
  // Checked before the release: a hold that ends in a purchase plays the purchase cue and has sent
  // no "hold off" up to here.
  EXPECT_EQ(cues.calls, (std::vector<std::string>{"hold on", "purchase"}));
  events->PointerUp();
  // 4000 ms more, twice the hold time. Neither the owned d1 nor d2, which has just become
  // purchasable, may be bought without a new press.
  world.Frames(200);
  EXPECT_EQ(bought.size(), 1u);  // one purchase per hold
  EXPECT_EQ(records->Entries().size(), 1u);
}

TEST_F(UpgradeShopTest, AReleaseAt1500MsBuysNothingAndResetsTheFill) {
  Set(5, 1);
  Build();
  events->PointerDown(D1()->gameObject());
  world.Frames(75);
  // 75 frames are 1500 ms, and 1500 / 2000 = 0.75. The tolerance is a little more than one frame's
  // share, 20 / 2000 = 0.01.
  EXPECT_NEAR(D1()->icon()->fillAmount(), 0.75f, 0.011f);
  events->PointerUp();
  EXPECT_FALSE(D1()->pressed());
  EXPECT_FLOAT_EQ(D1()->icon()->fillAmount(), 0.f);
  EXPECT_EQ(D1()->state(), State::Purchasable);
  // Another 2000 ms. Had the time gone on counting after the release, it would now be at 3500 ms
  // and d1 would be bought.
  world.Frames(100);
  EXPECT_FALSE(records->Exists("d1"));
  EXPECT_EQ(xp->UpgradePoints(), 5u);
  EXPECT_EQ(cues.calls, (std::vector<std::string>{"hold on", "hold off"}));
}

TEST_F(UpgradeShopTest, ClosingTheShopDuringAHoldEndsTheHoldAndItsCue) {
  Set(5, 1);
  Build();
  events->PointerDown(D1()->gameObject());
  world.Frames(50);
  // Switching the menu's object off disables the entries below it, and that has to end a hold even
  // though the pointer is still down.
  menu->gameObject()->SetActive(false);
  EXPECT_FALSE(D1()->pressed());
  EXPECT_EQ(cues.calls, (std::vector<std::string>{"hold on", "hold off"}));
  menu->gameObject()->SetActive(true);
  // 1000 ms before closing and 2000 ms now would pass the limit if the hold had survived, so an
  // unbought d1 shows that it did not resume.
  world.Frames(100);
  EXPECT_FALSE(records->Exists("d1"));
  events->PointerUp();  // the later release only switches the cue off again
  EXPECT_EQ(cues.calls, (std::vector<std::string>{"hold on", "hold off", "hold off"}));
  EXPECT_TRUE(bought.empty());
}

TEST_F(UpgradeShopTest, PressesThatCannotBuy) {
  Set(0, 1);
  Build();
  // Press is called directly, so these checks do not depend on the event system.
  D1()->Press();  // 0 points: denied
  EXPECT_FALSE(D1()->pressed());
  Slot(1, 1)->Press();  // level 5 needed: denied
  EXPECT_EQ(cues.calls, (std::vector<std::string>{"denied", "denied"}));

  cues.calls.clear();
  records->AddIfAbsent("d1", UpgradeDefinition{});
  Set(5, 1);
  menu->RefreshStates();
  ASSERT_EQ(D1()->state(), State::Owned);
  D1()->Press();  // owned and covered: only the flag
  EXPECT_TRUE(D1()->pressed());
  // 3000 ms is well past the hold time, yet an owned entry spends nothing and starts no hold cue,
  // although its pressed flag is set.
  world.Frames(150);
  EXPECT_TRUE(cues.calls.empty());
  EXPECT_EQ(xp->UpgradePoints(), 5u);
}

TEST_F(UpgradeShopTest, APurchaseOfAStoredKeyOrWithShortPointsChangesNothing) {
  Set(5, 1);
  Build();
  // Stored without a call to RefreshStates, so it is up to Purchase itself to find the key among
  // the records.
  records->AddIfAbsent("d1", D1()->definition());
  D1()->Purchase();  // already stored: nothing is spent or announced
  EXPECT_EQ(xp->UpgradePoints(), 5u);
  EXPECT_TRUE(bought.empty());

  Set(1, 1);
  // With 1 point against a cost of 2, the refused spend must also stop the record, the event and
  // the cue, so that no tier is owned without being paid for.
  D2()->Purchase();  // costs 2: the spend is refused
  EXPECT_EQ(xp->UpgradePoints(), 1u);
  EXPECT_FALSE(records->Exists("d2"));
  EXPECT_TRUE(bought.empty());
  EXPECT_NE(D2()->state(), State::Owned);
  EXPECT_TRUE(cues.calls.empty());
}

TEST_F(UpgradeShopTest, ThePointsTextFollowsChanges) {
  Set(3, 1);
  Build();
  EXPECT_EQ(points->text(), "3");
  // A spend through the service announces the change, so the text follows at once, without a frame
  // or a refresh.
  ASSERT_TRUE(xp->TrySpendPoints(2));
  EXPECT_EQ(points->text(), "1");
  menu->gameObject()->SetActive(false);  // unsubscribed while disabled
  ASSERT_TRUE(xp->TrySpendPoints(1));
  EXPECT_EQ(points->text(), "1");
  Set(7, 1);
  menu->gameObject()->SetActive(true);  // the refresh at enable
  EXPECT_EQ(points->text(), "7");
  // The text going from 7 to 6 shows that enabling the menu has subscribed it again and not just
  // refreshed it once.
  ASSERT_TRUE(xp->TrySpendPoints(1));
  EXPECT_EQ(points->text(), "6");
}

TEST_F(UpgradeShopTest, ALevelUpWhileTheShopIsOpenRefreshesItsStatesAndPoints) {
  // The first tiers need level 1, so at level 0 they wait for the level and not for points.
  Set(0, 0);
  Build();
  ASSERT_EQ(D1()->state(), State::LevelRequired);
  // The controller is reached through AppBootstrap, while the fixture holds the hub by its base
  // type.
  auto* bootstrap = dynamic_cast<AppBootstrap*>(hub);
  ASSERT_NE(bootstrap, nullptr);
  // Exactly the first threshold is enough for level 1, and the level brings one upgrade point.
  bootstrap->controller()->AddExperience(static_cast<int>(ProgressCounters::kFirstThreshold));
  ASSERT_EQ(xp->PlayerLevel(), 1u);
  ASSERT_EQ(xp->UpgradePoints(), 1u);
  // The menu's refresh after a level-up goes through the dispatcher's queue. No frame runs here,
  // so the queue is drained by hand.
  MainThreadDispatcher::Drain();
  // Both first tiers cost 1 and there is just 1 point. Each entry is judged on its own, so both
  // are purchasable until one is bought.
  EXPECT_EQ(D1()->state(), State::Purchasable);
  EXPECT_EQ(Slot(1, 0)->state(), State::Purchasable);
  EXPECT_EQ(points->text(), "1");
}

TEST_F(UpgradeShopTest, SelectingAnEntryShowsItsDetails) {
  Set(0, 1);
  Build();
  // The selection travels from the event system through the entry to the menu, which remembers it
  // and fills the details panel.
  events->SetSelectedGameObject(Slot(1, 1)->gameObject());
  EXPECT_EQ(menu->selectedEntry(), Slot(1, 1));
  EXPECT_EQ(details->nameText()->text(), "Health II");
  EXPECT_EQ(details->requirementText()->text(),
            "<color=#FFC400>3</color> points, level <color=#FFC400>5</color>");
  // The key ends in the name of the enum member, here MaxHealth for kind 4, so renaming a member
  // also changes the key that is looked up.
  EXPECT_EQ(details->descriptionText()->text(), "[upgrade_description_MaxHealth]");
  menu->ClearSelection();
  menu->PressSelected();  // nothing remembered: nothing
  EXPECT_TRUE(cues.calls.empty());
}

TEST_F(UpgradeShopTest, TheRequirementTextPassesCostAndLevelAsArgumentsOneAndThree) {
  // This panel has no menu and no text fields: the formatting needs only the template and the two
  // numbers.
  UpgradeDetailsPanel* panel = world.Add<UpgradeDetailsPanel>("Details");
  EXPECT_EQ(panel->ColorTag(), "<color=#FFC400");
  EXPECT_EQ(panel->FormatRequirement({3, 5}), "<color=#FFC400>3</color> points, level <color=#FFC400>5</color>");
}

}  // namespace
}  // namespace game
