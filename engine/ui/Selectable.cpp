#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Archive.h"

namespace engine {

namespace {
std::vector<Ref<Selectable>>& All() {
  static auto* list = new std::vector<Ref<Selectable>>();
  return *list;
}
}  // namespace

Selectable::Selectable() = default;

Selectable::~Selectable() {
  std::erase_if(All(), [this](const Ref<Selectable>& r) { return r.getUnchecked() == this; });
}

void Selectable::set_interactable(bool value) {
  if (value == interactable_) return;
  interactable_ = value;
  EventSystem* es = EventSystem::current();
  if (!value && es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

void Selectable::OnSelect(BaseEventData&) { hasSelection_ = true; }
void Selectable::OnDeselect(BaseEventData&) { hasSelection_ = false; }

Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (hasSelection_) return SelectionState::Selected;
  return SelectionState::Normal;
}

std::vector<Selectable*> Selectable::allSelectablesArray() {
  std::vector<Selectable*> out;
  for (auto& r : All())
    if (Selectable* s = r.get()) out.push_back(s);
  return out;
}

void Selectable::Serialize(Archive& a) { a("interactable", interactable_); }

void Selectable::OnEnable() {
  auto& list = All();
  std::erase_if(list, [this](const Ref<Selectable>& r) { return !r || r.get() == this; });
  list.emplace_back(this);
}

void Selectable::OnDisable() {
  std::erase_if(All(), [this](const Ref<Selectable>& r) { return !r || r.getUnchecked() == this; });
  hasSelection_ = false;
}

}  // namespace engine
