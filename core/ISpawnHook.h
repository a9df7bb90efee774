#pragma once
// Component interface of objects that are spawned and collected: told when they leave their spawn
// (collected, or taken into the team) and when an Addressables instantiation has just made them.

namespace game {

class ISpawnHook {
 public:
  virtual ~ISpawnHook() = default;
  virtual void Detach() = 0;
  // Right after the instance arrives; callers ignore the answer.
  virtual bool Attach() = 0;
};

}  // namespace game
