/*
 * Turns this frame's key and gamepad presses into an action on the event system's selected object.
 * Update performs at most one action per call: a submit, which Submit hands to the object's
 * ISubmitHandler components, or a vertical move, which asks the object's Selectable for a
 * neighbour and selects it. Without an event system or a selection it does nothing. Submit is
 * static and uses no module fields, so it also works without an InputModule instance.
 */
#include "engine/ui/InputModule.h"

#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/input/ButtonControl.h"
#include "engine/input/DpadControl.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"

namespace engine {

namespace {
// A null control counts as not pressed, so callers need to check only the pad and its dpad.
bool Pressed(ButtonControl* b) { return b && b->wasPressedThisFrame(); }
}  // namespace

bool InputModule::Submit(GameObject* selected) {
  if (!selected || !selected->activeInHierarchy()) return false;
  EventSystem* es = EventSystem::current();
  BaseEventData data(es);
  bool taken = false;
  // Handlers are gathered first: a submit may change the object's components.
  std::vector<Ref<MonoBehaviour>> handlers;
  for (MonoBehaviour* mb : selected->GetComponents<MonoBehaviour>())
    if (dynamic_cast<ISubmitHandler*>(mb)) handlers.emplace_back(mb);
  for (const Ref<MonoBehaviour>& h : handlers) {
    MonoBehaviour* mb = h.get();
    // Checked just before each call, because an earlier handler may have destroyed or disabled
    // this one.
    if (!mb || !mb->isActiveAndEnabled()) continue;
    // The cast cannot give null here: only components that passed the same cast were gathered.
    dynamic_cast<ISubmitHandler*>(mb)->OnSubmit(data);
    taken = true;
  }
  return taken;
}

void InputModule::Update() {
  EventSystem* es = EventSystem::current();
  GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  if (!selected) return;
  Gamepad* pad = Gamepad::current();
  // Submit comes before movement and ends the frame's work even when no handler takes it, so a
  // press of both never submits and moves at once.
  if (submitEnabled_ && (Input::GetKeyDown(KeyCode::Return) || (pad && Pressed(pad->buttonSouth())))) {
    Submit(selected);
    return;
  }
  if (!moveEnabled_) return;
  const bool up = Input::GetKeyDown(KeyCode::UpArrow) || (pad && pad->dpad() && Pressed(pad->dpad()->up()));
  const bool down = Input::GetKeyDown(KeyCode::DownArrow) || (pad && pad->dpad() && Pressed(pad->dpad()->down()));
  // Equal means neither direction or both were pressed; opposite presses cancel out.
  if (up == down) return;
  Selectable* from = selected->GetComponent<Selectable>();
  Selectable* to = from ? (up ? from->FindSelectableOnUp() : from->FindSelectableOnDown()) : nullptr;
  if (to) es->SetSelectedGameObject(to->gameObject());
}

void InputModule::Serialize(Archive& a) {
  MonoBehaviour::Serialize(a);
  a("submitEnabled", submitEnabled_);
  a("moveEnabled", moveEnabled_);
}

}  // namespace engine
