#pragma once
// One offer of the upgrade shop: a catalog node bound to a slot, shown by its state, bought by
// pressing and holding it for kHoldMilliseconds on the realtime clock. Free (IsEmpty) until Init.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "world/shop/UpgradeCatalog.h"
#include "world/shop/UpgradeDefinition.h"

namespace game {

class IExperienceService;
class IUpgradeRecords;

enum class UpgradeEntryState : int32_t {
  Locked = 1,        // an earlier tier is not owned, or the points do not cover the cost
  Purchasable = 2,
  LevelRequired = 3, // the player's level is below the required level
  Owned = 4,
};

// Cost and required level of an offer.
struct UpgradeRequirement {
  int32_t cost = 0;
  int32_t requiredLevel = 0;
  bool operator==(const UpgradeRequirement&) const = default;
};

// Icon and highlight of the offers of one kind.
struct UpgradeVisual {
  int32_t kind = 0;
  engine::Ref<engine::Sprite> icon;
  engine::Ref<engine::Sprite> highlight;

  void Serialize(engine::Archive& a) {
    a("kind", kind);
    a("icon", icon);
    a("highlight", highlight);
  }
};

// What the details panel shows of an offer.
class IUpgradeOfferInfo {
 public:
  virtual ~IUpgradeOfferInfo() = default;
  virtual engine::Sprite* Icon() const = 0;
  virtual const std::string& Name() const = 0;
  virtual UpgradeRequirement Requirement() const = 0;
  virtual engine::Object* Asset() const = 0;
  virtual UpgradeKind Kind() const = 0;
};

class UpgradeOfferEntry : public engine::MonoBehaviour,
                          public IUpgradeOfferInfo,
                          public engine::ISelectHandler,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler {
 public:
  static constexpr int64_t kHoldMilliseconds = 2000;

  static void Reflect(engine::TypeBuilder<UpgradeOfferEntry>& t) {
    t.Coroutine("HoldRoutine", &UpgradeOfferEntry::HoldRoutine);
  }

  void Serialize(engine::Archive& a) override;
  // Takes the selectable of its object. The progress service's points, level and bought upgrades
  // are asked for at each use: the service outlives scenes and starts after the first ones.
  void Awake() override;
  // A hold in progress ends as a release: its routine stops with the component, the hold cue must too.
  void OnDisable() override;

  // Binds the node; the visual's sprites go to the highlight and icon images.
  void Init(const UpgradeCatalogNode& node, const UpgradeVisual& visual);
  bool IsEmpty() const { return key_.empty(); }
  const std::string& key() const { return key_; }
  const UpgradeDefinition& definition() const { return definition_; }

  // The player's level reaches the required level (false without a progress service).
  bool IsLevelReached() const;
  // Points are not 0 and cover the cost: with 0 points nothing is affordable, not even cost 0.
  bool CanAfford() const;
  bool TrySpend();

  UpgradeEntryState state() const { return state_; }
  void SetState(UpgradeEntryState state);
  // Applies the stored state again (resets the fill).
  void RefreshVisual() { ApplyState(state_); }
  void ApplyState(UpgradeEntryState state);

  // A press on a reachable, affordable offer sets the pressed flag and, when purchasable, starts the
  // hold; otherwise it plays the denied cue.
  void Press();
  // Ends the hold, buying nothing; the fill goes back to the state's.
  void Release();
  void SetFill(double milliseconds);
  bool pressed() const { return pressed_; }

  // Spends the cost; on success records the key, announces the definition once and completes.
  // A key already recorded is not bought again; a failed spend changes nothing.
  void Purchase();

  UpgradeRequirement GetRequirement() const { return {definition_.cost, definition_.requiredLevel}; }

  // IUpgradeOfferInfo.
  engine::Sprite* Icon() const override { return visualIcon_.get(); }
  const std::string& Name() const override { return name_; }
  UpgradeRequirement Requirement() const override { return GetRequirement(); }
  engine::Object* Asset() const override { return definition_.asset.get(); }
  UpgradeKind Kind() const override { return definition_.kind; }

  // Raised with the entry when it is selected; Add gives the id to remove with.
  int AddSelected(std::function<void(UpgradeOfferEntry&)> handler);
  void RemoveSelected(int id);
  // Raised after a state is applied (not for LevelRequired).
  int AddStateApplied(std::function<void()> handler);
  void RemoveStateApplied(int id);
  // Raised after a purchase; the menu refreshes the states.
  int AddPurchaseCompleted(std::function<void()> handler);
  void RemovePurchaseCompleted(int id);

  void OnSelect(engine::BaseEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

  engine::Image* icon() const { return icon_.get(); }
  void set_icon(engine::Image* i) { icon_ = i; }
  engine::Image* highlight() const { return highlight_.get(); }
  void set_highlight(engine::Image* h) { highlight_ = h; }
  engine::Selectable* selectable() const { return selectable_.get(); }

 private:
  template <class... A>
  struct Handlers {
    int next = 1;
    std::vector<std::pair<int, std::function<void(A...)>>> list;
    int Add(std::function<void(A...)> h) {
      list.emplace_back(next, std::move(h));
      return next++;
    }
    void Remove(int id) { std::erase_if(list, [id](const auto& p) { return p.first == id; }); }
    void Raise(A... args) {
      const auto copy = list;
      for (const auto& [id, h] : copy)
        if (h) h(args...);
    }
  };

  engine::IEnumerator HoldRoutine();
  IExperienceService* Experience() const;
  IUpgradeRecords* Records() const;

  engine::Ref<engine::Image> highlight_;
  engine::Ref<engine::Image> icon_;
  engine::Ref<engine::Selectable> selectable_;
  std::string key_;
  std::string name_;
  UpgradeDefinition definition_;
  engine::Ref<engine::Sprite> visualIcon_;
  UpgradeEntryState state_ = UpgradeEntryState::Locked;
  double pressStartTime_ = 0.0;  // realtime clock, seconds
  bool pressed_ = false;
  Handlers<UpgradeOfferEntry&> selected_;
  Handlers<> stateApplied_;
  Handlers<> purchaseCompleted_;
};

}  // namespace game
