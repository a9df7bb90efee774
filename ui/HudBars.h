#pragma once
// Characters' values on screen: a bar fill, a bar bound to an entity's health, the HUD card with the
// entity's name, icon, two markers and a count, and a label kept on the screen point above a world
// object. Values may arrive on any thread; engine objects change only in posted main-thread actions.
#include <atomic>
#include <string>
#include <vector>

#include "characters/vitals/LevelledVitals.h"
#include "engine/animation/Animation.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/IHudEntity.h"
#include "ui/UiEffects.h"

namespace game {

// An entity that appeared (present) or went.
struct HudEntityAnnouncement {
  bool present = false;
  IHudEntity* entity = nullptr;
};

// A value against a maximum on the slider of its object; a maximum of 0 shows an empty bar.
class ValueBarFill : public engine::MonoBehaviour {
 public:
  void Awake() override { slider_ = gameObject()->GetComponent<engine::Slider>(); }
  // Any thread: posts the redraw, which reads the maximum when it runs.
  void SetValue(float value);
  void SetMax(float maximum) { maximum_.store(maximum); }
  void Refill() { SetValue(maximum_.load()); }
  float maximum() const { return maximum_.load(); }
  engine::Slider* slider() const { return slider_.get(); }
  void Serialize(engine::Archive& a) override;

 private:
  std::atomic<float> maximum_{0.0f};
  engine::Ref<engine::Slider> slider_;
};

// A bar that follows an entity's health. A rebind, and the bar's end, detach it from the previous
// entity's vitals.
class EntityBarBase : public engine::MonoBehaviour {
 public:
  // The placeholder entity and no entity change nothing.
  virtual void Bind(IHudEntity* entity);
  void OnHealthChanged(float value);
  void OnMaxHealthChanged(float maximum);
  void OnEntityAnnounced(const HudEntityAnnouncement& announcement);
  void OnDestroy() override { Detach(); }

  ValueBarFill* bar() const { return bar_.get(); }
  void set_parts(engine::TMP_Text* nameText, ValueBarFill* bar) {
    nameText_ = nameText;
    bar_ = bar;
  }
  void Serialize(engine::Archive& a) override;

 protected:
  engine::TMP_Text* nameText() const { return nameText_.get(); }

 private:
  void Detach();

  engine::Ref<engine::TMP_Text> text_;
  engine::Ref<engine::TMP_Text> nameText_;
  engine::Ref<ValueBarFill> bar_;
  engine::Ref<LevelledVitals> vitals_;
  int healthHandler_ = 0;
  int maxHandler_ = 0;
};

class EntityInfoCard : public EntityBarBase {
 public:
  static constexpr const char* kIconShownClip = "CardIconShown";
  static constexpr const char* kIconHiddenClip = "CardIconHidden";

  EntityInfoCard();
  void Bind(IHudEntity* entity) override;
  void SetIcon(IHudEntity* entity);
  void PlayIconAnimation();
  void SetMarkerA(bool on);
  void SetMarkerB(bool on);
  void SetCount(int n);
  void Clear();
  void RefreshName();

  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

  const std::string& nameKey() const { return nameKey_; }
  // The entity the card was last bound to, while it lives; null before.
  const IHudEntity* boundEntity() const { return dynamic_cast<const IHudEntity*>(bound_.get()); }
  void set_card(engine::Image* icon, ActiveStateRelay* markers, NumberBadge* badge, engine::Animation* animation) {
    icon_ = icon;
    markers_ = markers;
    badge_ = badge;
    animation_ = animation;
  }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Task<> RefreshNameAsync();
  void Resubscribe();
  void Unsubscribe();

  engine::Ref<engine::Image> icon_;
  engine::Ref<ActiveStateRelay> markers_;
  engine::Ref<NumberBadge> badge_;
  engine::Ref<engine::Animation> animation_;
  std::string nameKey_;
  engine::Ref<engine::Object> bound_;
  int languageHandler_ = 0;
  int nameRequest_ = 0;
};

// Binds the HUD's bars to the level's characters: the player's bars and card at start, and the friends'
// cards to the team's members in team order whenever the team changes (a card left without a member
// is cleared). Logs the player's health as its bars show it.
class HudTeamBinder : public engine::MonoBehaviour {
 public:
  void Start() override;
  void OnDestroy() override;
  // Any time: binds the friends' cards to the current team.
  void RefreshTeam();

  void Serialize(engine::Archive& a) override;

  std::vector<engine::Ref<EntityBarBase>> playerBars;
  std::vector<engine::Ref<EntityInfoCard>> friendCards;

 private:
  void OnTeamSizeChanged(int) { RefreshTeam(); }
  engine::Task<> RefreshTeamAsync();
  void Detach();
  void LogHealth(float health);

  engine::Ref<LevelledVitals> vitals_;
  int healthHandler_ = 0;
  float shownHealth_ = 0.f;
};

// Keeps a screen element on the screen point `offset` above its parent object.
class WorldAnchoredLabel : public engine::MonoBehaviour {
 public:
  engine::Vector3 offset = engine::Vector3::up() * 3.5f;

  void Awake() override;
  void Update() override;
  void set_moved(engine::Transform* t) { moved_ = t; }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::Transform> moved_;
  engine::Ref<engine::Transform> anchor_;
};

}  // namespace game
