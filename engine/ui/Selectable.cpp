/*
 * Keeps a global list of enabled selectables and uses it to find where a directional move leads.
 * OnEnable adds an object to the list, and OnDisable and the destructor take it out. Selection
 * itself belongs to the EventSystem: Select and set_interactable ask it for a change, while
 * hasSelection_ only records what OnSelect and OnDeselect report. That flag and IsInteractable
 * give the selection state, from which ColorBlock derives the tint.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
std::vector<Ref<Selectable>>& All() {
  // Allocated once and never freed, so a selectable destroyed during program shutdown still finds
  // a valid list.
  static auto* list = new std::vector<Ref<Selectable>>();
  return *list;
}
}  // namespace

Selectable::Selectable() = default;

Selectable::~Selectable() {
  // Takes out an entry that OnDisable has not already removed.
  std::erase_if(All(), [this](const Ref<Selectable>& r) { return r.getUnchecked() == this; });
}

void Selectable::set_interactable(bool value) {
  if (value == interactable_) return;
  interactable_ = value;
  EventSystem* es = EventSystem::current();
  // The new value is stored before the selection is cleared, so code that runs on the deselect
  // already sees the object as non-interactable.
  if (!value && es && es->currentSelectedGameObject() == gameObject()) es->SetSelectedGameObject(nullptr);
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  // A call from inside a selection change is dropped, so handlers cannot nest one change in
  // another.
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(gameObject());
}

void Selectable::OnSelect(BaseEventData&) { hasSelection_ = true; }
void Selectable::OnDeselect(BaseEventData&) { hasSelection_ = false; }

Color ColorBlock::TintOf(int state) const {
  // Also the result for an int that matches no state.
  Color c = normalColor;
  switch (static_cast<Selectable::SelectionState>(state)) {
    case Selectable::SelectionState::Highlighted: c = highlightedColor; break;
    case Selectable::SelectionState::Pressed: c = pressedColor; break;
    case Selectable::SelectionState::Selected: c = selectedColor; break;
    case Selectable::SelectionState::Disabled: c = disabledColor; break;
    case Selectable::SelectionState::Normal: break;
  }
  // Alpha is scaled along with the colour. At a multiplier of 1.5 the default pressed grey of
  // about 0.784 would reach 1.18 and is cut to 1; a negative multiplier gives 0.
  auto scaled = [this](float v) { return std::min(1.f, std::max(0.f, v * colorMultiplier)); };
  return Color{scaled(c.r), scaled(c.g), scaled(c.b), scaled(c.a)};
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  // Disabled outranks Selected, and the virtual IsInteractable lets a subclass decide. Highlighted
  // and Pressed are not produced here.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (hasSelection_) return SelectionState::Selected;
  return SelectionState::Normal;
}

// Returns a separate vector, so callers can enable or disable selectables while walking it.
// References that no longer resolve are left out.
std::vector<Selectable*> Selectable::allSelectablesArray() {
  std::vector<Selectable*> out;
  for (auto& r : All())
    if (Selectable* s = r.get()) out.push_back(s);
  return out;
}

// The four directions are unit steps in world x and y, with y pointing up; the last argument tells
// the axis modes which axis is asked for.
Selectable* Selectable::FindSelectableOnUp() const { return FindInDirection(0, 1, navigation_.selectOnUp, false); }
Selectable* Selectable::FindSelectableOnDown() const { return FindInDirection(0, -1, navigation_.selectOnDown, false); }
Selectable* Selectable::FindSelectableOnLeft() const { return FindInDirection(-1, 0, navigation_.selectOnLeft, true); }
Selectable* Selectable::FindSelectableOnRight() const { return FindInDirection(1, 0, navigation_.selectOnRight, true); }

Selectable* Selectable::FindInDirection(float dx, float dy, const Ref<Selectable>& explicitTarget, bool horizontal) const {
  using Mode = Navigation::Mode;
  switch (navigation_.mode) {
    case Mode::None: return nullptr;
    case Mode::Explicit: {
      Selectable* t = explicitTarget.get();
      // An explicit neighbour that cannot be used ends the search; there is no fallback to the
      // nearest one.
      return t && t->isActiveAndEnabled() && t->IsInteractable() ? t : nullptr;
    }
    case Mode::Horizontal:
      if (!horizontal) return nullptr;
      break;
    case Mode::Vertical:
      if (horizontal) return nullptr;
      break;
    case Mode::Automatic: break;
  }
  const Vector3 from = transform()->position();
  Selectable* best = nullptr;
  float bestScore = 0;
  for (Selectable* s : allSelectablesArray()) {
    // A selectable in mode None is no target of the automatic search either, though an explicit
    // link can still reach it.
    if (s == this || !s->IsInteractable() || !s->isActiveAndEnabled() || s->navigation_.mode == Mode::None) continue;
    const Vector3 to = s->transform()->position();
    const float vx = to.x - from.x;
    const float vy = to.y - from.y;
    const float along = vx * dx + vy * dy;
    // Drops whatever lies behind or exactly to the side. An object at the same x and y is dropped
    // too, which keeps the squared distance below from being zero.
    if (along <= 0) continue;
    // Prefer what lies straight ahead: the engine's score, the projection over the squared distance.
    const float score = along / (vx * vx + vy * vy);
    // Moving up, a target at (0, 10) scores 10/100 = 0.1, while (0, 20) and (10, 10) both score
    // 0.05. The strict comparison gives a tie to the one enabled earlier.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

void Selectable::Serialize(Archive& a) {
  a("interactable", interactable_);
  int mode = static_cast<int>(navigation_.mode);
  a("navigationMode", mode);
  a("selectOnUp", navigation_.selectOnUp);
  a("selectOnDown", navigation_.selectOnDown);
  a("selectOnLeft", navigation_.selectOnLeft);
  a("selectOnRight", navigation_.selectOnRight);
  a("normalColor", colors_.normalColor);
  a("highlightedColor", colors_.highlightedColor);
  a("pressedColor", colors_.pressedColor);
  a("selectedColor", colors_.selectedColor);
  a("disabledColor", colors_.disabledColor);
  a("targetGraphic", targetGraphic_);
  a("colorMultiplier", colors_.colorMultiplier);
  a("fadeDuration", colors_.fadeDuration);
  // The mode travels as an int; an unknown number such as 9 falls back to Automatic.
  if (a.reading()) navigation_.mode = mode >= 0 && mode <= 4 ? static_cast<Navigation::Mode>(mode) : Navigation::Mode::Automatic;
}

void Selectable::OnEnable() {
  auto& list = All();
  // Removing an earlier entry of this object first keeps it in the list once, and enabling it
  // again moves it to the end. Dead references are swept out on the way.
  std::erase_if(list, [this](const Ref<Selectable>& r) { return !r || r.get() == this; });
  list.emplace_back(this);
}

void Selectable::OnDisable() {
  std::erase_if(All(), [this](const Ref<Selectable>& r) { return !r || r.getUnchecked() == this; });
  // The flag does not outlive a disable; only a new OnSelect sets it again.
  hasSelection_ = false;
}

}  // namespace engine
