#pragma once
// Contract of the level's target registry: each living character's GameObject with its ICombatant.
// Characters register when they wake and leave it when they die; the level manager clears it when
// the level ends.
#include <unordered_map>

#include "characters/ICombatant.h"
#include "core/IGameService.h"
#include "core/Singleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

class TargetRegistryService : public virtual IGameService {
 public:
  // Registering an object again replaces its combatant; a null object or combatant registers nothing.
  virtual void Register(engine::GameObject* character, ICombatant* combatant) = 0;
  // An object not registered changes nothing.
  virtual void Unregister(engine::GameObject* character) = 0;
  // Null when the object is not registered, or it or its combatant is gone.
  virtual ICombatant* Find(engine::GameObject* character) = 0;
  // 4. Forgets every entry.
  virtual void Clear() = 0;
};

// The service component behind the registry: one dictionary, no prefab.
class DictionaryCacheComponent : public Singleton<DictionaryCacheComponent, TargetRegistryService>,
                                 public TargetRegistryService {
 public:
  void Initialize(const ServiceArgs&) override {}
  void Register(engine::GameObject* character, ICombatant* combatant) override {
    if (!character || !combatant) return;
    entries_[character->GetInstanceID()] = Entry{character, combatant};
  }
  void Unregister(engine::GameObject* character) override {
    if (character) entries_.erase(character->GetInstanceID());
  }
  ICombatant* Find(engine::GameObject* character) override {
    if (!character) return nullptr;
    auto it = entries_.find(character->GetInstanceID());
    if (it == entries_.end() || !it->second.character) return nullptr;
    return it->second.combatant.get();
  }
  void Clear() override { entries_.clear(); }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    engine::Ref<engine::GameObject> character;
    engine::Ref<ICombatant> combatant;
  };
  std::unordered_map<int, Entry> entries_;
};

}  // namespace game
