#pragma once
// Base of every panel of the panel flow: its options, the closed/shown/hidden handlers the manager
// sets, showing (with a payload) and hiding, and the overridable hooks of its subclasses.
#include <any>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "ui/IUiPanel.h"

namespace engine {
class Archive;
class CanvasGroup;
}

namespace game {

class UiPanel : public engine::MonoBehaviour, public IUiPanel {
 public:
  const Handler& Closed() const override { return closed_; }
  void set_Closed(Handler handler) override { closed_ = std::move(handler); }
  const Handler& Shown() const override { return shown_; }
  void set_Shown(Handler handler) override { shown_ = std::move(handler); }
  const Handler& Hidden() const override { return hidden_; }
  void set_Hidden(Handler handler) override { hidden_ = std::move(handler); }
  void SetOptions(const PanelOptions& options) override { options_ = options; }
  const PanelOptions& options() const { return options_; }
  void OnSpawned() override { OnSpawnedHook(); }
  // Activates the panel's object, runs OnShown, then plays the open cue.
  void Show() override;
  void Show(const std::any& payload, const ServiceArgs& args) override;
  void SetPayload(const std::any& payload, const ServiceArgs& args) override { OnPayload(payload, args); }
  bool Hide() override;
  engine::GameObject* PanelObject() const override { return gameObject(); }
  bool SceneBound() const override { return options_.sceneBound; }
  bool OpensAtStart() override { return options_.showOnStart && CanOpenAtStart(); }
  int Priority() const override { return options_.priority; }
  bool KeepOpen() const override { return options_.keepOpen; }
  bool IsDestroyed() const override { return destroyed_; }
  bool IsVisible() const override { return isActiveAndEnabled(); }
  void DisableInteraction() override;
  void EnableInteraction() override;
  bool Interactable() const override;
  engine::CanvasGroup* canvasGroup() const override { return canvasGroup_.get(); }

  // Tells the manager (through the Closed handler) that the panel closed. Screens call it last on
  // their way out.
  void RaiseClosed();
  bool isShown() const { return isShown_; }

  void Serialize(engine::Archive& a) override;
  // Caches the object's canvas group (adding one when the object has none), then OnAwake.
  void Awake() override;
  void Start() override { OnStartHook(); }
  void OnEnable() override { OnLifecycleHook(); }
  void OnDestroy() override;

 protected:
  virtual void OnAwake() {}
  virtual void OnStartHook() {}
  virtual void OnLifecycleHook() {}
  virtual void OnDestroyed() {}
  // The payload Show was given; panels read the type they expect and ignore others.
  virtual void OnPayload(const std::any& payload, const ServiceArgs& args) {
    (void)payload;
    (void)args;
  }
  virtual void OnShown() {}
  virtual void OnSpawnedHook() {}
  virtual bool CanHide() { return true; }
  virtual void OnHidden() {}
  virtual bool CanOpenAtStart() { return true; }
  virtual bool CanDisableInteraction() { return true; }

  PanelSoundKind openSoundKind_ = PanelSoundKind::None;
  PanelSoundKind closeSoundKind_ = PanelSoundKind::None;

 private:
  Handler closed_;
  Handler shown_;
  Handler hidden_;
  PanelOptions options_;
  bool destroyed_ = false;
  bool isShown_ = true;  // a new panel counts as shown until it is hidden
  engine::Ref<engine::CanvasGroup> canvasGroup_;
};

}  // namespace game
