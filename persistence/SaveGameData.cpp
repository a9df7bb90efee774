/*
 * Holds the history of level records in order, the last entry being the latest, and converts it to
 * and from JSON. Copying a history or asking for its latest record duplicates the records, so
 * changes to the result do not reach the stored ones. FindByLevel, by contrast, points into the
 * history itself.
 */
#include "persistence/SaveGameData.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/JsonUtility.h"

namespace game {

SaveGameData::SaveGameData(RecordPtr first) { AddOrReplace(std::move(first)); }

SaveGameData::SaveGameData(const SaveGameData& other) {
  Records.reserve(other.Records.size());
  for (const RecordPtr& r : other.Records)
    if (r) Records.push_back(std::make_shared<LevelProgressRecord>(*r));
}

SaveGameData& SaveGameData::operator=(const SaveGameData& other) {
  // The copy is finished before the old records are let go. This needs a move assignment in the
  // class; without one the line would call itself endlessly.
  if (this != &other) *this = SaveGameData(other);
  return *this;
}

SaveGameData SaveGameData::NewGame() {
  return SaveGameData(std::make_shared<LevelProgressRecord>(static_cast<int>(ProgressCounters::kFirstThreshold)));
}

void SaveGameData::AddOrReplace(RecordPtr record) {
  if (!record) {
    engine::Debug::LogError("SaveGameData.AddOrReplace: the record is missing; nothing is added");
    return;
  }
  // Compares pointers, not contents or levels: a different object with the same level is appended
  // as a second entry.
  auto it = std::find(Records.begin(), Records.end(), record);
  if (it == Records.end()) Records.push_back(std::move(record));
  else *it = std::move(record);  // the same object: the list keeps its order
}

// The oldest match wins when several records share a level.
const LevelProgressRecord* SaveGameData::FindByLevel(int level) const {
  for (const RecordPtr& r : Records)
    if (r && r->Level == level) return r.get();
  return nullptr;
}

SaveGameData::RecordPtr SaveGameData::GetLatest() const {
  if (Records.empty() || !Records.back()) {
    engine::Debug::LogError("SaveGameData.GetLatest: the history holds no record");
    return nullptr;
  }
  return std::make_shared<LevelProgressRecord>(*Records.back());
}

bool SaveGameData::Remove(const LevelProgressRecord* record) {
  if (!record) return false;
  auto it = std::find_if(Records.begin(), Records.end(), [record](const RecordPtr& r) { return r.get() == record; });
  if (it == Records.end()) return false;
  Records.erase(it);
  return true;
}

std::string SaveGameData::ToJson(TextCache& cache) const {
  // Serialize's form: {"Records":[record, ...]}, null entries left out.
  std::vector<std::pair<LevelProgressRecord, std::string>> next;
  next.reserve(Records.size());
  std::string text = "{\"Records\":[";
  for (const RecordPtr& r : Records) {
    if (!r) continue;
    const size_t i = next.size();
    // Text is reused only when the record at the same position is unchanged. With five unchanged
    // records and a new sixth, only the sixth is converted. The index counts non-null records, so
    // null entries do not shift the match.
    if (i < cache.records.size() && cache.records[i].first == *r) next.push_back(std::move(cache.records[i]));
    else next.emplace_back(*r, engine::JsonUtility::ToJson(*r));
    if (i > 0) text += ',';
    text += next.back().second;
  }
  text += "]}";
  // Replacing the whole list also drops cached entries beyond the current record count.
  cache.records = std::move(next);
  return text;
}

void SaveGameData::Serialize(engine::Archive& a) {
  if (a.writing()) {
    engine::Json list = engine::Json::array();
    for (const RecordPtr& r : Records) {
      if (!r) continue;
      engine::Json item;
      a.WriteValue(item, *r);
      list.push_back(std::move(item));
    }
    a.node()["Records"] = std::move(list);
    return;
  }
  if (!a.node().is_object()) return;
  auto it = a.node().find("Records");
  if (it == a.node().end()) return;
  if (!it->is_array()) {
    a.Error("field 'Records' has the wrong type");
    return;
  }
  // Records are gathered aside and replace the history only at the end, so a missing or mistyped
  // field leaves it unchanged. A bad entry is dropped alone and the rest keep their order; an
  // empty array empties the history.
  std::vector<RecordPtr> read;
  read.reserve(it->size());
  for (size_t i = 0; i < it->size(); ++i) {
    const engine::Json& item = (*it)[i];
    auto record = std::make_shared<LevelProgressRecord>();
    if (!item.is_object() || !a.ReadValue(item, *record)) {
      a.Error("record " + std::to_string(i) + " of 'Records' is not a record; dropped");
      continue;
    }
    read.push_back(std::move(record));
  }
  Records = std::move(read);
}

}  // namespace game
