#pragma once
// Contract of the level's target registry: scene objects by key (characters, pickups, level objects
// register themselves; the level manager clears it when the level ends).
#include <string>
#include <unordered_map>

#include "core/IGameService.h"
#include "core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class TargetRegistryService : public virtual IGameService {
 public:
  virtual void Register(const std::string& key, engine::GameObject* target) = 0;
  virtual void Unregister(const std::string& key) = 0;
  // Null when the key is unknown or its object is gone.
  virtual engine::GameObject* Find(const std::string& key) = 0;
  // 4. Forgets every entry.
  virtual void Clear() = 0;
};

// The service component behind the registry: one dictionary, no prefab.
class DictionaryCacheComponent : public Singleton<DictionaryCacheComponent, TargetRegistryService>,
                                 public TargetRegistryService {
 public:
  void Initialize(const ServiceArgs&) override {}
  void Register(const std::string& key, engine::GameObject* target) override { entries_[key] = target; }
  void Unregister(const std::string& key) override { entries_.erase(key); }
  engine::GameObject* Find(const std::string& key) override {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second.get();
  }
  void Clear() override { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  std::unordered_map<std::string, engine::Ref<engine::GameObject>> entries_;
};

}  // namespace game
