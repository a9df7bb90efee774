#pragma once
// A character's footstep loop by floor surface (0 concrete and any unknown kind, 1 wood, 2 sci-fi).
namespace game {

class IFootstepSounds {
 public:
  virtual ~IFootstepSounds() = default;
  // Stops the current surface's loop and keeps the new kind for the next start.
  virtual void SetSurface(int kind) = 0;
  virtual void StartSteps() = 0;
  // At once, without fade.
  virtual void StopSteps() = 0;
};

}  // namespace game
