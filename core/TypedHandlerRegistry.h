#pragma once
// One value per (value type, owner key); the owner key is the owner's hash value, so two owners with
// equal hashes share one slot.
#include <any>
#include <functional>
#include <optional>
#include <typeindex>
#include <unordered_map>

namespace game {

class TypedHandlerRegistry {
 public:
  template <class Owner>
  static int OwnerKey(const Owner& owner) {
    return static_cast<int>(std::hash<Owner>{}(owner));
  }

  // Adds the value, or replaces the one stored for that owner key.
  template <class T, class Owner>
  void Add(const Owner& owner, T value) {
    map_[std::type_index(typeid(T))][OwnerKey(owner)] = std::move(value);
  }

  // Nothing happens when T or the owner key is absent.
  template <class T, class Owner>
  void Remove(const Owner& owner) {
    auto it = map_.find(std::type_index(typeid(T)));
    if (it == map_.end()) return;
    it->second.erase(OwnerKey(owner));
  }

  // The value stored for T and the owner key, or nothing.
  template <class T, class Owner>
  std::optional<T> Get(const Owner& owner) const {
    auto it = map_.find(std::type_index(typeid(T)));
    if (it == map_.end()) return std::nullopt;
    auto inner = it->second.find(OwnerKey(owner));
    if (inner == it->second.end()) return std::nullopt;
    if (const T* value = std::any_cast<T>(&inner->second)) return *value;
    return std::nullopt;
  }

  // Number of values stored for T.
  template <class T>
  size_t Count() const {
    auto it = map_.find(std::type_index(typeid(T)));
    return it == map_.end() ? 0 : it->second.size();
  }

 private:
  std::unordered_map<std::type_index, std::unordered_map<int, std::any>> map_;
};

}  // namespace game
