#pragma once
// The registry of the scene's characters by kind (the player 1, monsters 0, countdown views 2):
// objects register while they live and unregister when they go; a destroyed object that never
// unregistered is dropped, never handed out.
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace game {

class ICharacterRegistry {
 public:
  virtual ~ICharacterRegistry() = default;
  // Registering an object again changes its kind.
  virtual void Register(engine::Object* object, int kind) = 0;
  // Nothing happens for an object that is not registered.
  virtual void Unregister(engine::Object* object) = 0;
  // The live registered objects of the kind, in registration order.
  virtual std::vector<engine::Object*> OfKind(int kind) = 0;
};

class CharacterRegistry : public Singleton<CharacterRegistry, ICharacterRegistry>, public ICharacterRegistry {
 public:
  static constexpr int kMonster = 0;
  static constexpr int kPlayer = 1;
  static constexpr int kCountdownView = 2;

  void Register(engine::Object* object, int kind) override;
  void Unregister(engine::Object* object) override;
  std::vector<engine::Object*> OfKind(int kind) override;

 private:
  struct Entry {
    engine::Ref<engine::Object> object;
    int kind;
  };
  std::vector<Entry> entries_;
};

}  // namespace game
