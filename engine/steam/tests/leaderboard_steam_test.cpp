// The Steam stand-in: call results through the pump in a later frame, keep-best uploads into the
// leaderboard file, global, around-user and per-user downloads, and the failure paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Files.h"
#include "engine/steam/CallResult.h"
#include "engine/steam/LocalLeaderboardFile.h"
#include "engine/steam/SteamManager.h"
#include "engine/steam/SteamUserStats.h"
#include "engine/testing/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kBoard = "TotalScore";

// Fixture whose helpers make a call, advance one frame and return what the handler received. They
// count on callFrames being 1, so a test that raises it cannot use them as they are. The
// CallResult is local to the helper and its handler writes to locals by reference, so the pump has
// to run before the helper returns.
class SteamTest : public ::testing::Test {
 protected:
  // Finds the board and pumps until the result is in.
  SteamLeaderboard_t FindBoard(const std::string& name = kBoard) {
    // Empty means that no result arrived, which is different from a result saying the board was
    // not found. The first fails the test below; both return 0.
    std::optional<LeaderboardFindResult_t> found;
    CallResult<LeaderboardFindResult_t> call;
    call.Set(SteamUserStats::FindLeaderboard(name), [&](const LeaderboardFindResult_t& r, bool) { found = r; });
    world.Frames(1);
    EXPECT_TRUE(found.has_value());
    return found && found->m_bLeaderboardFound ? found->m_hSteamLeaderboard : 0;
  }

  struct Upload {
    LeaderboardScoreUploaded_t result;
    bool ioFailure = false;
  };
  // Empty when the handler never ran, as for a refused upload. Tests that check only this prove
  // that a result came, not that the upload succeeded.
  std::optional<Upload> UploadNow(SteamLeaderboard_t board, int score,
                                  ELeaderboardUploadScoreMethod method = k_ELeaderboardUploadScoreMethodKeepBest) {
    std::optional<Upload> out;
    CallResult<LeaderboardScoreUploaded_t> call;
    call.Set(SteamUserStats::UploadLeaderboardScore(board, method, score, nullptr, 0),
             [&](const LeaderboardScoreUploaded_t& r, bool io) { out = Upload{r, io}; });
    world.Frames(1);
    return out;
  }

  // Keeps the reported count next to the rows that could really be read.
  struct Download {
    std::vector<LeaderboardEntry_t> rows;
    int count = 0;
    bool ioFailure = false;
  };
  // Reads every row of the download.
  std::optional<Download> Finish(SteamAPICall_t handle) {
    // The call is already queued when it gets here, so the handler has to be set before the next
    // frame or its result would pass unheard.
    std::optional<Download> out;
    CallResult<LeaderboardScoresDownloaded_t> call;
    call.Set(handle, [&](const LeaderboardScoresDownloaded_t& r, bool io) {
      Download d;
      d.count = r.m_cEntryCount;
      d.ioFailure = io;
      for (int i = 0; i < r.m_cEntryCount; ++i) {
        LeaderboardEntry_t e;
        if (SteamUserStats::GetDownloadedLeaderboardEntry(r.m_hSteamLeaderboardEntries, i, &e, nullptr, 0))
          d.rows.push_back(e);
      }
      out = d;
    });
    world.Frames(1);
    return out;
  }

  // A board file of `count` other users with scores count*10 .. 10.
  void SeedOthers(int count) {
    // The rows are built in rank order: a count of 3 gives users 1000, 1001 and 1002 with scores
    // 30, 20 and 10. Seeding before FindBoard means the find sees the board in the file and does
    // not write it again.
    LocalLeaderboardFile::Board board{kBoard, {}};
    for (int i = 0; i < count; ++i)
      board.rows.push_back({1000u + static_cast<std::uint64_t>(i), "user" + std::to_string(i), (count - i) * 10});
    world.WriteData(std::string(SteamManager::kLeaderboardFileName), LocalLeaderboardFile::ToJson({board}));
  }

  std::vector<LocalLeaderboardFile::Board> OnDisk() {
    // A new file object reads from disk, so the tests see what was saved and not what some call
    // held in memory.
    LocalLeaderboardFile file(SteamManager::leaderboardFilePath());
    EXPECT_TRUE(file.Load());
    return file.boards();
  }

