#pragma once
// A UI element that can be selected (buttons, toggles): it tracks its selection state and can be
// made non-interactable; OnSelect / OnDeselect are virtual for derived controls.
#include <vector>

#include "engine/ui/EventSystem.h"

namespace engine {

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
  SelectionState currentSelectionState() const;

  // Enabled selectables, in the order they were enabled.
  static std::vector<Selectable*> allSelectablesArray();
  static int allSelectableCount() { return static_cast<int>(allSelectablesArray().size()); }

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool interactable_ = true;
  bool hasSelection_ = false;
};

}  // namespace engine
