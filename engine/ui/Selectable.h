#pragma once
// A UI element that can be selected (buttons, toggles): it tracks its selection state and can be
// made non-interactable; OnSelect / OnDeselect are virtual for derived controls.
#include <vector>

#include "engine/core/Ref.h"

#include "engine/math/Color.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Selectable;

// How a selectable hands the selection on: not at all, to the nearest selectable in the direction
// (automatic, or only along one axis), or to four named neighbours (explicit).
struct Navigation {
  enum class Mode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3, Explicit = 4 };
  Mode mode = Mode::Automatic;
  Ref<Selectable> selectOnUp;
  Ref<Selectable> selectOnDown;
  Ref<Selectable> selectOnLeft;
  Ref<Selectable> selectOnRight;

  static Navigation defaultNavigation() { return Navigation{}; }
};

// The tint of each selection state. The state's colour times colorMultiplier (each channel at most 1)
// is what the target graphic shows; fadeDuration is the time a change of tint takes.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.f};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.f};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.f;
  float fadeDuration = 0.1f;

  static ColorBlock defaultColorBlock() { return ColorBlock{}; }
  // The colour of a state (Selectable::SelectionState as an int), multiplied and capped at 1.
  Color TintOf(int state) const;
  bool operator==(const ColorBlock&) const = default;
};

class Selectable : public MonoBehaviour, public ISelectHandler, public IDeselectHandler {
 public:
  enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

  Selectable();
  ~Selectable() override;

  bool interactable() const { return interactable_; }
  // Turning it off while it is selected clears the event system's selection.
  void set_interactable(bool value);
  virtual bool IsInteractable() const { return interactable_; }
  // Selects this object through EventSystem::current() (nothing without one, or while it is selecting).
  virtual void Select();
  void OnSelect(BaseEventData& eventData) override;
  void OnDeselect(BaseEventData& eventData) override;
  bool hasSelection() const { return hasSelection_; }

  const Navigation& navigation() const { return navigation_; }
  void set_navigation(const Navigation& n) { navigation_ = n; }
  // The selectable a move in that direction reaches, or null. Explicit: the neighbour when it is
  // active and interactable. Automatic (and the axis modes on their axis): the nearest active,
  // interactable selectable whose position lies in that direction (by the objects' world positions).
  Selectable* FindSelectableOnUp() const;
  Selectable* FindSelectableOnDown() const;
  Selectable* FindSelectableOnLeft() const;
  Selectable* FindSelectableOnRight() const;
  SelectionState currentSelectionState() const;

  // The graphic the selection tints; null when none is set (or it is gone).
  Graphic* targetGraphic() const { return targetGraphic_.get(); }
  void set_targetGraphic(Graphic* g) { targetGraphic_ = g; }

  const ColorBlock& colors() const { return colors_; }
  void set_colors(const ColorBlock& c) { colors_ = c; }
  // The tint the current selection state calls for.
  Color currentTint() const { return colors_.TintOf(static_cast<int>(currentSelectionState())); }

  // Enabled selectables, in the order they were enabled.
  static std::vector<Selectable*> allSelectablesArray();
  static int allSelectableCount() { return static_cast<int>(allSelectablesArray().size()); }

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Selectable* FindInDirection(float dx, float dy, const Ref<Selectable>& explicitTarget, bool horizontal) const;

  bool interactable_ = true;
  bool hasSelection_ = false;
  Navigation navigation_;
  ColorBlock colors_;
  Ref<Graphic> targetGraphic_;
};

}  // namespace engine