  // The test framework builds a new fixture for each test, so each one has its own world.
  test::TestWorld world;
};

TEST_F(SteamTest, ResultsArriveThroughThePumpInALaterFrameNeverInsideTheCall) {
  int calls = 0;
  CallResult<LeaderboardFindResult_t> call;
  call.Set(SteamUserStats::FindLeaderboard(kBoard), [&](const LeaderboardFindResult_t& r, bool io) {
    ++calls;
    EXPECT_FALSE(io);
    EXPECT_EQ(r.m_bLeaderboardFound, 1);
    EXPECT_NE(r.m_hSteamLeaderboard, 0u);
  });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(call.IsActive());
  // The call was queued in this frame and is due in the next, so pumping by hand now must leave it
  // waiting.
  SteamAPI::RunCallbacks();  // the same frame: not due yet
  EXPECT_EQ(calls, 0);
  world.Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(call.IsActive());
  // The listener was taken off the list when it was served, so further frames must not call it
  // again.
  world.Frames(3);
  EXPECT_EQ(calls, 1);

  // A call made in frame f is now due in f + 3: two frames bring nothing, the third brings the
  // result.
  SteamManager::set_callFrames(3);
  call.Set(SteamUserStats::FindLeaderboard(kBoard));  // keeps the handler
  world.Frames(2);
  EXPECT_EQ(calls, 1);
  world.Frames(1);
  EXPECT_EQ(calls, 2);
}

TEST_F(SteamTest, TheSameNameGivesTheSameHandleAndBadNamesAreNotFound) {
  const SteamLeaderboard_t a = FindBoard();
  EXPECT_NE(a, 0u);
  EXPECT_EQ(FindBoard(), a);
  EXPECT_EQ(SteamUserStats::GetLeaderboardName(a), kBoard);
  // The limits are 1 and 128 bytes, so the empty name and one of 129 are both answered as not
  // found.
  EXPECT_EQ(FindBoard(""), 0u);
  EXPECT_EQ(FindBoard(std::string(k_cchLeaderboardNameMax + 1, 'x')), 0u);
}

TEST_F(SteamTest, ADroppedOrReplacedCallResultNeverRuns) {
  int first = 0, second = 0;
  auto dropped = std::make_unique<CallResult<LeaderboardFindResult_t>>();
  dropped->Set(SteamUserStats::FindLeaderboard(kBoard), [&](const auto&, bool) { ++first; });
  // Destroyed while its call is still queued. The call itself goes ahead in the pump, but the
  // handler must not run.
  dropped.reset();
  CallResult<LeaderboardFindResult_t> replaced;
  replaced.Set(SteamUserStats::FindLeaderboard(kBoard), [&](const auto&, bool) { ++first; });
  // Setting the same object again drops its first handler, so only the second may count.
  replaced.Set(SteamUserStats::FindLeaderboard(kBoard), [&](const auto&, bool) { ++second; });
  // One frame more than needed, so a late run of a dropped handler would be noticed too.
  world.Frames(2);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(SteamTest, KeepBestKeepsTheHigherScoreAndForceUpdateReplacesIt) {
  const SteamLeaderboard_t board = FindBoard();
  struct Step {
    int score;
    ELeaderboardUploadScoreMethod method;
    bool changed;
    int stored;
  };
  // The steps share one board, so their order matters: each starts from the score the previous one
  // stored. The repeated 500 checks that a tie is no change, the forced 100 that a lower score can
  // replace 800, and the -5 that keep-best then compares with 100 and not with the earlier best.
  const Step steps[] = {
      {500, k_ELeaderboardUploadScoreMethodKeepBest, true, 500},
      {300, k_ELeaderboardUploadScoreMethodKeepBest, false, 500},
      {500, k_ELeaderboardUploadScoreMethodKeepBest, false, 500},
      {800, k_ELeaderboardUploadScoreMethodKeepBest, true, 800},
      {100, k_ELeaderboardUploadScoreMethodForceUpdate, true, 100},
      {-5, k_ELeaderboardUploadScoreMethodKeepBest, false, 100},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.score);
    std::optional<Upload> up = UploadNow(board, step.score, step.method);
    ASSERT_TRUE(up.has_value());
    EXPECT_FALSE(up->ioFailure);
    EXPECT_EQ(up->result.m_bSuccess, 1);
    EXPECT_EQ(up->result.m_bScoreChanged, step.changed ? 1 : 0);
    // The user is alone on the board, so the rank is 1 whether or not the score changed.
    EXPECT_EQ(up->result.m_nGlobalRankNew, 1);
    const auto boards = OnDisk();
    ASSERT_EQ(boards.size(), 1u);
    ASSERT_EQ(boards[0].rows.size(), 1u);
    EXPECT_EQ(boards[0].rows[0].score, step.stored);
    EXPECT_EQ(boards[0].rows[0].user, SteamManager::kDefaultLocalUserId);
    EXPECT_EQ(boards[0].rows[0].name, "Player");
  }
  // No temporary file of the writes is left beside the board.
  const std::filesystem::path boardFile = SteamManager::leaderboardFilePath();
  // rfind with position 0 looks only at the start of the name, so npos means the file does not
  // begin with the temporary prefix.
  for (const auto& entry : std::filesystem::directory_iterator(boardFile.parent_path()))
    EXPECT_EQ(entry.path().filename().string().rfind(boardFile.filename().string() + ".tmp", 0), std::string::npos)
        << entry.path();
}

