#pragma once
// An interactable world object (door, fuse box, message box...) as the player's nearby list uses it.
#include <functional>

namespace game {

class IInteractable {
 public:
  // The list hands one in so that the object can take itself out (e.g. when it becomes unusable).
  using RemovalCallback = std::function<void(IInteractable* interactable)>;

  virtual ~IInteractable() = default;
  // An empty callback clears it.
  virtual void SetRemovalCallback(RemovalCallback callback) = 0;
  // Shows the button prompt for an InputDeviceKind.
  virtual void ShowPrompt(int deviceKind) = 0;
  virtual void Interact() = 0;
  virtual void HidePrompt() = 0;
  // An unavailable object is not listed.
  virtual bool IsAvailable() const = 0;
};

}  // namespace game
