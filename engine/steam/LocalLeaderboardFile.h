#pragma once
// The leaderboard file of the local Steam stand-in:
//   {"leaderboards": [{"name": "Scores", "entries": [{"user": 76561190000000001, "name": "Player",
//    "score": 1200}]}]}
// Entries are kept in rank order (score, highest first; ties keep the earlier entry first). A file
// that cannot be read is moved aside ("<file>.corrupt-<time>") with an error logged and reads as
// empty; when it cannot be moved aside, writing is refused so it is never overwritten.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LocalLeaderboardFile {
 public:
  struct Row {
    std::uint64_t user = 0;
    std::string name;
    std::int32_t score = 0;
  };
  struct Board {
    std::string name;
    std::vector<Row> rows;  // rank order
  };

  explicit LocalLeaderboardFile(std::filesystem::path path);

  // Reads the file (missing: no boards). False when the file was bad and could not be moved aside.
  bool Load();
  // Writes every board atomically; false (logged) when refused or the write failed.
  bool Save();

  // The board of that name, or null.
  Board* Find(std::string_view name);
  Board& FindOrAdd(std::string_view name);
  // Index of the user's row, or -1.
  static int IndexOf(const Board& board, std::uint64_t user);
  // Puts the row at its rank (after every row with a score at least as high) and returns its index;
  // the user's previous row goes first.
  static int Place(Board& board, Row row);

  const std::vector<Board>& boards() const { return boards_; }
  const std::filesystem::path& path() const { return path_; }

  static std::string ToJson(const std::vector<Board>& boards);
  // Nothing, with the reason in `problem`, when the text is not a leaderboard file.
  static std::optional<std::vector<Board>> Parse(std::string_view text, std::string& problem);

 private:
  std::filesystem::path path_;
  std::vector<Board> boards_;
  bool blocked_ = false;
};

}  // namespace engine
