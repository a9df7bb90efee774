/*
 * Keeps leaderboards in memory and stores them as one JSON file. Load fills boards_ from the file,
 * rows are then changed through Find, FindOrAdd and Place, and nothing reaches the disk until
 * Save. Each board holds one row per user, highest score first: Parse establishes this for what it
 * reads, and Place needs it to find a position. When a bad file can be neither used nor moved
 * away, Load sets blocked_, and Save then refuses to write so that the file is kept.
 */
#include "engine/steam/LocalLeaderboardFile.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Files.h"

namespace engine {

namespace fs = std::filesystem;

LocalLeaderboardFile::LocalLeaderboardFile(fs::path path) : path_(std::move(path)) {}

std::string LocalLeaderboardFile::ToJson(const std::vector<Board>& boards) {
  nlohmann::json list = nlohmann::json::array();
  for (const Board& board : boards) {
    nlohmann::json entries = nlohmann::json::array();
    // Lists of pairs that start with a string become JSON objects here. Rows go out in their order
    // in memory; the rank itself is not stored.
    for (const Row& row : board.rows) entries.push_back({{"user", row.user}, {"name", row.name}, {"score", row.score}});
    list.push_back({{"name", board.name}, {"entries", std::move(entries)}});
  }
  return nlohmann::json{{"leaderboards", std::move(list)}}.dump(2) + "\n";
}

// All or nothing: the first bad board or entry rejects the whole text. The problem is worded to
// follow the file's path in the messages that Load logs.
std::optional<std::vector<LocalLeaderboardFile::Board>> LocalLeaderboardFile::Parse(std::string_view text,
                                                                                   std::string& problem) {
  // The false turns exceptions off, so broken text comes back as a discarded value.
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) {
    problem = "is not valid JSON";
    return std::nullopt;
  }
  const auto list = doc.is_object() ? doc.find("leaderboards") : doc.end();
  // The order of these tests matters: the iterator is dereferenced only after it is known not to
  // be the end.
  if (!doc.is_object() || list == doc.end() || !list->is_array()) {
    problem = "has no \"leaderboards\" list";
    return std::nullopt;
  }
  std::vector<Board> boards;
  for (const nlohmann::json& b : *list) {
    const auto name = b.is_object() ? b.find("name") : b.end();
    const auto entries = b.is_object() ? b.find("entries") : b.end();
    if (!b.is_object() || name == b.end() || !name->is_string() || entries == b.end() || !entries->is_array()) {
      problem = "has a leaderboard without a name or an entry list";
      return std::nullopt;
    }
    Board board;
    board.name = name->get<std::string>();
    board.rows.reserve(entries->size());
    for (const nlohmann::json& e : *entries) {
      const auto user = e.is_object() ? e.find("user") : e.end();
      const auto rowName = e.is_object() ? e.find("name") : e.end();
      const auto score = e.is_object() ? e.find("score") : e.end();
      // A negative or fractional id fails the unsigned test, and 0 is not accepted as a user.
      const bool userOk = user != e.end() && user->is_number_unsigned() && user->get<std::uint64_t>() != 0;
      const bool scoreOk = score != e.end() && score->is_number_integer() &&
                           score->get<std::int64_t>() >= std::numeric_limits<std::int32_t>::min() &&
                           score->get<std::int64_t>() <= std::numeric_limits<std::int32_t>::max();
      if (!userOk || rowName == e.end() || !rowName->is_string() || !scoreOk) {
        problem = "has a bad entry in leaderboard \"" + board.name + "\"";
        return std::nullopt;
      }
      Row row{user->get<std::uint64_t>(), rowName->get<std::string>(), static_cast<std::int32_t>(score->get<std::int64_t>())};
      board.rows.push_back(std::move(row));
    }
    // The ids are sorted in a list of their own, which brings equal ones side by side and leaves
    // the rows in file order for the stable sort below. Duplicates are refused because IndexOf and
    // Place deal with only one row per user.
    std::vector<std::uint64_t> users;
    users.reserve(board.rows.size());
    for (const Row& row : board.rows) users.push_back(row.user);
    std::sort(users.begin(), users.end());
    if (std::adjacent_find(users.begin(), users.end()) != users.end()) {
      problem = "lists a user twice in leaderboard \"" + board.name + "\"";
      return std::nullopt;
    }
    // A hand-edited file need not be in rank order; equal scores keep their order in the file.
    std::stable_sort(board.rows.begin(), board.rows.end(),
                     [](const Row& a, const Row& b) { return a.score > b.score; });
    boards.push_back(std::move(board));
  }
  return boards;
}

