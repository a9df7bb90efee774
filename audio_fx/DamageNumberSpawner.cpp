/*
 * Turns hits into floating labels taken from a pool. OnDamaged either adds the hit to the label on
 * show or takes a new one, places it at this object and resets the running total, then rewrites
 * the text in both cases. The pool is built in Awake with the address held at that moment, so a
 * later address change does not reach it.
 */
#include "audio_fx/DamageNumberSpawner.h"

#include <fmt/format.h>

#include "audio_fx/DamageNumberLabel.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/ui/TextMeshPro.h"

namespace game {

DamageNumberSpawner::DamageNumberSpawner() = default;
DamageNumberSpawner::~DamageNumberSpawner() = default;

void DamageNumberSpawner::Awake() {
  // The callback holds a Ref instead of a raw this, and does nothing if the spawner is gone when
  // the pool runs it.
  engine::Ref<DamageNumberSpawner> self(this);
  pool_ = std::make_unique<AddressablePool<DamageNumberLabel>>(labelAddress_, kPoolSize, true, true,
                                                               [self](DamageNumberLabel* label) {
                                                                 if (DamageNumberSpawner* s = self.get())
                                                                   s->InitLabel(label);
                                                               });
}

std::string DamageNumberSpawner::CriticalSuffix(bool critical) { return critical ? kCriticalSuffix : ""; }

std::string DamageNumberSpawner::FormatDamage(float amount, bool critical) {
  // Rounds for display only, as the total stays a float: hits of 12.4 and 7.3 sum to 19.7 and show
  // as 20.
  return fmt::format("{:.0f}{}", amount, CriticalSuffix(critical));
}

void DamageNumberSpawner::OnDamaged(engine::GameObject*, const DamageInfo& hit) {
  const float now = engine::Time::time();
  DamageNumberLabel* label = currentLabel_.get();
  // The interval runs from the label's spawn, since merging leaves lastSpawnTime_ alone. With 0.2
  // s, hits at 1.00 and 1.15 share a label, while one at 1.25 starts another. A hidden label is
  // not reused here even within the interval.
  const bool merge = label && label->textShown() && now - lastSpawnTime_ < mergeInterval_;
  if (!merge) {
    label = pool_ ? pool_->Get() : nullptr;
    if (!label) {
      engine::Debug::LogError("DamageNumberSpawner on '" + name() + "': the pool has no label to give");
      return;
    }
    if (!label->text()) {
      engine::Debug::LogError("DamageNumberSpawner on '" + name() + "': the label has no text (null reference)");
      return;
    }
    currentLabel_ = label;
    label->transform()->SetPositionAndRotation(transform()->position(), engine::Quaternion::identity());
    // Starts from zero because the addition below runs for new and merged labels alike.
    amount_ = 0.f;
    critical_ = hit.IsCritical;
    label->Show(now);
    lastSpawnTime_ = now;
  }
  amount_ += hit.Amount;
  critical_ = critical_ || hit.IsCritical;
  label->text()->set_text(FormatDamage(amount_, critical_));
}

void DamageNumberSpawner::InitLabel(DamageNumberLabel* label) {
  if (engine::TMP_Text* text = label ? label->text() : nullptr) text->set_color(color_);
}

void DamageNumberSpawner::ReleaseAll() {
  if (pool_) pool_->ReleaseAll();
  // Dropping the reference keeps the next hit from merging into a label already given back to the
  // pool.
  currentLabel_.Reset();
}

DamageNumberLabel* DamageNumberSpawner::currentLabel() const { return currentLabel_.get(); }

void DamageNumberSpawner::Serialize(engine::Archive& a) {
  a("color", color_);
  a("mergeInterval", mergeInterval_);
  a("labelAddress", labelAddress_);
}

}  // namespace game