TEST_F(SteamTest, GlobalDownloadGivesRanksOneToAThousandAndTheOwnEntryItsRank) {
  // Scores run from 12000 for user0 down to 10 for user1199, in steps of 10.
  SeedOthers(1200);
  const SteamLeaderboard_t board = FindBoard();
  std::optional<Upload> up = UploadNow(board, 11995);  // between user0 (12000) and user1 (11990)
  ASSERT_TRUE(up && up->result.m_bSuccess);
  EXPECT_EQ(up->result.m_nGlobalRankPrevious, 0);
  EXPECT_EQ(up->result.m_nGlobalRankNew, 2);

  std::optional<Download> global =
      Finish(SteamUserStats::DownloadLeaderboardEntries(board, k_ELeaderboardDataRequestGlobal, 1, 1000));
  ASSERT_TRUE(global.has_value());
  EXPECT_FALSE(global->ioFailure);
  ASSERT_EQ(global->rows.size(), 1000u);
  // Compares every rank, so a gap, a repeat or a wrong start shows at its exact row.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(global->rows[i].m_nGlobalRank, i + 1);
  EXPECT_EQ(global->rows[0].m_nScore, 12000);
  EXPECT_EQ(global->rows[1].m_steamIDUser, SteamUser::GetSteamID());
  // The own entry at index 1 pushes the others down by one, so index 999 holds user998 with 12000
  // - 9980 = 2020.
  EXPECT_EQ(global->rows[999].m_nScore, 12000 - 998 * 10);
  // These names are known only because the download above recorded them. User 42 was in no
  // download and is not the local user, so it has no name.
  EXPECT_EQ(SteamFriends::GetFriendPersonaName(global->rows[0].m_steamIDUser), "user0");
  EXPECT_EQ(SteamFriends::GetFriendPersonaName(global->rows[1].m_steamIDUser), "Player");
  EXPECT_EQ(SteamFriends::GetFriendPersonaName(CSteamID(42)), "[unknown]");

  const CSteamID me = SteamUser::GetSteamID();
  // The rank must be the one on the whole board, 2, and not the position in this one-row download.
  std::optional<Download> own = Finish(SteamUserStats::DownloadLeaderboardEntriesForUsers(board, &me, 1));
  ASSERT_TRUE(own && own->rows.size() == 1u);
  EXPECT_EQ(own->rows[0].m_nGlobalRank, 2);
  EXPECT_EQ(own->rows[0].m_nScore, 11995);

  // The own index is 1, so -5 to 2 asks for indexes -4 to 3 and the part below 0 is cut off.
  std::optional<Download> around =
      Finish(SteamUserStats::DownloadLeaderboardEntries(board, k_ELeaderboardDataRequestGlobalAroundUser, -5, 2));
  ASSERT_TRUE(around && around->rows.size() == 4u);  // ranks 1 to 4: nothing above rank 1
  EXPECT_EQ(around->rows.front().m_nGlobalRank, 1);
  EXPECT_EQ(around->rows.back().m_nGlobalRank, 4);

  // Ranks 1190 to 1201 exist, so the end at 1500 is cut to the last entry and 12 rows remain.
  std::optional<Download> tail =
      Finish(SteamUserStats::DownloadLeaderboardEntries(board, k_ELeaderboardDataRequestGlobal, 1190, 1500));
  ASSERT_TRUE(tail.has_value());
  EXPECT_EQ(tail->rows.size(), 12u);  // 1201 entries
}

