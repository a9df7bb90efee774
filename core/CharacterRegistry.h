#pragma once
// The level's registry of scene objects by kind (0 a monster, 1 the player, 2 the HUD countdown
// view). Objects register when they start and unregister when they go; a destroyed object that did
// not unregister is never handed out.
#include <vector>

#include "core/IGameService.h"
#include "core/KindListRegistry.h"
#include "core/Singleton.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

class CharacterRegistry : public Singleton<CharacterRegistry, CharacterRegistry>, public IGameService {
 public:
  static constexpr int kMonster = 0;
  static constexpr int kPlayer = 1;
  static constexpr int kCountdownView = 2;

  void Initialize(const ServiceArgs&) override {}

  // Registering an object twice under one kind lists it once; null registers nothing.
  void Register(engine::Object* object, int kind) {
    if (object) entries_.Register(Entry{kind, engine::Ref<engine::Object>(object)});
  }
  // Takes the object out of every kind; an object never registered changes nothing.
  void Unregister(engine::Object* object) {
    entries_.UnregisterIf([object](const Entry& e) { return e.object.getUnchecked() == object; });
  }
  // The live objects of a kind, in registration order.
  std::vector<engine::Object*> Objects(int kind) const {
    std::vector<engine::Object*> out;
    if (const auto* list = entries_.Find(kind))
      for (const Entry& e : *list)
        if (engine::Object* o = e.object.get()) out.push_back(o);
    return out;
  }
  size_t Count(int kind) const { return Objects(kind).size(); }

 private:
  struct Entry {
    int kind = 0;
    engine::Ref<engine::Object> object;
  };
  struct SameObject {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.object.getUnchecked() == b.object.getUnchecked();
    }
  };
  KindListRegistry<Entry, SameObject> entries_;
};

}  // namespace game
