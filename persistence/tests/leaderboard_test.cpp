// The Steam leaderboard backend over the local Steam stand-in, and the service component's waits.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/CoreTypes.h"
#include "engine/core/Task.h"
#include "engine/steam/LocalLeaderboardFile.h"
#include "engine/steam/SteamManager.h"
#include "engine/steam/SteamUserStats.h"
#include "engine/testing/TestWorld.h"
#include "persistence/LeaderboardServiceHost.h"
#include "persistence/PersistenceTypes.h"
#include "persistence/SteamLeaderboardService.h"

using namespace game;
using engine::LogType;
using engine::SteamManager;
using engine::Task;

namespace {

// Drives the Steam backend, and the service component that wraps a backend, by stepping frames
// until their tasks finish. The backend works on a board kept in a local file, which tests seed
// before the search and read back after uploads; the component is mostly run over a fake whose
// answers are static flags. Order matters throughout: uploads made before the board is found are
// dropped, while downloads wait for a pending search. Failures arrive as results, such as a list
// that is not ok or a rank of 0, together with a state field on the backend.
class LeaderboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterPersistenceTypes();
  }

  // Steps frames until the task is done (a limit keeps a hung wait from hanging the test).
  template <class T>
  bool Finish(Task<T>& task, int maxFrames = 200) {
    // A task that is already complete costs no frame. Callers assert the returned flag before they
    // read Result().
    for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) world.Frames(1);
    return task.IsCompleted();
  }

  // Other players with scores count*10 down to 10.
  void SeedOthers(int count) {
    // Row i scores (count - i) * 10, so three rivals get 30, 20 and 10, already in rank order.
    // This writes the whole file, so it is called before the service looks the board up.
    engine::LocalLeaderboardFile::Board board{std::string(SteamLeaderboardService::kLeaderboardName), {}};
    for (int i = 0; i < count; ++i)
      board.rows.push_back({5000u + static_cast<uint64_t>(i), "rival" + std::to_string(i), (count - i) * 10});
    world.WriteData(std::string(SteamManager::kLeaderboardFileName), engine::LocalLeaderboardFile::ToJson({board}));
  }

  int StoredOwnScore() {
    // Loads the file anew on each call instead of asking the service, so it shows what an upload
    // really stored. A missing board or a missing row for the player gives -1, a score that no
    // test uploads.
    engine::LocalLeaderboardFile file(SteamManager::leaderboardFilePath());
    EXPECT_TRUE(file.Load());
    const auto* board = file.Find(SteamLeaderboardService::kLeaderboardName);
    if (!board) return -1;
    const int at = engine::LocalLeaderboardFile::IndexOf(*board, SteamManager::kDefaultLocalUserId);
    return at < 0 ? -1 : board->rows[at].score;
  }

  engine::test::TestWorld world;
};

TEST_F(LeaderboardTest, UploadsBeforeTheFindAreDroppedAndLaterOnesKeepTheBest) {
  SteamLeaderboardService service;
  service.UploadScore(100);  // nothing looked up yet
  Task<bool> find = service.FindAsync();
  service.UploadScore(200);  // the find is still pending
  EXPECT_FALSE(service.IsReady());
  ASSERT_TRUE(Finish(find));
  EXPECT_TRUE(find.Result());
  EXPECT_TRUE(service.IsReady());
  world.Frames(2);
  // Neither 100 nor 200 may turn up: early uploads are not kept back for when the search has
  // finished.
  EXPECT_EQ(StoredOwnScore(), -1);

  const int uploads[] = {500, 300, 800, 700};
  // The stored score is the running maximum: 300 after 500 leaves 500, and 700 after 800 leaves
  // 800.
  const int best[] = {500, 500, 800, 800};
  for (int i = 0; i < 4; ++i) {
    service.UploadScore(uploads[i]);
    world.Frames(1);
    EXPECT_EQ(StoredOwnScore(), best[i]) << uploads[i];
  }
}

