// The leaderboard screen over the local leaderboard file through the real leaderboard service:
// own rank and score, a thousand rows through a fixed pool, names shown as written, reloads on
// later shows and a failed download.
#include <gtest/gtest.h>

#include <string>

#include "core/CoreTypes.h"
#include "core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Assets.h"
#include "engine/core/Transform.h"
#include "engine/steam/LocalLeaderboardFile.h"
#include "engine/steam/SteamManager.h"
#include "engine/testing/TestWorld.h"
#include "persistence/AppBootstrap.h"
#include "persistence/IScoreService.h"
#include "persistence/LeaderboardServiceHost.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/SteamLeaderboardService.h"
#include "ui/LeaderboardScreen.h"
#include "ui/UiTypes.h"
#include "world/shop/UpgradeCatalog.h"

namespace game {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::TMP_Text;
using engine::TextMeshProUGUI;

// Writes 1200 rivals into the local leaderboard file, boots the progress hub and its score service
// over it, and drives a LeaderboardScreen built by hand. The order matters: SetUp writes the file
// and sets the catalog source, Boot creates the hub and posts the player's score, and BuildScreen
// then adds the screen that downloads the entries. The screen fills the two own-value texts and
// feeds the scroll list, whose few row objects are reused, so the tests translate a data row into
// a pool item before reading its texts.
constexpr int kRivals = 1200;
// Rival i scores (1200 - i) * 10. Rival 699 has 5010 and rival 700 has 5000, so 5005 falls between
// them and the player's rank is 701.
constexpr int kOwnScore = 5005;  // above 700 rivals
// An opening size tag that is never closed: if the name were parsed as markup, the tag would
// vanish from the parsed text and could change the size of what follows.
const char* const kTagName = "<size=400>Loud";

class LeaderboardScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
    RegisterUiTypes();
    engine::LocalLeaderboardFile::Board board{std::string(SteamLeaderboardService::kLeaderboardName), {}};
    // Scores fall from 12000 to 10 as i grows, so file order is also rank order. The tagged name
    // at i = 3 is therefore expected at rank 4.
    for (int i = 0; i < kRivals; ++i)
      board.rows.push_back({5000u + static_cast<uint64_t>(i), i == 3 ? kTagName : "rival" + std::to_string(i),
                            (kRivals - i) * 10});
    // The data must be in place before Boot starts the service that loads it.
    world.WriteData(std::string(engine::SteamManager::kLeaderboardFileName), engine::LocalLeaderboardFile::ToJson({board}));
    catalog = engine::ScriptableObject::CreateInstance<UpgradeCatalog>();
    AppBootstrap::SetCatalogSource([this]() -> const UpgradeCatalog* { return catalog; });
  }

  void Boot(bool failing = false) {
    // Set before the hub is created, so start-up already runs under the chosen mode. A failing
    // boot posts no score.
    engine::SteamManager::set_simulateIOFailure(failing);
    hub = Singleton<AppBootstrap, PlayerProgressService>::Instance();
    world.Frames(3);
    if (!failing) {
      // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
      // statement.
      ASSERT_NE(hub->Get<IScoreService>(), nullptr);
      hub->Get<IScoreService>()->AddScore(kOwnScore);
      world.Frames(3);
    }
  }

  TMP_Text* Text(const std::string& name, engine::Transform* parent) {
    GameObject* go = world.Spawn(name);
    go->transform()->SetParent(parent, false);
    go->AddComponent<RectTransform>();
    return go->AddComponent<TextMeshProUGUI>();
  }

  // The screen as its prefab lays it out: texts, a close button, a 400-high list of 40-high rows.
  void BuildScreen() {
    GameObject* root = world.Spawn("Leaderboard");
    root->AddComponent<RectTransform>()->set_sizeDelta({600, 800});
    // No frame runs between adding the screen and handing it its last part. A Frames call in
    // between would let it run half wired.
    screen = root->AddComponent<LeaderboardScreen>();
    screen->set_ownRankText(Text("OwnRank", root->transform()));
    screen->set_ownScoreText(Text("OwnScore", root->transform()));
    GameObject* close = world.Spawn("Close");
    close->transform()->SetParent(root->transform(), false);
    screen->set_closeButton(close->AddComponent<engine::Button>());
    GameObject* listGo = world.Spawn("List");
    listGo->transform()->SetParent(root->transform(), false);
    listGo->AddComponent<RectTransform>()->set_sizeDelta({500, 400});
    list = listGo->AddComponent<InfiniteScrollView>();
    // The list must not set itself up on its own start, because its rows come from the screen once
    // the entries are there.
    list->set_initializeOnStart(false);
    // Without inertia the content moves by the positions a test sets and does not glide on
    // afterwards.
    list->set_inertia(false);
    GameObject* contentGo = world.Spawn("Content");
    contentGo->transform()->SetParent(listGo->transform(), false);
    content = contentGo->AddComponent<RectTransform>();
    content->set_sizeDelta({500, 400});
    list->set_content(content);
    GameObject* row = world.Spawn("Row");
    row->transform()->SetParent(listGo->transform(), false);
    // At 40 units a row, the 400-high list shows 10 rows. One and a half viewports make 15, the
    // pool size the first test expects.
    row->AddComponent<RectTransform>()->set_sizeDelta({500, 40});
    auto* view = row->AddComponent<LeaderboardEntryView>();
    view->set_rankNameText(Text("RankName", row->transform()));
    view->set_scoreText(Text("Score", row->transform()));
    list->set_prototype(row->GetComponent<RectTransform>());
    screen->set_listView(list);
  }

  // The condition is tested before each frame, so one that already holds costs no frame, and once
  // more at the end, so one met in the last frame still counts.
  bool RunUntil(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) world.Frames(1);
    return done();
  }

  LeaderboardEntryView* RowView(int poolIndex) const {
    return list->layout()->item(poolIndex)->gameObject()->GetComponent<LeaderboardEntryView>();
  }
  // The pool item showing data row `row`, or null.
  LeaderboardEntryView* ShownRow(int row) const {
    // There is no layout, or an empty one, until entries have arrived.
    LoopLayout* l = list->layout();
    if (!l || l->itemCount() == 0) return nullptr;
    // The pool covers the rows from nextIndex - itemCount up to, but not including, nextIndex. A
    // row outside that range has no item and gives null.
    const int first = l->nextIndex() - l->itemCount();
    if (row < first || row >= l->nextIndex()) return nullptr;
    // The pool is a ring and firstItem is the item holding the first covered row. With 15 items,
    // nextIndex 27 and firstItem 12, the first row is 12, and row 16 sits in item (12 + 16 - 12) %
    // 15 = 1.
    return RowView((l->firstItem() + row - first) % l->itemCount());
  }

  engine::test::TestWorld world;
  UpgradeCatalog* catalog = nullptr;
  PlayerProgressService* hub = nullptr;
  LeaderboardScreen* screen = nullptr;
  InfiniteScrollView* list = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(LeaderboardScreenTest, ShowsOwnValuesAndAThousandRowsThroughAFixedPool) {
  Boot();
  BuildScreen();
  screen->Show();  // before the first load: no second load starts
  ASSERT_TRUE(RunUntil([&] { return screen->initialised(); }));
  world.Frames(2);
  EXPECT_EQ(screen->loadsStarted(), 1);
  EXPECT_EQ(screen->ownScoreText()->text(), std::to_string(kOwnScore));
  EXPECT_EQ(screen->ownRankText()->text(), "701");
  // The file holds more than 1200 entries, but the screen takes the first 1000.
  ASSERT_EQ(screen->Count(), 1000);
  ASSERT_NE(list->layout(), nullptr);
  const int pool = list->layout()->itemCount();
  EXPECT_EQ(pool, 15) << "1.5 viewports of 40-high rows";
  EXPECT_EQ(ShownRow(0)->rankNameText()->text(), "1. rival0");
  EXPECT_EQ(ShownRow(0)->scoreText()->text(), "12000");
  EXPECT_EQ(ShownRow(3)->rankNameText()->GetParsedText(), std::string("4. ") + kTagName)
      << "a tag in a name is shown as text";

  // Through the whole list and back: the pool never grows.
  const int children = content->transform()->childCount();
  // Each move of 97 is more than two rows and no multiple of 40, so rows are recycled at uneven
  // offsets. The 985 rows beyond the first pool are 39400 units, roughly 400 moves. The cap of
  // 1000 ends the loop if the list stops advancing.
  for (int i = 0; i < 1000 && list->layout()->nextIndex() < 1000; ++i) {
    const auto p = content->anchoredPosition();
    list->SetContentAnchoredPosition({p.x, p.y + 97});
  }
  ASSERT_EQ(list->layout()->nextIndex(), 1000);
  // The player's own entry is among the thousand, so rank 1000 is rival 998.
  EXPECT_EQ(ShownRow(999)->rankNameText()->text(), "1000. rival998");
  // Rival 998 scores (1200 - 998) * 10 = 2020.
  EXPECT_EQ(ShownRow(999)->scoreText()->text(), std::to_string((kRivals - 998) * 10));
  EXPECT_EQ(list->layout()->itemCount(), pool);
  EXPECT_EQ(content->transform()->childCount(), children);

  // A later show downloads again and goes back to the top.
  screen->Hide();
  world.Frames(1);
  // The points are added to the 5005 already posted, which puts the player just above the best
  // rival's 12000.
  hub->Get<IScoreService>()->AddScore(7000);  // now 12005: first place
  world.Frames(3);
  screen->Show();
  EXPECT_EQ(screen->loadsStarted(), 2);
  // Waits for the new first entry, because initialised() was already turned true by the first load
  // and says nothing about the second.
  ASSERT_TRUE(RunUntil([&] { return !screen->entries().empty() && screen->entries().front().Name == "Player"; }));
  EXPECT_EQ(screen->ownRankText()->text(), "1");
  world.Frames(2);
  EXPECT_TRUE(list->listening());
  EXPECT_EQ(screen->ownScoreText()->text(), "12005");
  // nextIndex equal to the pool size means that the pool covers rows 0 to 14.
  EXPECT_EQ(list->layout()->nextIndex(), pool) << "the list starts at row 0 again";
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
  EXPECT_EQ(ShownRow(0)->rankNameText()->text(), "1. Player");
}

