#pragma once
// The save game: the history of level-progress records, oldest first; the last one is the latest.
// Records are kept by identity (shared pointers); copies of the history are deep.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Archive.h"
#include "persistence/LevelProgressRecord.h"

namespace game {

class SaveGameData {
 public:
  using RecordPtr = std::shared_ptr<LevelProgressRecord>;

  std::vector<RecordPtr> Records;

  SaveGameData() = default;
  // An empty history, then AddOrReplace of the record.
  explicit SaveGameData(RecordPtr first);
  // Deep: the copy holds new records.
  SaveGameData(const SaveGameData& other);
  SaveGameData& operator=(const SaveGameData& other);
  SaveGameData(SaveGameData&&) = default;
  SaveGameData& operator=(SaveGameData&&) = default;

  // The history of a new game: one record {level 1, score 0, {0, 1000, 0, 0}, no inventory}.
  static SaveGameData NewGame();

  // Appends a record not yet in the list; a record already in it (the same object) keeps its place.
  // Null is refused with an error.
  void AddOrReplace(RecordPtr record);
  // The first stored record of that level, or null.
  const LevelProgressRecord* FindByLevel(int level) const;
  // A new copy of the last record; null (with an error) when the history is empty.
  RecordPtr GetLatest() const;
  // Removes that very object; false when it is not in the list.
  bool Remove(const LevelProgressRecord* record);

  // Null entries in the text are dropped with a warning.
  void Serialize(engine::Archive& a);

  // The texts of the records last written, by position.
  struct TextCache {
    std::vector<std::pair<LevelProgressRecord, std::string>> records;
  };
  // The compact text Serialize writes (JsonUtility::ToJson); a record equal to the one the cache
  // holds at its position reuses that text, so only changed records are written anew.
  std::string ToJson(TextCache& cache) const;
};

}  // namespace game
