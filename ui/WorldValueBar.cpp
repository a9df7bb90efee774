/*
 * Shows a value as a filled bar for a short while. SetValue only queues Apply, which fills and
 * shows the bar and restarts the timer that ends in Hide.
 */
#include "ui/WorldValueBar.h"

#include <algorithm>

#include "core/MainThreadDispatcher.h"
#include "engine/core/Archive.h"

namespace game {

void WorldValueBar::Serialize(engine::Archive& a) {
  a("bar", bar);
  a("fillImage", fillImage);
  a("hideDelay", hideDelay);
}

void WorldValueBar::Awake() {
  if (engine::GameObject* b = bar.get()) b->SetActive(false);
}

void WorldValueBar::SetValue(float value) {
  // Health changes may come from any thread's code; the bar is touched on the main thread only.
  engine::Ref<WorldValueBar> self(this);
  MainThreadDispatcher::Enqueue([self, value] {
    if (WorldValueBar* b = self.get()) b->Apply(value);
  });
}

void WorldValueBar::Apply(float value) {
  // With a maximum of 80, a value of 20 gives 0.25, and 100 is clamped to 1.
  fraction_ = maximum_ > 0.f ? std::clamp(value / maximum_, 0.f, 1.f) : 0.f;
  if (engine::Image* fill = fillImage.get()) fill->set_fillAmount(fraction_);
  if (engine::GameObject* b = bar.get()) b->SetActive(true);
  shown_ = true;
  // Dropping the pending call keeps an earlier value's timer from hiding this one early.
  CancelInvoke("Hide");
  Invoke("Hide", hideDelay);
}

void WorldValueBar::Hide() {
  if (engine::GameObject* b = bar.get()) b->SetActive(false);
  shown_ = false;
}

}  // namespace game
