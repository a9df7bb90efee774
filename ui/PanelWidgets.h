#pragma once
// Small components of interface prefabs: a three-state cycling button, a safe-area scaler, a
// collapsible side panel and the shared deactivate-own-object operation.
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/UnityEvent.h"

namespace engine {
class Archive;
class Behaviour;
class Button;
class GameObject;
class RectTransform;
}

namespace game {

class LocalizedText;

// Each click advances the state 0, 1, 2, 0; the click that returns to 0 raises Wrapped. Object i is
// active only in state i.
class PanelActivator : public engine::MonoBehaviour {
 public:
  static constexpr int kStates = 3;

  static void Reflect(engine::TypeBuilder<PanelActivator>& t) {
    t.Method("Advance", &PanelActivator::Advance);
    t.Method("ApplyState", &PanelActivator::ApplyState);
  }

  void Advance();
  // Shows the current state's object without advancing.
  void ApplyState();
  int state() const { return state_; }
  engine::UnityEvent<>& Wrapped() { return wrapped_; }
  void set_parts(engine::Button* button, engine::GameObject* first, engine::GameObject* second,
                 engine::GameObject* third);

  void Serialize(engine::Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Button> button_;
  engine::Ref<engine::GameObject> objects_[kStates];
  int state_ = 0;
  int listenerId_ = 0;
  engine::UnityEvent<> wrapped_;
};

// Scales its object so content laid out for a 16:9 frame fits the safe area: the scale is the safe
// area's height-to-width ratio over 9/16, at most 1. Fits at start and on Fit.
class SafeAreaFitter : public engine::MonoBehaviour {
 public:
  static constexpr float kDesignRatio = 0.5625f;

  static void Reflect(engine::TypeBuilder<SafeAreaFitter>& t) { t.Method("Fit", &SafeAreaFitter::Fit); }

  // The scale a safe area of that size calls for.
  static float ScaleFor(float width, float height);
  void Fit();
  void Start() override { Fit(); }
};

// A side panel that collapses to zero width and expands back to the width it had at awake, switching
// two behaviours with it and retitling on expand.
class CollapsiblePanel : public engine::MonoBehaviour {
 public:
  void Collapse();
  void Expand(const std::string& key);
  // Expands when a gamepad drives the game (after the input holder is there), else collapses.
  engine::Task<> ToggleAsync(std::string key);

  float expandedWidth() const { return expandedWidth_; }
  void set_parts(engine::Behaviour* first, engine::Behaviour* second, LocalizedText* text);

  void Serialize(engine::Archive& a) override;
  void Awake() override;

 private:
  void SetBehaviours(bool enabled);

  engine::Ref<engine::RectTransform> rect_;
  float expandedWidth_ = 0.f;
  engine::Ref<engine::Behaviour> behaviours_[2];
  engine::Ref<LocalizedText> text_;
};

// Deactivates the object of the component it is given (none: nothing).
struct SetActiveHelper {
  static void DeactivateOwnObject(engine::Component* component);
};

}  // namespace game