TEST_F(LeaderboardTest, AGlobalDownloadWaitsForThePendingFindAndGivesRanksOneToAThousand) {
  // A hundred rivals more than the range holds, so that the cut at rank 1000 shows.
  SeedOthers(1100);
  SteamLeaderboardService service;
  Forget(service.FindAsync());
  Task<LeaderboardEntryList> global = service.DownloadGlobalAsync();  // the find is pending
  ASSERT_TRUE(Finish(global));
  const LeaderboardEntryList& first = global.Result();
  EXPECT_EQ(service.GlobalState, SteamLeaderboardService::kDone);
  EXPECT_TRUE(first.ok);
  ASSERT_EQ(first.entries.size(), 1000u);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(first.entries[i].Rank, i + 1);
    // Rank 1 has 11000 and rank 1000 has (1100 - 999) * 10 = 1010.
    ASSERT_EQ(first.entries[i].Score, (1100 - i) * 10);
  }
  EXPECT_EQ(first.entries.front().Name, "rival0");

  // 10995 lies between rival0 with 11000 and rival1 with 10990, so the player takes rank 2 and
  // pushes rival1 down to 3.
  service.UploadScore(10995);
  world.Frames(1);
  Task<int32_t> rank = service.DownloadOwnRankAsync();
  ASSERT_TRUE(Finish(rank));
  EXPECT_EQ(rank.Result(), 2);

  Task<LeaderboardEntryList> again = service.DownloadGlobalAsync();
  ASSERT_TRUE(Finish(again));
  ASSERT_EQ(again.Result().entries.size(), 1000u);
  EXPECT_EQ(again.Result().entries[1].Name, "Player");
  EXPECT_EQ(again.Result().entries[1].Rank, 2);
  // The earlier caller's list is its own: the later download left it as it was.
  ASSERT_EQ(first.entries.size(), 1000u);
  EXPECT_EQ(first.entries[1].Name, "rival1");
}

TEST_F(LeaderboardTest, AFailedDownloadIsReportedAsFailedWithNoEntries) {
  SeedOthers(3);
  SteamLeaderboardService service;
  Forget(service.FindAsync());
  Task<LeaderboardEntryList> first = service.DownloadGlobalAsync();
  ASSERT_TRUE(Finish(first));
  ASSERT_TRUE(first.Result().ok);
  ASSERT_EQ(first.Result().entries.size(), 3u);

  // Switched on after one good download, so the failing one has older entries it could wrongly
  // return. It must come back empty, while the list already handed out keeps its three rows.
  SteamManager::set_simulateIOFailure(true);
  Task<LeaderboardEntryList> failed = service.DownloadGlobalAsync();
  ASSERT_TRUE(Finish(failed));
  EXPECT_EQ(service.GlobalState, SteamLeaderboardService::kFailed);
  EXPECT_FALSE(failed.Result().ok);
  EXPECT_TRUE(failed.Result().entries.empty());
  EXPECT_EQ(first.Result().entries.size(), 3u);
  Task<int32_t> rank = service.DownloadOwnRankAsync();
  ASSERT_TRUE(Finish(rank));
  EXPECT_EQ(service.OwnState, SteamLeaderboardService::kFailed);
  EXPECT_EQ(rank.Result(), 0);
}

// Steam that never answers: each wait gives up after the time limit, as a logged failure. (One
// world per case: a call that never completes holds back the calls queued after it.)
enum class Wait { Find, Global, OwnRank };

class LeaderboardWaitTest : public LeaderboardTest, public ::testing::WithParamInterface<Wait> {};

