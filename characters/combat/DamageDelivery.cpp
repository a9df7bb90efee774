#include "characters/combat/DamageDelivery.h"

#include <array>
#include <vector>

#include "characters/IDamageReceiver.h"
#include "characters/IHitReceiver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

namespace {

// The receivers of one kind on the target at the moment it is taken; a few fit without allocating
// (a hit lands every few frames in a fight).
template <class T>
class ReceiverSnapshot {
 public:
  explicit ReceiverSnapshot(const engine::GameObject* go) {
    for (const auto& c : go->components())
      if (auto* r = dynamic_cast<T*>(c.get()); r && !c->destroyRequested()) Add(r);
  }
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < count_ && i < kInline; ++i) f(first_[i]);
    for (T* r : more_) f(r);
  }

 private:
  static constexpr size_t kInline = 8;
  void Add(T* r) {
    if (count_ < kInline) first_[count_] = r;
    else more_.push_back(r);
    ++count_;
  }
  std::array<T*, kInline> first_{};
  std::vector<T*> more_;
  size_t count_ = 0;
};

}  // namespace

void DeliverHit(engine::GameObject* source, engine::GameObject* target, const DamageInfo& hit,
                const engine::Vector3& point) {
  if (!engine::IsAlive(target)) return;
  // Both lists are taken before the first receiver runs: a reaction that adds or removes receivers
  // changes the next delivery, not this one.
  const ReceiverSnapshot<IHitReceiver> hitReceivers(target);
  const ReceiverSnapshot<IDamageReceiver> damageReceivers(target);
  hitReceivers.ForEach([&](IHitReceiver* r) { r->OnHit(source, hit, point); });
  damageReceivers.ForEach([&](IDamageReceiver* r) { r->OnDamaged(source, hit); });
}

}  // namespace game
