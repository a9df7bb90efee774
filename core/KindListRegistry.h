#pragma once
// Lists of records by kind. Record has an int `kind` member; Match says whether two records count as
// the same entry, and a list never holds two that match.
#include <any>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

template <class Record, class Match = std::equal_to<Record>>
class KindListRegistry {
 public:
  explicit KindListRegistry(Match match = Match()) : match_(std::move(match)) {}

  // Appends the record to the list of its kind unless a matching one is listed already.
  void Register(const Record& record) {
    std::vector<Record>& list = map_[record.kind];
    for (const Record& listed : list)
      if (match_(listed, record)) return;
    list.push_back(record);
  }
  // A record of another type registers nothing.
  void Register(const std::any& record) {
    if (const Record* r = std::any_cast<Record>(&record)) Register(*r);
  }

  // Removes every record of any kind that the predicate accepts; answers how many went.
  template <class Pred>
  size_t UnregisterIf(Pred pred) {
    size_t removed = 0;
    for (auto& [kind, list] : map_) {
      const size_t before = list.size();
      std::erase_if(list, pred);
      removed += before - list.size();
    }
    return removed;
  }

  // The list of a kind, or null when none was registered.
  const std::vector<Record>* Find(int kind) const {
    auto it = map_.find(kind);
    return it == map_.end() ? nullptr : &it->second;
  }
  size_t Count(int kind) const {
    const std::vector<Record>* list = Find(kind);
    return list ? list->size() : 0;
  }

 private:
  Match match_;
  std::unordered_map<int, std::vector<Record>> map_;
};

}  // namespace game