TEST_F(LeaderboardScreenTest, BindLeavesCellsOfAnotherClassAloneAndRefusesRowsOutside) {
  Boot();
  BuildScreen();
  ASSERT_TRUE(RunUntil([&] { return screen->initialised() && list->listening(); }));
  GameObject* other = world.Spawn("Other");
  // A bare cell has no rank or score texts to fill. Bind must pass over it, and over null, without
  // crashing.
  auto* plain = other->AddComponent<LoopScrollCell>();
  screen->Bind(plain, 0);
  screen->Bind(nullptr, 0);
  LeaderboardEntryView* row = ShownRow(0);
  ASSERT_NE(row, nullptr);
  const std::string before = row->rankNameText()->text();
  // With 1000 entries the valid rows are 0 to 999, so these two lie just outside each end. The row
  // must keep the text it had.
  screen->Bind(row, 1000);
  screen->Bind(row, -1);
  EXPECT_EQ(row->rankNameText()->text(), before);
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 2);
  world.log().Clear();
}

TEST_F(LeaderboardScreenTest, AFailedDownloadShowsAnEmptyListAndRankZero) {
  Boot(/*failing=*/true);
  BuildScreen();
  // initialised() must turn true after a failed download too, or this wait would run out.
  ASSERT_TRUE(RunUntil([&] { return screen->initialised(); }));
  world.Frames(2);
  EXPECT_EQ(screen->ownRankText()->text(), "0");
  EXPECT_EQ(screen->Count(), 0);
  // The list is still laid out, with no items, so it is empty and not left unbuilt.
  ASSERT_NE(list->layout(), nullptr);
  EXPECT_EQ(list->layout()->itemCount(), 0);
  EXPECT_TRUE(world.log().Contains(engine::LogType::Warning, "download failed"));
  // The flag is static and would outlive this test.
  engine::SteamManager::set_simulateIOFailure(false);
  world.log().Clear();
}

TEST_F(LeaderboardScreenTest, TheCloseButtonClosesTheScreen) {
  Boot();
  BuildScreen();
  int closed = 0;
  screen->set_Closed([&](IUiPanel*) { ++closed; });
  world.Frames(1);
  screen->closeButton()->Press();
  EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace game