TEST_P(LeaderboardWaitTest, AWaitWithoutAnAnswerFailsAfterTheTimeLimit) {
  constexpr int kNever = 1000000;  // frames until Steam answers
  const Wait wait = GetParam();
  SteamLeaderboardService service;
  Task<bool> find;
  // Only the wait under test may hang. For the search the delay is set before it starts; for the
  // downloads the search must first finish at normal speed, because they wait for it and would
  // otherwise never reach their own call to Steam.
  if (wait == Wait::Find) {
    SteamManager::set_callFrames(kNever);
    find = service.FindAsync();
  } else {
    find = service.FindAsync();
    ASSERT_TRUE(Finish(find));
    ASSERT_TRUE(find.Result());
    SteamManager::set_callFrames(kNever);
  }
  Task<LeaderboardEntryList> global;
  Task<int32_t> rank;
  if (wait == Wait::Global) global = service.DownloadGlobalAsync();
  if (wait == Wait::OwnRank) rank = service.DownloadOwnRankAsync();
  // The tasks of the other cases are empty, or in the case of the search already finished, so only
  // the one under test is asked.
  auto done = [&] {
    switch (wait) {
      case Wait::Find: return find.IsCompleted();
      case Wait::Global: return global.IsCompleted();
      case Wait::OwnRank: return rank.IsCompleted();
    }
    return false;
  };
  // Tests both sides of the 10 second limit: after 9 seconds the task is still waiting and nothing
  // is logged, after 11 it has given up.
  world.Seconds(static_cast<float>(kLeaderboardWaitSeconds) - 1.f);
  EXPECT_FALSE(done());
  EXPECT_FALSE(world.log().Contains(LogType::Error, ""));
  world.Seconds(2.f);
  ASSERT_TRUE(done());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "within 10 s"));
  switch (wait) {
    case Wait::Find:
      EXPECT_FALSE(find.Result());
      EXPECT_TRUE(service.FindFailed());
      break;
    case Wait::Global:
      EXPECT_FALSE(global.Result().ok);
      EXPECT_TRUE(global.Result().entries.empty());
      EXPECT_EQ(service.GlobalState, SteamLeaderboardService::kFailed);
      break;
    case Wait::OwnRank:
      EXPECT_EQ(rank.Result(), 0);
      EXPECT_EQ(service.OwnState, SteamLeaderboardService::kFailed);
      break;
  }
}

std::string WaitName(const ::testing::TestParamInfo<Wait>& info) {
  static const char* const kNames[] = {"Find", "GlobalDownload", "OwnRank"};
  // Indexed by the enumerator's value, so the names must keep the order in which Wait declares its
  // cases. GoogleTest needs them unique and made of letters and digits.
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Waits, LeaderboardWaitTest, ::testing::Values(Wait::Find, Wait::Global, Wait::OwnRank),
                         WaitName);

TEST_F(LeaderboardTest, APlayerWithoutAnEntryHasRankZero) {
  SeedOthers(3);
  SteamLeaderboardService service;
  Forget(service.FindAsync());
  // The board holds three rivals and no row for the player. The outcome, rank 0 with kFailed, is
  // the same as after an I/O failure, so these two values alone do not tell the cases apart.
  Task<int32_t> rank = service.DownloadOwnRankAsync();
  ASSERT_TRUE(Finish(rank));
  EXPECT_EQ(rank.Result(), 0);
  EXPECT_EQ(service.OwnState, SteamLeaderboardService::kFailed);
}

TEST_F(LeaderboardTest, UnreadableRowsAreSkippedInOrder) {
  SeedOthers(3);
  SteamLeaderboardService service;
  Task<bool> find = service.FindAsync();
  ASSERT_TRUE(Finish(find));
  // Fetches a genuine three-row result through a call of the test's own, so that its count can be
  // altered before it is handed straight to the service's handler.
  engine::CallResult<engine::LeaderboardScoresDownloaded_t> call;
  engine::LeaderboardScoresDownloaded_t downloaded;
  call.Set(engine::SteamUserStats::DownloadLeaderboardEntries(service.LeaderboardHandle,
                                                              engine::k_ELeaderboardDataRequestGlobal, 1, 10),
           [&](const auto& r, bool) { downloaded = r; });
  world.Frames(1);
  ASSERT_EQ(downloaded.m_cEntryCount, 3);
  downloaded.m_cEntryCount = 5;  // rows 3 and 4 cannot be read
  // The handler is told of five rows but can read only three. It must leave out the unreadable
  // ones, keep the others in order and still end as kDone.
  service.OnEntriesDownloaded(downloaded, false);
  ASSERT_EQ(service.Entries.size(), 3u);
  EXPECT_EQ(service.Entries[2].Rank, 3);
  EXPECT_EQ(service.GlobalState, SteamLeaderboardService::kDone);
}