// Returns true whenever a later Save may write: there was no file, it was read, or it was moved
// aside. False means blocked.
bool LocalLeaderboardFile::Load() {
  boards_.clear();
  blocked_ = false;
  // The file is written only when a score improves: a write killed midway would leave its
  // temporary file for good.
  files::RemoveStaleTemps(path_);
  std::error_code ec;
  // The link itself is examined, not its target, so a dangling link counts as an existing file and
  // is not taken for a first start.
  if (!fs::exists(fs::symlink_status(path_, ec))) return true;
  std::string problem;
  // The text stays in scope in the else branch, where it is known to hold a value. Both kinds of
  // failure leave a problem set and go on to the move below.
  if (const std::optional<std::string> text = files::ReadAll(path_); !text) {
    problem = "cannot be read";
  } else if (std::optional<std::vector<Board>> parsed = Parse(*text, problem)) {
    boards_ = std::move(*parsed);
    return true;
  }
  // Moving the bad file frees the path, so the next Save starts a new file and the old contents
  // can still be recovered by hand.
  if (const std::optional<fs::path> moved = files::MoveAside(path_, "corrupt")) {
    Debug::LogError("Steam leaderboards: \"" + path_.string() + "\" " + problem + "; moved it to \"" +
                    moved->string() + "\" and started with empty leaderboards");
    return true;
  }
  blocked_ = true;
  Debug::LogError("Steam leaderboards: \"" + path_.string() + "\" " + problem +
                  " and could not be moved aside; it will not be written over");
  return false;
}

bool LocalLeaderboardFile::Save() {
  if (blocked_) {
    Debug::LogError("Steam leaderboards: \"" + path_.string() + "\" is unreadable and was kept; the change is not stored");
    return false;
  }
  return files::WriteAtomic(path_, ToJson(boards_));
}

LocalLeaderboardFile::Board* LocalLeaderboardFile::Find(std::string_view name) {
  for (Board& b : boards_)
    if (b.name == name) return &b;
  return nullptr;
}

LocalLeaderboardFile::Board& LocalLeaderboardFile::FindOrAdd(std::string_view name) {
  if (Board* b = Find(name)) return *b;
  // Adding may move the whole vector, so board pointers and references obtained earlier must not
  // be used after this.
  boards_.push_back(Board{std::string(name), {}});
  return boards_.back();
}

// The rows are ordered by score, not by user, so this has to look through them one by one. The
// result is the zero-based rank, or -1 if the user has no row.
int LocalLeaderboardFile::IndexOf(const Board& board, std::uint64_t user) {
  for (size_t i = 0; i < board.rows.size(); ++i)
    if (board.rows[i].user == user) return static_cast<int>(i);
  return -1;
}

// Replaces the user's row even when the new score is lower; whether it should count is for the
// caller to decide.
int LocalLeaderboardFile::Place(Board& board, Row row) {
  // The old row goes first, or it would be counted in the new position and the user would appear
  // twice.
  if (const int old = IndexOf(board, row.user); old >= 0) board.rows.erase(board.rows.begin() + old);
  // Equal scores stay ahead of the newcomer: placing 40 into 50, 40, 40, 10 gives index 3.
  const auto at = std::partition_point(board.rows.begin(), board.rows.end(),
                                       [&](const Row& r) { return r.score >= row.score; });
  // Worked out before the insert, which invalidates the iterator.
  const auto index = at - board.rows.begin();
  board.rows.insert(at, std::move(row));
  return static_cast<int>(index);
}

}  // namespace engine
