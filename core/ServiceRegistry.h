#pragma once
// One object per type. The first registration of a type wins.
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace game {

class ServiceRegistry {
 public:
  // Nothing happens when T is registered already (or the object is null).
  template <class T>
  void Register(std::shared_ptr<T> object) {
    if (!object) return;
    map_.try_emplace(std::type_index(typeid(T)), std::static_pointer_cast<void>(std::move(object)));
  }

  // The object stored under T, or null.
  template <class T>
  std::shared_ptr<T> Get() const {
    auto it = map_.find(std::type_index(typeid(T)));
    if (it == map_.end()) return nullptr;
    return std::static_pointer_cast<T>(it->second);
  }

  template <class T>
  bool Contains() const {
    return map_.count(std::type_index(typeid(T))) != 0;
  }
  size_t size() const { return map_.size(); }
  void Clear() { map_.clear(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> map_;
};

}  // namespace game
