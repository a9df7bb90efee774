/*
 * Tracks the interactables in reach in order of arrival and shows the prompt of the first live
 * one. Enter and Leave translate game objects into Add and Remove; InteractFirst uses the head and
 * then takes it off, so the next in line gets the prompt. Interactables can also remove themselves
 * through the callback given in Add, which holds a shared Self record and not the list itself.
 * Objects may be destroyed at any point, so dead entries are pruned before the head is used.
 */
#include "input_camera/NearbyInteractableList.h"

#include <algorithm>

namespace game {

namespace {
constexpr const char* kWho = "NearbyInteractableList";
}

NearbyInteractableList::NearbyInteractableList(IInputDeviceTracker* tracker, ArrivalCue cue)
    : tracker_(tracker), cue_(std::move(cue)), self_(std::make_shared<Self>(Self{this})) {}

NearbyInteractableList::~NearbyInteractableList() {
  // Callbacks still held by interactables find the list gone.
  self_->list = nullptr;
}

NearbyInteractableList::Entry NearbyInteractableList::MakeEntry(IInteractable* interactable) {
  Entry e;
  e.interactable = interactable;
  auto* object = dynamic_cast<engine::Object*>(interactable);
  // Kept apart from the reference, so an interactable that never was an engine object can be told
  // from one whose object is gone.
  e.isObject = object != nullptr;
  e.object = object;
  return e;
}

IInteractable* NearbyInteractableList::first() const {
  for (const Entry& e : entries_)
    if (Alive(e)) return e.interactable;
  return nullptr;
}

bool NearbyInteractableList::Contains(const IInteractable* interactable) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.interactable == interactable && Alive(e); });
}

void NearbyInteractableList::Prune() {
  std::erase_if(entries_, [](const Entry& e) { return !Alive(e); });
}

void NearbyInteractableList::Enter(engine::GameObject* object) {
  if (!engine::IsAlive(object)) return;
  IInteractable* interactable = nullptr;
  if (!object->TryGetComponent(interactable)) return;
  Add(interactable);
}

void NearbyInteractableList::Add(IInteractable* interactable) {
  if (!interactable) return;
  Entry entry = MakeEntry(interactable);
  if (!Alive(entry)) return;
  if (!interactable->IsAvailable()) return;
  Prune();
  // An interactable already listed gets no second entry and no cue, but the head's prompt is still
  // shown again for the current device kind.
  if (!Contains(interactable)) {
    PlayArrivalCue();
    entries_.push_back(entry);
    std::shared_ptr<Self> self = self_;
    interactable->SetRemovalCallback([self](IInteractable* which) {
      if (self->list) self->list->Remove(which);
    });
  }
  ShowFirst();
}

void NearbyInteractableList::Leave(engine::GameObject* object) {
  if (!engine::IsAlive(object)) return;
  IInteractable* interactable = nullptr;
  if (!object->TryGetComponent(interactable)) return;
  // Cleared first, so an interactable out of reach no longer reports to this list.
  interactable->SetRemovalCallback({});
  Remove(interactable);
}

void NearbyInteractableList::Remove(IInteractable* interactable) {
  if (!interactable) return;
  // A listed entry knows whether its object is still there; an unlisted one is the caller's live object.
  bool listedAlive = false, listedDead = false;
  for (const Entry& e : entries_)
    if (e.interactable == interactable) (Alive(e) ? listedAlive : listedDead) = true;
  // Listed and alive gives true, listed only as dead gives false, not listed gives true.
  // HidePrompt must not be called on a destroyed object.
  const bool alive = listedAlive || !listedDead;
  if (alive) interactable->HidePrompt();
  std::erase_if(entries_, [&](const Entry& e) { return e.interactable == interactable; });
  Prune();
  if (!entries_.empty()) ShowFirst();
}

void NearbyInteractableList::InteractFirst() {
  Prune();
  if (entries_.empty()) return;
  // A copy, because Interact can run the removal callback, which erases from entries_ and would
  // leave a reference dangling.
  const Entry entry = entries_.front();
  entry.interactable->Interact();
  // The interaction may have destroyed the object, or taken it out through its removal callback.
  if (Alive(entry)) {
    // If the callback has already taken it out, this hides the prompt once more and erases
    // nothing.
    Remove(entry.interactable);
    return;
  }
  // The object is gone, so its entry is dropped by pointer comparison alone, without calling into
  // it.
  std::erase_if(entries_, [&](const Entry& e) { return e.interactable == entry.interactable; });
  Prune();
  if (!entries_.empty()) ShowFirst();
}

void NearbyInteractableList::ShowFirst() {
  // With A and then B listed, A keeps the prompt until it is removed; only then is B shown.
  IInteractable* head = first();
  if (!head) return;
  if (!tracker_) {
    engine::Debug::LogError(std::string(kWho) + ": no device tracker; the prompt is not shown");
    return;
  }
  head->ShowPrompt(tracker_->CurrentKind());
}

void NearbyInteractableList::PlayArrivalCue() {
  if (!cue_) {
    engine::Debug::LogError(std::string(kWho) + ": no interface sound service; the arrival cue does not play");
    return;
  }
  cue_();
}

}  // namespace game