TEST_F(LeaderboardTest, WithoutSteamOrWithoutTheBoardEverythingFailsAtOnce) {
  struct Case {
    const char* what;
    bool steam;
    std::string name;
  };
  const Case cases[] = {{"Steam not initialised", false, "TotalScore"}, {"no such board", true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SteamManager::set_Initialized(c.steam);
    SteamLeaderboardService service(1, 1000, c.name);
    Task<bool> find = service.FindAsync();
    ASSERT_TRUE(Finish(find));
    EXPECT_FALSE(find.Result());
    EXPECT_FALSE(service.IsReady());
    EXPECT_TRUE(service.FindFailed());
    Task<LeaderboardEntryList> global = service.DownloadGlobalAsync();
    Task<int32_t> rank = service.DownloadOwnRankAsync();
    // No frame is stepped since the two downloads were started: after a failed search they
    // complete at once instead of waiting out the time limit.
    EXPECT_TRUE(global.IsCompleted());
    EXPECT_TRUE(rank.IsCompleted());
    EXPECT_FALSE(global.Result().ok);
    EXPECT_TRUE(global.Result().entries.empty());
    EXPECT_EQ(rank.Result(), 0);
    // With no board found this upload is dropped; the check after the loop expects no row for the
    // player from either case.
    service.UploadScore(10);
    world.Frames(2);
  }
  SteamManager::set_Initialized(true);
  EXPECT_EQ(StoredOwnScore(), -1);
}

TEST_F(LeaderboardTest, DestroyingTheBackendEndsItsWaits) {
  auto service = std::make_unique<SteamLeaderboardService>();
  Task<LeaderboardEntryList> global = service->DownloadGlobalAsync();  // waits: no find started
  world.Frames(3);
  EXPECT_FALSE(global.IsCompleted());
  // The download is still waiting inside the service, so destroying the service has to end that
  // wait. The caller's task then reads as cancelled instead of staying pending for good.
  service.reset();
  world.Frames(2);
  EXPECT_TRUE(global.IsCanceled());
}

// The service component over a counting fake backend.
class FakeBackend : public ILeaderboardBackend {
 public:
  // Static because the host makes and owns the backend through the factory, which leaves a test no
  // object to set up or inspect. The values outlast a single test, so the fixture's SetUp resets
  // them.
  static inline int created = 0;
  static inline int finds = 0;
  static inline int lastUpload = -1;
  static inline bool ready = false;
  static inline bool failed = false;

  Task<bool> FindAsync() override {
    ++finds;
    co_return true;
  }
  bool IsReady() override { return ready; }
  void UploadScore(int32_t score) override { lastUpload = score; }
  // The fake's coroutines await nothing, so any waiting that a test sees comes from the host.
  Task<int32_t> DownloadOwnRankAsync() override { co_return 17; }
  Task<LeaderboardEntryList> DownloadGlobalAsync() override {
    co_return LeaderboardEntryList{{LeaderboardEntry(1, "a", 9)}, true};
  }
  bool FindFailed() override { return failed; }
};

class LeaderboardHostTest : public LeaderboardTest {
 protected:
  void SetUp() override {
    LeaderboardTest::SetUp();
    FakeBackend::created = FakeBackend::finds = 0;
    FakeBackend::lastUpload = -1;
    FakeBackend::ready = FakeBackend::failed = false;
    // Has to be in place before a test calls Initialize, because that is when the host makes its
    // backend. The count goes up inside the factory, so it shows how often the host asked for one.
    LeaderboardServiceHost::SetBackendFactory([] {
      ++FakeBackend::created;
      return std::make_unique<FakeBackend>();
    });
    host = Singleton<LeaderboardServiceHost, LeaderboardService>::Instance();
    ASSERT_NE(host, nullptr);
  }
  LeaderboardService* host = nullptr;
};

TEST_F(LeaderboardHostTest, InitializingTwiceMakesOneBackendAndStartsOneSearch) {
  host->Initialize();
  host->Initialize();
  EXPECT_EQ(FakeBackend::created, 1);
  EXPECT_EQ(FakeBackend::finds, 1);
}

TEST_F(LeaderboardHostTest, BeforeInitializingUploadsAreDroppedAndNothingIsReady) {
  host->UploadScore(40);
  EXPECT_FALSE(host->IsReady());
  EXPECT_FALSE(world.log().Contains(LogType::Error, ""));
  // Unlike the own rank, the global download does not wait for Initialize: it completes at once as
  // failed and logs an error, where the early upload and the readiness query stayed silent.
  Task<LeaderboardEntryList> global = host->DownloadGlobalAsync();
  ASSERT_TRUE(global.IsCompleted());
  EXPECT_FALSE(global.Result().ok);
  EXPECT_TRUE(global.Result().entries.empty());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "not initialised"));
  host->Initialize();
  host->UploadScore(41);
  EXPECT_EQ(FakeBackend::lastUpload, 41);
}