TEST_F(SteamTest, AUserWithoutAnEntryDownloadsNoRowAndReadsOutOfRangeFail) {
  SeedOthers(3);
  const SteamLeaderboard_t board = FindBoard();
  const CSteamID me = SteamUser::GetSteamID();
  std::optional<Download> own = Finish(SteamUserStats::DownloadLeaderboardEntriesForUsers(board, &me, 1));
  ASSERT_TRUE(own.has_value());
  // Having no entry is a normal answer with no rows, not a failure.
  EXPECT_FALSE(own->ioFailure);
  EXPECT_EQ(own->count, 0);
  LeaderboardEntry_t e;
  // An entries handle that no download has given out.
  EXPECT_FALSE(SteamUserStats::GetDownloadedLeaderboardEntry(12345, 0, &e, nullptr, 0));
}

TEST_F(SteamTest, ASimulatedIOFailureIsReportedAndChangesNothing) {
  const SteamLeaderboard_t board = FindBoard();
  ASSERT_TRUE(UploadNow(board, 50));
  // Set after the first upload, so the board already holds 50 and a write of 900 would be seen at
  // the end.
  SteamManager::set_simulateIOFailure(true);
  std::optional<Upload> up = UploadNow(board, 900);
  ASSERT_TRUE(up.has_value());
  EXPECT_TRUE(up->ioFailure);
  // The handler gets the prepared failed result, whose success flag is 0.
  EXPECT_EQ(up->result.m_bSuccess, 0);
  std::optional<Download> global =
      Finish(SteamUserStats::DownloadLeaderboardEntries(board, k_ELeaderboardDataRequestGlobal, 1, 10));
  ASSERT_TRUE(global.has_value());
  EXPECT_TRUE(global->ioFailure);
  EXPECT_EQ(global->count, 0);
  SteamManager::set_simulateIOFailure(false);
  // Still 50: the pump skipped the work, so the 900 never reached the file.
  EXPECT_EQ(OnDisk()[0].rows[0].score, 50);
}

TEST_F(SteamTest, ACorruptFileIsMovedAsideLoggedAndStartedAfresh) {
  world.WriteData(std::string(SteamManager::kLeaderboardFileName), "{not json");
  // The find is the first to load the bad file, so it moves it aside and writes a new one with the
  // empty board. The upload after it meets a good file, which is why only one file is expected
  // aside.
  const SteamLeaderboard_t board = FindBoard();
  std::optional<Upload> up = UploadNow(board, 70);
  ASSERT_TRUE(up && up->result.m_bSuccess);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "moved it to"));
  int asides = 0;
  for (const auto& f : std::filesystem::directory_iterator(world.dataFolder()))
    if (f.path().filename().string().find("leaderboards.json.corrupt-") == 0) ++asides;
  EXPECT_EQ(asides, 1);
  ASSERT_EQ(OnDisk().size(), 1u);
  EXPECT_EQ(OnDisk()[0].rows[0].score, 70);
}

