#pragma once
// What a character controller tells its footstep tracker: its state changed, or it touched something.
namespace engine {
class GameObject;
}

namespace game {

class ISurfaceContactListener {
 public:
  virtual ~ISurfaceContactListener() = default;
  virtual void OnStateChanged() = 0;
  virtual void OnContact(engine::GameObject* touched) = 0;
};

}  // namespace game
