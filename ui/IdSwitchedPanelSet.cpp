/*
 * Shows one of several objects by id and supplies the inventory's container views. Awake registers
 * the live instance as the view source through ServiceLocator, and OnDestroy withdraws it. Switch
 * hides the active entry before showing the new one.
 */
#include "ui/IdSwitchedPanelSet.h"

#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "ui/ItemContainerView.h"

namespace game {

void IdSwitchedPanelSet::Entry::Serialize(engine::Archive& a) {
  a("id", id);
  a("object", object);
}

void IdSwitchedPanelSet::Awake() {
  instance_ = this;
  ServiceLocator<IItemContainerViewSource>::SetSource(&IdSwitchedPanelSet::Source);
}

void IdSwitchedPanelSet::OnDestroy() {
  // If a later instance has taken over, the older one's end must not unregister it.
  if (instance_.getUnchecked() != this) return;
  instance_ = nullptr;
  ServiceLocator<IItemContainerViewSource>::SetSource(nullptr);
}

std::vector<IItemContainerView*> IdSwitchedPanelSet::ContainerViews() {
  std::vector<IItemContainerView*> views;
  // `true` includes inactive children, so rows hidden by a switch are still returned.
  for (ItemContainerView* view : gameObject()->GetComponentsInChildren<ItemContainerView>(true)) views.push_back(view);
  return views;
}

void IdSwitchedPanelSet::Switch(int id) {
  // Must come first: with entry 1 ahead of active entry 2, activating 1 beforehand would make this
  // hide 1 instead.
  DeactivateActive();
  ActivateById(id);
}

void IdSwitchedPanelSet::ActivateById(int id) {
  // Plays even when no entry has the id.
  PlayParticle();
  for (Entry& e : entries_)
    if (e.id == id) {
      if (engine::GameObject* o = e.object.get()) o->SetActive(true);
      return;
    }
}

void IdSwitchedPanelSet::DeactivateActive() {
  for (Entry& e : entries_)
    if (engine::GameObject* o = e.object.get(); o && o->activeSelf()) {
      o->SetActive(false);
      return;
    }
}

void IdSwitchedPanelSet::PlayParticle() {
  if (engine::UiParticleEffect* p = particle_.get()) p->Play();
}

void IdSwitchedPanelSet::Serialize(engine::Archive& a) {
  MonoBehaviour::Serialize(a);
  a("entries", entries_);
  a("particle", particle_);
}

}  // namespace game
