/*
 * Tracks the selected object, the object under the pointer and the one holding a press, and sends
 * each change to handler components. Enabled systems register in a shared list whose front is the
 * current one. Selection, hover and press changes update the stored references, then go through
 * Execute, which finds receivers by interface. Handlers may destroy objects or call back into the
 * system, so references are checked again and the order of state updates matters.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Allocated once and never freed, so event systems destroyed during program exit can still remove
// themselves from it.
std::vector<Ref<EventSystem>>& Systems() {
  static auto* list = new std::vector<Ref<EventSystem>>();
  return *list;
}

// Components that are not Behaviours have no enabled flag to ask here, so their object's active
// state decides.
bool ShouldReceive(Component* c) {
  if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->gameObject() && c->gameObject()->activeInHierarchy();
}

// Receivers are collected before the first call because a handler may add or remove components.
// One destroyed by an earlier handler is skipped, but one merely disabled meanwhile is still
// called.
template <class Handler, class Call>
void Execute(GameObject* target, Call call) {
  if (!IsAlive(target)) return;
  std::vector<Ref<Component>> receivers;
  for (Component* c : target->GetComponents<Component>())
    if (dynamic_cast<Handler*>(c) && ShouldReceive(c)) receivers.emplace_back(c);
  for (auto& r : receivers)
    if (Component* c = r.get()) World::Guard([&] { call(*dynamic_cast<Handler*>(c)); });
}

}  // namespace

// --- BaseEventData --------------------------------------------------------------------------

BaseEventData::BaseEventData(EventSystem* eventSystem) : eventSystem_(eventSystem) {}

GameObject* BaseEventData::selectedObject() const {
  EventSystem* es = eventSystem_.get();
  return es ? es->currentSelectedGameObject() : nullptr;
}

void BaseEventData::set_selectedObject(GameObject* go) {
  if (EventSystem* es = eventSystem_.get()) es->SetSelectedGameObject(go, *this);
}

// --- EventSystem ----------------------------------------------------------------------------

EventSystem::EventSystem() = default;

EventSystem::~EventSystem() {
  std::erase_if(Systems(), [this](const Ref<EventSystem>& r) { return r.getUnchecked() == this; });
}

EventSystem* EventSystem::current() {
  auto& list = Systems();
  std::erase_if(list, [](const Ref<EventSystem>& r) { return !r; });
  return list.empty() ? nullptr : list.front().get();
}

// Moves the system to the front, or inserts it if absent. Passing null only drops dead entries, so
// the front system stays current.
void EventSystem::set_current(EventSystem* eventSystem) {
  auto& list = Systems();
  std::erase_if(list, [&](const Ref<EventSystem>& r) { return !r || r.get() == eventSystem; });
  if (eventSystem) list.insert(list.begin(), Ref<EventSystem>(eventSystem));
}

void EventSystem::Serialize(Archive& a) {
  a("firstSelectedGameObject", firstSelected_);
  a("sendNavigationEvents", sendNavigationEvents_);
}

void EventSystem::OnEnable() {
  auto& list = Systems();
  std::erase_if(list, [this](const Ref<EventSystem>& r) { return !r || r.get() == this; });
  // Joins at the back: with A and B enabled in that order A is current, and disabling then
  // enabling A leaves B, A, making B current.
  list.emplace_back(this);
}

void EventSystem::OnDisable() {
  std::erase_if(Systems(), [this](const Ref<EventSystem>& r) { return !r || r.getUnchecked() == this; });
}

void EventSystem::Start() {
  if (!currentSelectedGameObject() && firstSelectedGameObject()) SetSelectedGameObject(firstSelectedGameObject());
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  BaseEventData data(this);
  SetSelectedGameObject(selected, data);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData& eventData) {
  if (selecting_) {
    Debug::LogError("EventSystem: attempting to select '" + std::string(selected ? selected->name() : "null") +
                    "' while already selecting an object");
    return;
  }
  // A destroyed object counts as null, so asking for one clears the selection.
  if (selected && !IsAlive(selected)) selected = nullptr;
  if (selected == selected_.get()) return;
  selecting_ = true;
  // Handlers may destroy this event system, so members are touched after each round only if this
  // reference still holds.
  Ref<EventSystem> self(this);
  GameObject* old = selected_.get();
  Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(eventData); });
  if (!self) return;
  // Assigned between the two rounds: OnDeselect handlers still see the old object as selected,
  // OnSelect handlers see the new one.
  selected_ = selected;
  Execute<ISelectHandler>(selected, [&](ISelectHandler& h) { h.OnSelect(eventData); });
  if (self) selecting_ = false;
}

}  // namespace engine

namespace engine {

namespace {
// The object and its parents, nearest first.
std::vector<Ref<GameObject>> Chain(GameObject* go) {
  std::vector<Ref<GameObject>> chain;
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) chain.emplace_back(t->gameObject());
  return chain;
}
bool Holds(const std::vector<Ref<GameObject>>& chain, const GameObject* go) {
  return std::any_of(chain.begin(), chain.end(), [go](const Ref<GameObject>& r) { return r.get() == go; });
}
}  // namespace

void EventSystem::SetPointerOver(GameObject* target) {
  if (target && !IsAlive(target)) target = nullptr;
  if (target == pointerOver_.get()) return;
  // Both chains are captured before any handler runs, so reparenting inside a handler does not
  // change who is notified. Moving from child B to child C of the same parent A gives B, A and C,
  // A: B gets the exit, C the enter, and A, being in both, gets neither.
  const std::vector<Ref<GameObject>> left = Chain(pointerOver_.get());
  const std::vector<Ref<GameObject>> entered = Chain(target);
  // Updated before the handlers run, so they read the new object from pointerOver.
  pointerOver_ = target;
  PointerEventData data(this);
  data.pointerEnter = target;
  for (const Ref<GameObject>& r : left)
    if (GameObject* go = r.get(); go && !Holds(entered, go))
      Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  // Parents first, as the pointer crosses into them before their children.
  for (auto it = entered.rbegin(); it != entered.rend(); ++it)
    if (GameObject* go = it->get(); go && !Holds(left, go))
      Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
}

}  // namespace engine

namespace engine {

void EventSystem::PointerDown(GameObject* target) {
  if (pressHeld_) PointerUp();
  if (target && !IsAlive(target)) target = nullptr;
  GameObject* press = nullptr;
  // Only finds who takes the press. The search stops at the first object with a willing handler,
  // and Execute below then calls every such handler on that object, not just the one found.
  for (const Ref<GameObject>& r : Chain(target)) {
    GameObject* go = r.get();
    if (!go) continue;
    for (Component* c : go->GetComponents<Component>())
      if (dynamic_cast<IPointerDownHandler*>(c) && ShouldReceive(c)) {
        press = go;
        break;
      }
    if (press) break;
  }
  if (!press) return;
  pointerPress_ = press;
  // Kept apart from pointerPress_, which reads as null once the pressed object dies, while the
  // press itself lasts until PointerUp.
  pressHeld_ = true;
  PointerEventData data(this);
  // The object actually hit, which may be a child of the one taking the press.
  data.pointerEnter = target;
  data.pointerPress = press;
  Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::PointerUp() {
  if (!pressHeld_) return;
  // Press state is cleared before the handlers run, so a handler that calls PointerUp again does
  // nothing and one that calls PointerDown starts a new press.
  pressHeld_ = false;
  GameObject* press = pointerPress_.get();
  pointerPress_ = nullptr;
  if (!press) return;
  PointerEventData data(this);
  // Where the pointer is at release, as last given to SetPointerOver; it can differ from the
  // pressed object after a drag.
  data.pointerEnter = pointerOver_.get();
  data.pointerPress = press;
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
}

}  // namespace engine
