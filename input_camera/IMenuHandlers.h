#pragma once
// What a screen implements to receive menu input; each interface is optional.
namespace game {

class IMenuCancelHandler {
 public:
  virtual ~IMenuCancelHandler() = default;
  virtual void OnMenuCancel() = 0;
};

// The three command actions of the menu map, in order.
class IMenuCommandHandler {
 public:
  virtual ~IMenuCommandHandler() = default;
  virtual void OnMenuSubmit() = 0;
  virtual void OnMenuSecondary() = 0;
  virtual void OnMenuTertiary() = 0;
};

class IMenuHoldHandler {
 public:
  virtual ~IMenuHoldHandler() = default;
  virtual void OnHoldPressed() = 0;
  virtual void OnHoldReleased() = 0;
};

class IMenuReleaseHandler {
 public:
  virtual ~IMenuReleaseHandler() = default;
  virtual void OnMenuRelease() = 0;
};

class IMenuScrollHandler {
 public:
  virtual ~IMenuScrollHandler() = default;
  // The vertical component of the scroll action.
  virtual void OnMenuScroll(float amount) = 0;
};

class IMenuButtonHandler {
 public:
  virtual ~IMenuButtonHandler() = default;
  virtual void OnMenuButton() = 0;
};

}  // namespace game
