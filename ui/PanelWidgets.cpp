/*
 * Gives interface prefabs a cycling button, a scale for narrow safe areas, a collapsing panel and
 * a way to switch an object off. The components don't call one another, and each keeps its own
 * state. PanelActivator uses its listener id as the mark that it is listening, and
 * CollapsiblePanel relies on the width measured in Awake before it expands.
 */
#include "ui/PanelWidgets.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Archive.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RectTransform.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceKind.h"
#include "ui/LocalizedText.h"

namespace game {

// ---- PanelActivator ----

void PanelActivator::set_parts(engine::Button* button, engine::GameObject* first, engine::GameObject* second,
                               engine::GameObject* third) {
  // OnDisable clears the id, so the answer is kept first. The listener has to leave the old button
  // before button_ is replaced.
  const bool listening = listenerId_ != 0;
  if (listening) OnDisable();
  button_ = button;
  objects_[0] = first;
  objects_[1] = second;
  objects_[2] = third;
  if (listening || isActiveAndEnabled()) OnEnable();
}

void PanelActivator::Serialize(engine::Archive& a) {
  a("button", button_);
  a("object0", objects_[0]);
  a("object1", objects_[1]);
  a("object2", objects_[2]);
  a("state", state_);
  // A loaded state outside 0 to 2 would match no object: -5 would advance to -1, since the
  // remainder keeps the sign.
  if (a.reading() && (state_ < 0 || state_ >= kStates)) state_ = 0;
}

void PanelActivator::OnEnable() {
  // A second listener on the same button would make one click advance two states.
  if (listenerId_ != 0) return;
  if (engine::Button* button = button_.get()) listenerId_ = button->onClick().AddListener([this] { Advance(); });
}

void PanelActivator::OnDisable() {
  if (engine::Button* button = button_.get(); button && listenerId_) button->onClick().RemoveListener(listenerId_);
  listenerId_ = 0;
}

void PanelActivator::Advance() {
  state_ = (state_ + 1) % kStates;
  // Wrapped is raised before the objects are switched, so its handlers read state 0 while the
  // objects still show the earlier state.
  if (state_ == 0) wrapped_.Invoke();
  ApplyState();
}

void PanelActivator::ApplyState() {
  for (int i = 0; i < kStates; ++i)
    if (engine::GameObject* go = objects_[i].get()) go->SetActive(i == state_);
}

// ---- SafeAreaFitter ----

float SafeAreaFitter::ScaleFor(float width, float height) {
  // Written as negated comparisons so that NaN is caught along with zero and negative sizes,
  // before the division.
  if (!(width > 0.f) || !(height > 0.f)) return 1.f;
  // A 2400 by 1080 area gives 0.45 / 0.5625 = 0.8. A 1024 by 768 area gives about 1.33, which is
  // capped at 1.
  return std::min(1.f, (height / width) / kDesignRatio);
}

void SafeAreaFitter::Fit() {
  const engine::Rect area = engine::Screen::safeArea();
  const float scale = ScaleFor(area.width, area.height);
  transform()->set_localScale({scale, scale, 1.f});
}

// ---- CollapsiblePanel ----

void CollapsiblePanel::set_parts(engine::Behaviour* first, engine::Behaviour* second, LocalizedText* text) {
  behaviours_[0] = first;
  behaviours_[1] = second;
  text_ = text;
}

void CollapsiblePanel::Serialize(engine::Archive& a) {
  a("behaviour0", behaviours_[0]);
  a("behaviour1", behaviours_[1]);
  a("text", text_);
}

void CollapsiblePanel::Awake() {
  rect_ = gameObject()->GetComponent<engine::RectTransform>();
  // Measured once, while the panel still has its laid-out width; later collapses don't alter the
  // stored value.
  if (engine::RectTransform* rect = rect_.get()) expandedWidth_ = rect->rect().width;
}

void CollapsiblePanel::SetBehaviours(bool enabled) {
  for (auto& b : behaviours_)
    if (engine::Behaviour* behaviour = b.get()) behaviour->set_enabled(enabled);
}

void CollapsiblePanel::Collapse() {
  if (engine::RectTransform* rect = rect_.get()) rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 0.f);
  SetBehaviours(false);
}

void CollapsiblePanel::Expand(const std::string& key) {
  if (engine::RectTransform* rect = rect_.get())
    rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, expandedWidth_);
  SetBehaviours(true);
  // The expansion doesn't wait for the title, which may change a little later.
  if (LocalizedText* text = text_.get()) engine::Forget(text->SetKeyAsync(key));
}

// The key is taken by value because a reference could dangle while the coroutine waits.
engine::Task<> CollapsiblePanel::ToggleAsync(std::string key) {
  engine::Ref<CollapsiblePanel> self(this);
  InputActionsHolder* holder = co_await InputActionsHolder::GetInstanceAsync(destroyCancellationToken());
  // The panel may be destroyed during the wait, so it is fetched again through the Ref and members
  // are reached only through that pointer.
  CollapsiblePanel* panel = self.get();
  if (!panel || !holder) co_return;
  IInputDeviceTracker* tracker = holder->DeviceTracker();
  if (tracker && tracker->CurrentKind() == InputDeviceKind::Gamepad)
    panel->Expand(key);
  else
    panel->Collapse();
}

// ---- SetActiveHelper ----

void SetActiveHelper::DeactivateOwnObject(engine::Component* component) {
  // This switches off the whole object, not just the given component.
  if (component) component->gameObject()->SetActive(false);
}

}  // namespace game
