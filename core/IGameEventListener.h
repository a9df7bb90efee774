#pragma once
// What a GameEvent asset calls on its registered listeners, one operation per raise form.

namespace game {

class IGameEventListener {
 public:
  virtual ~IGameEventListener() = default;
  virtual void OnEventRaised() = 0;
  virtual void OnEventRaised(float value) = 0;
  virtual void OnEventRaised(int value) = 0;
  virtual void OnEventRaised(bool value) = 0;
};

}  // namespace game
