#pragma once
// The player's team pickers: a list of candidates (components of the team's members) of which one
// at a time is marked. A pick keeps a candidate that already says it is marked, else draws one at
// random; marking tells the candidate (its callback with true, then the payload) and then every
// candidate's observer and the player's, each with a fresh record of the marked one. Removing the
// marked candidate takes its mark away and tells everyone that nothing is marked. Off until enabled.
// TargetPicker works on IMarkable with a number payload, PayloadTargetPicker on IPayloadMarkable
// with the upgrade record.
#include <optional>
#include <vector>

#include "characters/PlayerInstance.h"
#include "characters/projectiles/IMarkable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Random.h"

namespace game {

template <class Candidate, class Observer, class Record, class Payload>
class BasicTargetPicker {
 public:
  // Adds the candidate when it is not listed yet; null is ignored.
  void AddCandidate(Candidate* candidate) {
    if (!candidate || Contains(candidate)) return;
    candidates_.emplace_back(candidate);
  }
  // Appends the whole list without the test.
  void AppendCandidate(const std::vector<engine::Ref<Candidate>>& list) {
    for (const engine::Ref<Candidate>& c : list)
      if (c) candidates_.push_back(c);
  }
  void Enable() { enabled_ = true; }
  bool enabled() const { return enabled_; }

  void Remove(Candidate* candidate) {
    if (!candidate) return;
    if (IsMarked(*candidate)) {
      MarkChanged(*candidate).Invoke(false);
      TellObservers(nullptr);
    }
    for (auto it = candidates_.begin(); it != candidates_.end(); ++it)
      if (it->get() == candidate) {
        candidates_.erase(it);
        break;
      }
  }

  void SetPayloadAndPick(const Payload& payload) {
    payload_ = payload;
    Pick();
  }

  // Nothing before a payload is stored: a mark without its skill would be a mark in name only.
  void Pick() {
    if (!enabled_ || !payload_) return;
    DropGone();
    Candidate* chosen = nullptr;
    for (const engine::Ref<Candidate>& c : candidates_)
      if (IsMarked(*c)) {
        chosen = c.get();
        break;
      }
    if (!chosen) {
      if (candidates_.empty()) return;
      const int index = engine::Random::Range(0, static_cast<int>(candidates_.size()));
      chosen = candidates_[static_cast<size_t>(index)].get();
    }
    Mark(chosen);
  }

  bool HasMarked() const {
    for (const engine::Ref<Candidate>& c : candidates_)
      if (c && IsMarked(*c)) return true;
    return false;
  }

  const std::vector<engine::Ref<Candidate>>& candidates() const { return candidates_; }
  const std::optional<Payload>& payload() const { return payload_; }

 private:
  bool Contains(Candidate* candidate) const {
    for (const engine::Ref<Candidate>& c : candidates_)
      if (c.get() == candidate) return true;
    return false;
  }
  // A member destroyed since it was listed is no candidate.
  void DropGone() {
    std::erase_if(candidates_, [](const engine::Ref<Candidate>& c) { return !c; });
  }
  void Mark(Candidate* chosen) {
    engine::Ref<Candidate> keep = chosen;
    MarkChanged(*chosen).Invoke(true);
    if (payload_ && keep) keep->SetPayload(*payload_);
    if (!keep) return;
    const std::vector<engine::Ref<Candidate>> listed = candidates_;
    for (const engine::Ref<Candidate>& c : listed) {
      Candidate* candidate = c.get();
      Candidate* marked = keep.get();
      if (!candidate || !marked) continue;
      Record record;
      marked->FillMarkRecord(record);
      if (Observer* o = ObserverOf(candidate)) o->OnMarkChanged(&record);
    }
    if (Candidate* marked = keep.get()) {
      Record record;
      marked->FillMarkRecord(record);
      if (Observer* o = PlayerObserver()) o->OnMarkChanged(&record);
    }
  }
  void TellObservers(const Record* record) {
    const std::vector<engine::Ref<Candidate>> listed = candidates_;
    for (const engine::Ref<Candidate>& c : listed)
      if (Observer* o = ObserverOf(c.get())) o->OnMarkChanged(record);
    if (Observer* o = PlayerObserver()) o->OnMarkChanged(record);
  }
  // The candidate itself, or another component of its object.
  static Observer* ObserverOf(Candidate* candidate) {
    if (!candidate) return nullptr;
    if (auto* o = dynamic_cast<Observer*>(candidate)) return o;
    auto* component = dynamic_cast<engine::Component*>(candidate);
    return component ? component->GetComponent<Observer>() : nullptr;
  }
  static Observer* PlayerObserver() {
    engine::Component* player = PlayerInstance::Component();
    return player ? player->GetComponent<Observer>() : nullptr;
  }

  bool enabled_ = false;
  std::optional<Payload> payload_;
  std::vector<engine::Ref<Candidate>> candidates_;
};

// Upgrade kind 13: a number (a percentage) for the marked member.
class TargetPicker : public BasicTargetPicker<IMarkable, IMarkObserver, MarkRecord, float> {};

// Upgrade kind 14: the whole upgrade record for the marked member.
class PayloadTargetPicker
    : public BasicTargetPicker<IPayloadMarkable, IPayloadMarkObserver, PayloadMarkRecord, UpgradeDefinition> {};

}  // namespace game
