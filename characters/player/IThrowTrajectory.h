#pragma once
// The player's throw aim as its callers see it: the thrown handlers, then show, aim, hide, release.
#include <functional>

#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace game {

class IThrowTrajectory {
 public:
  using ThrownHandler = std::function<void(const engine::Vector3& velocity, engine::Transform* origin)>;
  virtual ~IThrowTrajectory() = default;
  // The id removes the handler.
  virtual int AddThrown(ThrownHandler handler) = 0;
  virtual void RemoveThrown(int id) = 0;
  virtual void Show() = 0;
  // Both components read as positions from 0 to 1 (clamped).
  virtual void SetAim(const engine::Vector2& input) = 0;
  virtual void Hide() = 0;
  virtual void Release() = 0;
};

}  // namespace game
