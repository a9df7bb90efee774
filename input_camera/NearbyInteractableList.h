#pragma once
// The interactables in the player's reach, in arrival order. The first one listed shows its button
// prompt for the current device kind and receives the interact command; a cue plays when a new one
// comes into reach.
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "input_camera/InputDeviceTracker.h"
#include "world/objects/IInteractable.h"

namespace game {

// What the player controller uses of the list.
class INearbyInteractables {
 public:
  virtual ~INearbyInteractables() = default;
  virtual void Enter(engine::GameObject* object) = 0;
  virtual void Leave(engine::GameObject* object) = 0;
  virtual void InteractFirst() = 0;
};

class NearbyInteractableList : public INearbyInteractables {
 public:
  // Plays the interface cue of an interactable coming into reach.
  using ArrivalCue = std::function<void()>;

  // The tracker gives the kind each time a prompt is shown; it must outlive the list (both live
  // for the level). A null tracker or an empty cue is logged when needed.
  NearbyInteractableList(IInputDeviceTracker* tracker, ArrivalCue cue);
  // Over the interface sound service: its PlayCue8 is the arrival cue. A service that is an engine
  // object is tested before each play.
  template <class TCues>
    requires requires(TCues& c) { c.PlayCue8(); }
  NearbyInteractableList(IInputDeviceTracker* tracker, TCues* cues)
      : NearbyInteractableList(tracker, CueOf(cues)) {}
  ~NearbyInteractableList() override;
  NearbyInteractableList(const NearbyInteractableList&) = delete;
  NearbyInteractableList& operator=(const NearbyInteractableList&) = delete;

  // An object comes into reach: its IInteractable, when available, is listed (once); then the
  // first listed shows its prompt.
  void Enter(engine::GameObject* object) override;
  // The same for an interactable given directly.
  void Add(IInteractable* interactable);
  // An object leaves reach: its removal callback is cleared and it is removed.
  void Leave(engine::GameObject* object) override;
  // The first listed interacts and is removed. An interactable destroyed by its own interaction is
  // not called again.
  void InteractFirst() override;
  // Hides its prompt, unlists it and lets the new first show its prompt. Also the removal callback.
  void Remove(IInteractable* interactable);

  size_t count() const { return entries_.size(); }
  // Null when the list is empty.
  IInteractable* first() const;
  bool Contains(const IInteractable* interactable) const;

 private:
  struct Entry {
    IInteractable* interactable = nullptr;
    engine::Ref<engine::Object> object;  // set when the interactable is an engine object
    bool isObject = false;
  };
  struct Self {
    NearbyInteractableList* list = nullptr;
  };

  template <class TCues>
  static ArrivalCue CueOf(TCues* cues) {
    if (!cues) return {};
    engine::Object* asObject = nullptr;
    if constexpr (std::is_polymorphic_v<TCues>) asObject = dynamic_cast<engine::Object*>(cues);
    engine::Ref<engine::Object> owner(asObject);
    return [cues, owner, isObject = asObject != nullptr] {
      if (isObject && !owner) {
        engine::Debug::LogError("NearbyInteractableList: the interface sound service is gone; no cue plays");
        return;
      }
      cues->PlayCue8();
    };
  }

  static Entry MakeEntry(IInteractable* interactable);
  static bool Alive(const Entry& e) { return !e.isObject || e.object; }
  // Drops entries whose engine object is gone.
  void Prune();
  void ShowFirst();
  void PlayArrivalCue();

  std::vector<Entry> entries_;
  IInputDeviceTracker* tracker_ = nullptr;
  ArrivalCue cue_;
  std::shared_ptr<Self> self_;
};

}  // namespace game