// A score that does not improve leaves the file as it is, so a write killed midway leaves its
// temporary file behind for good unless reading the board clears it; the rows read as stored.
TEST_F(SteamTest, ReadingTheBoardClearsACrashedWritersTemporaryFile) {
  SeedOthers(3);
  // A half-written temporary file beside a complete board file.
  const fs::path leftover = world.dataFolder() / (std::string(SteamManager::kLeaderboardFileName) + ".tmp-111-0");
  std::ofstream(leftover, std::ios::binary) << "{\"leaderboards\": [{\"name\": \"TotalSc";
  const SteamLeaderboard_t board = FindBoard();
  std::optional<Download> global =
      Finish(SteamUserStats::DownloadLeaderboardEntries(board, k_ELeaderboardDataRequestGlobal, 1, 10));
  ASSERT_TRUE(global.has_value());
  EXPECT_FALSE(global->ioFailure);
  ASSERT_EQ(global->rows.size(), 3u);
  EXPECT_EQ(global->rows[0].m_nScore, 30);
  // The board is already in the seeded file, so neither the find nor the download saves anything;
  // the leftover can only have gone while reading.
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST_F(SteamTest, BadFileContentsAreCorrupt) {
  // In turn: a root that is no object, boards that are no list, a board without a name, user 0, a
  // score above the 32-bit maximum of 2147483647, and a user listed twice, once in neighbouring
  // rows and once with another user between.
  const char* texts[] = {
      "[]",
      R"({"leaderboards": {}})",
      R"({"leaderboards": [{"entries": []}]})",
      R"({"leaderboards": [{"name": "A", "entries": [{"user": 0, "name": "x", "score": 1}]}]})",
      R"({"leaderboards": [{"name": "A", "entries": [{"user": 5, "name": "x", "score": 3000000000}]}]})",
      R"({"leaderboards": [{"name": "A", "entries": [{"user": 5, "name": "x", "score": 1},
                                                    {"user": 5, "name": "y", "score": 2}]}]})",
      R"({"leaderboards": [{"name": "A", "entries": [{"user": 5, "name": "x", "score": 1},
                                                    {"user": 6, "name": "y", "score": 9},
                                                    {"user": 5, "name": "z", "score": 4}]}]})",
  };
  for (const char* text : texts) {
    std::string problem;
    EXPECT_FALSE(LocalLeaderboardFile::Parse(text, problem)) << text;
    // A refusal must also give its reason.
    EXPECT_FALSE(problem.empty());
  }
  std::string problem;
  auto ok = LocalLeaderboardFile::Parse(
      R"({"leaderboards": [{"name": "A", "entries": [{"user": 5, "name": "x", "score": 1},
                                                    {"user": 6, "name": "y", "score": 2}]}]})",
      problem);
  ASSERT_TRUE(ok.has_value());
  EXPECT_EQ((*ok)[0].rows[0].user, 6u);  // put in rank order
}

