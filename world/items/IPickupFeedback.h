#pragma once
// Component interface on a pickup or item trigger: told once its item was taken.
namespace game {

class IPickupFeedback {
 public:
  virtual ~IPickupFeedback() = default;
  virtual void OnTaken() = 0;
};

}  // namespace game