TEST_F(LeaderboardHostTest, TheOwnRankWaitsForInitializationAndReadiness) {
  // Two waits follow each other here, first for Initialize and then for the backend to be ready.
  // Five frames at each stage show that neither is skipped; after that one frame is enough to
  // bring the fake's 17.
  Task<int32_t> rank = host->DownloadOwnRankAsync();
  world.Frames(5);
  EXPECT_FALSE(rank.IsCompleted());
  host->Initialize();
  world.Frames(5);
  EXPECT_FALSE(rank.IsCompleted());
  FakeBackend::ready = true;
  world.Frames(1);
  ASSERT_TRUE(rank.IsCompleted());
  EXPECT_EQ(rank.Result(), 17);
}

TEST_F(LeaderboardHostTest, TheOwnRankIsZeroOnceTheSearchHasFailed) {
  host->Initialize();
  Task<int32_t> rank = host->DownloadOwnRankAsync();
  world.Frames(3);
  EXPECT_FALSE(rank.IsCompleted());
  // The failure flag ends the readiness wait within one frame, long before the time limit would.
  FakeBackend::failed = true;
  world.Frames(1);
  ASSERT_TRUE(rank.IsCompleted());
  EXPECT_EQ(rank.Result(), 0);
}

// Initialisation or readiness that never comes: the own rank gives up after the time limit.
TEST_F(LeaderboardHostTest, TheOwnRankWaitsAreLimited) {
  struct Case {
    const char* what;
    bool initialize;
    const char* logged;
  };
  // The order is fixed: both cases share one host, and the first needs it uninitialised, which it
  // no longer is once the second has called Initialize.
  const Case cases[] = {{"never initialised", false, "not initialised"}, {"never ready", true, "did not become ready"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the first case's error would still be in the log during the second.
    world.log().Clear();
    if (c.initialize) host->Initialize();
    Task<int32_t> rank = host->DownloadOwnRankAsync();
    world.Seconds(static_cast<float>(kLeaderboardWaitSeconds) - 1.f);
    EXPECT_FALSE(rank.IsCompleted());
    world.Seconds(2.f);
    ASSERT_TRUE(rank.IsCompleted());
    EXPECT_EQ(rank.Result(), 0);
    EXPECT_TRUE(world.log().Contains(LogType::Error, c.logged));
  }
}

// Stands outside the host fixture, so no fake factory is installed here and the host makes its
// default backend.
TEST(LeaderboardHostSteam, TheDefaultBackendIsSteamOverRanksOneToAThousand) {
  engine::test::TestWorld world;
  LeaderboardService* host = Singleton<LeaderboardServiceHost, LeaderboardService>::Instance();
  ASSERT_NE(host, nullptr);
  host->Initialize();
  auto* steam = dynamic_cast<SteamLeaderboardService*>(static_cast<LeaderboardServiceHost*>(host)->backend());
  ASSERT_NE(steam, nullptr);
  EXPECT_EQ(steam->RangeStart, 1);
  EXPECT_EQ(steam->RangeEnd, 1000);
  world.Frames(2);
  EXPECT_TRUE(host->IsReady());
}

}  // namespace