// A file in any order reads in rank order, equal scores in the file's order; a placed row goes after
// every row scoring at least as much.
TEST_F(SteamTest, RowsReadAndPlacedInRankOrder) {
  // The rows as the file lists them, and the users in the order they should be read.
  struct Case {
    const char* what;
    std::vector<std::pair<std::uint64_t, int>> file;  // user, score
    std::vector<std::uint64_t> ranked;
  };
  // In the tie case users 1 and 3 share 7 and come first, then 4, 2 and 5 share 5; within each
  // group the file's order stays, not the order of the ids.
  const Case cases[] = {
      {"ranked", {{1, 30}, {2, 20}, {3, 10}}, {1, 2, 3}},
      {"reversed", {{1, 10}, {2, 20}, {3, 30}}, {3, 2, 1}},
      {"ties keep the file's order", {{4, 5}, {1, 7}, {2, 5}, {3, 7}, {5, 5}}, {1, 3, 4, 2, 5}},
      {"negative scores", {{1, -5}, {2, 0}, {3, -1}}, {2, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The text is put together by hand so that the rows stand in the file exactly as the case
    // lists them.
    std::string text = R"({"leaderboards": [{"name": "A", "entries": [)";
    for (size_t i = 0; i < c.file.size(); ++i)
      text += (i ? "," : "") + std::string(R"({"user": )") + std::to_string(c.file[i].first) +
              R"(, "name": "n", "score": )" + std::to_string(c.file[i].second) + "}";
    text += "]}]}";
    std::string problem;
    auto boards = LocalLeaderboardFile::Parse(text, problem);
    ASSERT_TRUE(boards.has_value()) << problem;
    std::vector<std::uint64_t> users;
    for (const LocalLeaderboardFile::Row& r : (*boards)[0].rows) users.push_back(r.user);
    EXPECT_EQ(users, c.ranked);
  }

  // The three placements build on each other. User 9 enters after both 20s at index 3, then moves
  // to the top with 40, giving 9, 1, 2, 3, 4; user 4 is then taken out and put back at the end,
  // index 4. The size of 5 shows that moving a user leaves no second row.
  LocalLeaderboardFile::Board board{"A", {{1, "a", 30}, {2, "b", 20}, {3, "c", 20}, {4, "d", 10}}};
  EXPECT_EQ(LocalLeaderboardFile::Place(board, {9, "new", 20}), 3);   // after both 20s
  EXPECT_EQ(LocalLeaderboardFile::Place(board, {9, "new", 40}), 0);   // its old row goes
  EXPECT_EQ(LocalLeaderboardFile::Place(board, {4, "d", 5}), 4);      // moves down to the end
  EXPECT_EQ(board.rows.size(), 5u);
  EXPECT_EQ(LocalLeaderboardFile::IndexOf(board, 9), 0);
  EXPECT_EQ(LocalLeaderboardFile::IndexOf(board, 4), 4);
}

TEST_F(SteamTest, RefusedCallsLogAndReturnTheInvalidHandle) {
  const SteamLeaderboard_t board = FindBoard();
  // One value more than the 64 allowed, so the array really holds as many as the refused call
  // claims.
  const std::int32_t details[65] = {};
  const CSteamID me = SteamUser::GetSteamID();
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture and get the board, details and user
    // as arguments.
    SteamAPICall_t (*call)(SteamLeaderboard_t, const std::int32_t*, const CSteamID*);
  };
  const Case cases[] = {
      {"no method", [](SteamLeaderboard_t b, const std::int32_t*, const CSteamID*) {
         return SteamUserStats::UploadLeaderboardScore(b, k_ELeaderboardUploadScoreMethodNone, 1, nullptr, 0);
       }},
      {"too many details", [](SteamLeaderboard_t b, const std::int32_t* d, const CSteamID*) {
         return SteamUserStats::UploadLeaderboardScore(b, k_ELeaderboardUploadScoreMethodKeepBest, 1, d, 65);
       }},
      {"users request", [](SteamLeaderboard_t b, const std::int32_t*, const CSteamID*) {
         return SteamUserStats::DownloadLeaderboardEntries(b, k_ELeaderboardDataRequestUsers, 1, 10);
       }},
      {"no users", [](SteamLeaderboard_t b, const std::int32_t*, const CSteamID* u) {
         return SteamUserStats::DownloadLeaderboardEntriesForUsers(b, u, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that an error from the case before cannot satisfy the check.
    world.log().Clear();
    EXPECT_EQ(c.call(board, details, &me), k_uAPICallInvalid);
    EXPECT_TRUE(world.log().Contains(LogType::Error, "Steam"));
  }
  // A refused call is never queued, and the one from FindBoard has already completed.
  EXPECT_EQ(SteamAPI::pendingCallCount(), 0);
}

TEST_F(SteamTest, WithoutSteamEveryCallIsRefusedAndAResetBringsItBack) {
  SteamManager::set_Initialized(false);
  EXPECT_EQ(SteamUserStats::FindLeaderboard(kBoard), k_uAPICallInvalid);
  // While Steam is off the user id reads as 0, although the setting itself is kept.
  EXPECT_FALSE(SteamUser::GetSteamID().IsValid());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "not initialised"));
  // The reset reaches the Steam state through the handler that set_Initialized registered on its
  // way.
  World::Reset();
  EXPECT_TRUE(SteamManager::Initialized());
  EXPECT_EQ(SteamManager::localUserId(), CSteamID(SteamManager::kDefaultLocalUserId));
}

TEST_F(SteamTest, TheLocalUserIsASetting) {
  SteamManager::set_localUserId(CSteamID(77));
  SteamManager::set_personaName("Ada");
  // This and the next call must be refused and leave the values set above; the stored row with 77
  // and Ada proves it.
  SteamManager::set_personaName("");
  SteamManager::set_localUserId(CSteamID(0));
  EXPECT_TRUE(world.log().Contains(LogType::Error, "refused"));
  const SteamLeaderboard_t board = FindBoard();
  // Only checks that a result arrived; the row on disk below shows that the score was stored.
  ASSERT_TRUE(UploadNow(board, 10));
  const auto rows = OnDisk()[0].rows;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].user, 77u);
  EXPECT_EQ(rows[0].name, "Ada");
  EXPECT_EQ(SteamFriends::GetPersonaName(), "Ada");
}

}  // namespace
