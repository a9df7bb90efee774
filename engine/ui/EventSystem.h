#pragma once
// The UI event system: which object is selected. Selection changes call OnDeselect on the components of
// the old object and OnSelect on those of the new one (active and enabled components implementing
// IDeselectHandler / ISelectHandler). EventSystem::current() is the first enabled event system.
// A subclass that overrides OnEnable, OnDisable or Start calls EventSystem's version.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {

class EventSystem;

// Data handed to UI event handlers.
class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem);
  virtual ~BaseEventData() = default;

  EventSystem* currentEventSystem() const { return eventSystem_.get(); }
  // The event system's selected object; setting it selects through the event system.
  GameObject* selectedObject() const;
  void set_selectedObject(GameObject* go);
  bool used() const { return used_; }
  void Use() { used_ = true; }
  void Reset() { used_ = false; }

 private:
  Ref<EventSystem> eventSystem_;
  bool used_ = false;
};

class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect(BaseEventData& eventData) = 0;
};

class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect(BaseEventData& eventData) = 0;
};

// The submit action (enter, the gamepad's south button) on the selected object.
class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& eventData) = 0;
};

class PointerEventData : public BaseEventData {
 public:
  explicit PointerEventData(EventSystem* eventSystem) : BaseEventData(eventSystem) {}
  // The object the pointer entered (for enter) or is over.
  GameObject* pointerEnter = nullptr;
  // The object that took the press (for down and up): the nearest object, from the pressed one up
  // through its parents, with a pointer-down handler.
  GameObject* pointerPress = nullptr;
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& eventData) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& eventData) = 0;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& eventData) = 0;
};

class EventSystem : public MonoBehaviour {
 public:
  EventSystem();
  ~EventSystem() override;

  static EventSystem* current();
  static void set_current(EventSystem* eventSystem);

  GameObject* currentSelectedGameObject() const { return selected_.get(); }
  GameObject* firstSelectedGameObject() const { return firstSelected_.get(); }
  void set_firstSelectedGameObject(GameObject* go) { firstSelected_ = go; }
  bool sendNavigationEvents() const { return sendNavigationEvents_; }
  void set_sendNavigationEvents(bool v) { sendNavigationEvents_ = v; }
  // True while a selection change runs its handlers (a nested selection is refused with an error).
  bool alreadySelecting() const { return selecting_; }

  // Selecting the object already selected does nothing (no OnSelect again).
  void SetSelectedGameObject(GameObject* selected);
  void SetSelectedGameObject(GameObject* selected, BaseEventData& eventData);
  // True while the pointer is over an object (set with SetPointerOver).
  bool IsPointerOverGameObject() const { return static_cast<bool>(pointerOver_); }
  // The pointer moves onto `target` (null: off every object). Leaving sends OnPointerExit to the old
  // object and those of its parents the pointer is no longer over; entering sends OnPointerEnter to
  // the new object and its parents the pointer was not over yet (active and enabled handlers only).
  void SetPointerOver(GameObject* target);
  GameObject* pointerOver() const { return pointerOver_.get(); }
  // The pointer is pressed on `target`: OnPointerDown goes to the nearest object, from target up through
  // its parents, with an active and enabled handler; that object takes the press (none: nothing runs).
  // A press while one is held releases the held one first.
  void PointerDown(GameObject* target);
  // The pointer is released, wherever it is: OnPointerUp goes to the object that took the press, when
  // it is still alive. Nothing runs without a press.
  void PointerUp();
  GameObject* pointerPress() const { return pointerPress_.get(); }

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;
  // Selects firstSelectedGameObject when nothing is selected yet.
  void Start() override;

 private:
  Ref<GameObject> selected_;
  Ref<GameObject> firstSelected_;
  Ref<GameObject> pointerOver_;
  Ref<GameObject> pointerPress_;
  bool pressHeld_ = false;
  bool sendNavigationEvents_ = true;
  bool selecting_ = false;
};

}  // namespace engine
