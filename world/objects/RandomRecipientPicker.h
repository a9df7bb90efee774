#pragma once
// A scene-wide lottery for one authored payload. Future askers register when they wake up and ask
// once later; each answer is the payload or an empty list, and once the payload has gone every later
// asker gets an empty list. Registering first spreads the chance over the askers still to come.
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/core/Archive.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Random.h"

namespace game {

class RandomRecipientPicker : public engine::MonoBehaviour {
 public:
  // The payload's entries are prefab references for its one user, the drop ring.
  using EntryList = std::vector<engine::AssetReferenceGameObject>;

  // The picker of the scene (the last one to wake up), or null.
  static RandomRecipientPicker* Instance() { return instance_.get(); }
  static void set_Instance(RandomRecipientPicker* picker) { instance_ = picker; }

  void Awake() override { instance_ = this; }

  void Serialize(engine::Archive& a) override {
    a("handoutList", handoutList);
    a("guaranteeHandout", guaranteeHandout);
    a("handoutChance", handoutChance);
  }

  // One more asker to come.
  void Register() { ++participantCount; }
  // A registered asker that leaves without asking: the chance is spread over the others again, so
  // the last one still gets a guaranteed payload.
  void Unregister() {
    if (participantCount > 0) --participantCount;
  }

  // The ask: empty once the payload has gone (nothing changes then); otherwise one draw, and the
  // asker counts as served.
  EntryList TryTake() {
    if (handedOut) return {};
    EntryList result = Pick();
    if (!result.empty()) handedOut = true;
    --participantCount;
    return result;
  }

  // One draw without bookkeeping. An asker beyond the registered ones (a count below 1) draws as the
  // last one: a guaranteed payload is still certain.
  EntryList Pick() const { return guaranteeHandout ? PickGuaranteed() : PickPlain(); }
  EntryList PickGuaranteed() const { return Draw((1.f - handoutChance) / Askers() + handoutChance); }
  EntryList PickPlain() const { return Draw(handoutChance / Askers()); }

  EntryList handoutList;
  bool guaranteeHandout = false;
  float handoutChance = 0.f;  // 0 to 1
  int participantCount = 0;
  bool handedOut = false;

 private:
  float Askers() const { return static_cast<float>(participantCount < 1 ? 1 : participantCount); }
  EntryList Draw(float p) const {
    if (p >= engine::Random::value()) return handoutList;
    return {};
  }

  static inline engine::Ref<RandomRecipientPicker> instance_;
};

}  // namespace game
