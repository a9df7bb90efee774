#pragma once
// A two-object toggle: its "on" object shows while the state is on, its "off" object otherwise.
// Toggle tells the object's toggle target (a component with the IToggleTarget interface) the new
// state. Started disabled, its graphics are faded to alpha 0.2 and its selectable is left out of
// input and navigation. Header-only, so that code built before the interface library can hold and
// drive one.
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace game {

// What a toggle button switches.
class IToggleTarget {
 public:
  virtual ~IToggleTarget() = default;
  virtual void OnToggled(bool on) = 0;
};

class UiToggleButton : public engine::MonoBehaviour {
 public:
  static constexpr float kDisabledAlpha = 0.2f;

  // Activates the on object when `on`, the off object otherwise, and deactivates the other one;
  // with selectOnChange the selection then moves to the selectable.
  void SetState(bool on) {
    SetObject(on_.get(), on, "on");
    SetObject(off_.get(), !on, "off");
    if (selectOnChange_)
      if (engine::Selectable* s = selectable_.get()) s->Select();
  }
  // Flips the state and tells the toggle target first.
  void Toggle() {
    const bool next = !IsOn();
    if (IToggleTarget* target = toggleTarget()) target->OnToggled(next);
    SetState(next);
  }
  // The on object is active.
  bool IsOn() const {
    const engine::GameObject* on = on_.get();
    return on && on->activeSelf();
  }

  void SetNormalColor() { SetColor(normalColor_); }
  void SetHighlightedColor() { SetColor(highlightedColor_); }
  void SetColor(const engine::Color& color) {
    for (auto& g : graphics_)
      if (engine::Graphic* graphic = g.get()) graphic->set_color(color);
  }

  engine::GameObject* onObject() const { return on_.get(); }
  engine::GameObject* offObject() const { return off_.get(); }
  void set_objects(engine::GameObject* on, engine::GameObject* off) {
    on_ = on;
    off_ = off;
  }
  void set_selectable(engine::Selectable* s) { selectable_ = s; }
  void set_selectOnChange(bool v) { selectOnChange_ = v; }
  void set_startDisabled(bool v) { startDisabled_ = v; }
  void set_graphics(engine::Graphic* first, engine::Graphic* second, const engine::Color& normal,
                    const engine::Color& highlighted) {
    graphics_[0] = first;
    graphics_[1] = second;
    normalColor_ = normal;
    highlightedColor_ = highlighted;
  }
  // The object's component that takes the toggled state, found at awake.
  IToggleTarget* toggleTarget() const {
    engine::Component* c = toggleTarget_.get();
    return c ? dynamic_cast<IToggleTarget*>(c) : nullptr;
  }

  void Serialize(engine::Archive& a) override {
    a("on", on_);
    a("off", off_);
    a("selectOnChange", selectOnChange_);
    a("selectable", selectable_);
    a("startDisabled", startDisabled_);
    a("graphic0", graphics_[0]);
    a("graphic1", graphics_[1]);
    a("normalColor", normalColor_);
    a("highlightedColor", highlightedColor_);
  }

  void Awake() override {
    for (const auto& c : gameObject()->components())
      if (dynamic_cast<IToggleTarget*>(c.get())) {
        toggleTarget_ = c.get();
        break;
      }
    if (startDisabled_) Disable();
  }

 private:
  void Disable() {
    for (engine::GameObject* go : {on_.get(), off_.get()})
      if (go)
        for (engine::Graphic* g : go->GetComponentsInChildren<engine::Graphic>(true)) Fade(g);
    for (auto& g : graphics_) Fade(g.get());
    if (engine::Selectable* s = selectable_.get()) {
      s->set_interactable(false);
      engine::Navigation none = s->navigation();
      none.mode = engine::Navigation::Mode::None;
      s->set_navigation(none);
    }
  }
  static void Fade(engine::Graphic* g) {
    if (!g) return;
    engine::Color c = g->color();
    c.a = kDisabledAlpha;
    g->set_color(c);
  }
  void SetObject(engine::GameObject* go, bool active, const char* which) {
    if (!go) {
      engine::Debug::LogError("UiToggleButton '" + name() + "': no '" + which + "' object");
      return;
    }
    go->SetActive(active);
  }

  engine::Ref<engine::GameObject> on_;
  engine::Ref<engine::GameObject> off_;
  bool selectOnChange_ = false;
  engine::Ref<engine::Selectable> selectable_;
  bool startDisabled_ = false;
  engine::Ref<engine::Graphic> graphics_[2];
  engine::Color normalColor_ = engine::Color::white();
  engine::Color highlightedColor_ = engine::Color::white();
  engine::Ref<engine::Component> toggleTarget_;
};

}  // namespace game
