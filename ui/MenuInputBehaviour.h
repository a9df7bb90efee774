#pragma once
// Menu input for a view that is not a panel: once started, it binds a menu input handler for its
// navigation root (after the input holder is there); disabling it releases the handler, enabling it
// again binds a new one. The routines end with the component.
#include <memory>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "input_camera/MenuInputHandler.h"

namespace game {

class MenuInputBehaviour : public engine::MonoBehaviour {
 public:
  MenuInputHandler* inputHandler() const { return inputHandler_.get(); }
  bool started() const { return started_; }

  void Awake() override { OnAwakeHook(); }
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { Release(); }

 protected:
  virtual void OnAwakeHook() {}
  virtual void OnStartHook() {}
  virtual void OnEnableHook() {}
  // The object whose selectables the menu input navigates; null: no menu input.
  virtual engine::GameObject* GetNavigationRoot() = 0;
  virtual void OnReleaseHook() {}

 private:
  static engine::Task<> BindAsync(engine::Ref<MenuInputBehaviour> self);
  void Release();

  std::unique_ptr<MenuInputHandler> inputHandler_;
  bool started_ = false;
};

}  // namespace game
