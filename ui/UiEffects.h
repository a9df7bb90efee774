#pragma once
// Small pieces the HUD and the menus are built from: the low-health overlay that lights one to five
// pieces by the player's health and fades itself in and out, the toggle bound to the settings' on/off
// option, images loaded by asset reference, the experience bar, a holder visible while one of its
// two children is, a number label and the required-level badge of an upgrade offer.
#include <map>
#include <string>
#include <vector>

#include "engine/addressables/Addressables.h"
#include "engine/addressables/AssetReferenceSprite.h"
#include "engine/core/Coroutine.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshPro.h"
#include "persistence/ProgressCounters.h"
#include "ui/UiPanel.h"
#include "ui/UiToggleButton.h"
#include "world/shop/UpgradeOfferEntry.h"

namespace game {

class LevelledVitals;

class CanvasGroupSequenceFader : public UiPanel {
 public:
  static constexpr float kShowRate = 0.5f;         // seconds for a full fade-in
  static constexpr float kHideRate = -1.5f;        // one piece: out over 1.5 s
  static constexpr float kLongHideRate = -5.0f;    // two to five pieces: out over 5 s

  // Pieces for the player's health: below 10 % five, below 15 % four, below 20 % three, up to 25 %
  // two, else one.
  static int LevelForHealthPercent(float percent);
  int LevelForHealth() const;
  void OnHealthChanged(float value);
  void ShowFirst();
  void HideRest();
  bool IsFadedOut() const;

  int numberToShow() const { return numberToShow_; }
  float fadeRate() const { return fadeRate_; }
  void set_pieces(std::vector<engine::Graphic*> pieces);
  // The vitals whose health the overlay follows and the component that owns them (the player's,
  // found at start when not set).
  void set_vitals(LevelledVitals* vitals, engine::Component* owner);
  void Serialize(engine::Archive& a) override;
  void Start() override;
  void OnDestroy() override;

 protected:
  void OnAwake() override;
  void OnShown() override;
  // The overlay stays until it has faded out.
  bool CanHide() override { return IsFadedOut(); }

 private:
  engine::IEnumerator PanelFade();
  engine::IEnumerator PieceFade(int index, float rate);
  void StartPieceFade(int index, float rate);
  void StopPieceFade(int index);
  void Detach();

  std::vector<engine::Ref<engine::Graphic>> pieces_;
  int numberToShow_ = 0;
  engine::Coroutine panelFade_;
  float fadeRate_ = kShowRate;
  std::map<int, engine::Coroutine> pieceFades_;
  LevelledVitals* vitals_ = nullptr;
  engine::Ref<engine::Component> vitalsOwner_;
  int healthHandler_ = 0;
};

// Opens the low-health overlay at every health loss of the player while it is not open: a hit at
// high health flashes one piece, lower health lights more. An open overlay follows the health itself.
class LowHealthOverlayOpener : public engine::MonoBehaviour {
 public:
  // The player's vitals, found at start when not set.
  void Start() override;
  void OnDestroy() override;
  void set_vitals(LevelledVitals* vitals, engine::Component* owner);
  void OnHealthChanged(float health);

 private:
  void Detach();

  LevelledVitals* vitals_ = nullptr;
  engine::Ref<engine::Component> vitalsOwner_;
  int healthHandler_ = 0;
  float lastHealth_ = 0.f;
};

// Non-interactive until the stored on/off option arrives; toggling stores it.
class DelayedUiActivator : public engine::MonoBehaviour, public IToggleTarget {
 public:
  void Start() override { engine::Forget(StartAsync()); }
  void OnToggled(bool on) override;
  void set_parts(UiToggleButton* toggle, engine::Selectable* selectable) {
    toggle_ = toggle;
    selectable_ = selectable;
  }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Task<> StartAsync();
  engine::Ref<UiToggleButton> toggle_;
  engine::Ref<engine::Selectable> selectable_;
};

// An image whose sprite is loaded by asset reference; it holds at most one load and releases it at
// destroy.
class AddressableSpriteView : public engine::MonoBehaviour {
 public:
  void Awake() override { ClearImage(); }
  void Start() override;
  void OnDestroy() override;
  void Load();
  void Release();
  virtual void OnLoaded(engine::Sprite* sprite);

  bool holdsLoad() const { return handle_.IsValid(); }
  engine::Image* image() const { return image_.get(); }
  void set_image(engine::Image* i) { image_ = i; }
  void set_sprite(const engine::AssetReferenceSprite& reference) { sprite_ = reference; }
  void Serialize(engine::Archive& a) override;

 protected:
  void ClearImage();

 private:
  engine::Ref<engine::Image> image_;
  engine::AssetReferenceSprite sprite_;
  engine::AsyncOperationHandle<engine::Sprite> handle_;
  int listener_ = 0;
};

// The same, loaded at every enable and released at every disable.
class AddressableSpriteButton : public AddressableSpriteView {
 public:
  void OnEnable() override {
    ClearImage();
    Load();
  }
  void OnDisable() override { Release(); }
};

// The experience bar: "experience / to next level" and the slider's fraction (0 for a threshold of 0).
class ProgressRatioView : public engine::MonoBehaviour {
 public:
  static constexpr const char* kPairFormat = "{0} / {1}";

  void Start() override;
  void OnEnable() override;
  void OnDisable() override { Unsubscribe(); }
  void OnDestroy() override { Unsubscribe(); }
  // May run on any thread: it only posts to the main thread.
  void Show(const ProgressCounters& counters);

  void set_text(engine::TMP_Text* t) { valueText_ = t; }
  void Serialize(engine::Archive& a) override;

 private:
  void Subscribe();
  void Unsubscribe();

  engine::Ref<engine::TMP_Text> valueText_;
  engine::Ref<engine::Slider> slider_;
  int handler_ = 0;
  bool started_ = false;
};

// Its own object is active exactly while its first or second object is.
class ActiveStateRelay : public engine::MonoBehaviour {
 public:
  void SetFirst(bool on);
  void SetSecond(bool on);
  void HideBoth();
  void UpdateSelf();
  void set_objects(engine::GameObject* first, engine::GameObject* second) {
    first_ = first;
    second_ = second;
  }
  engine::GameObject* first() const { return first_.get(); }
  engine::GameObject* second() const { return second_.get(); }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::GameObject> first_;
  engine::Ref<engine::GameObject> second_;
};

class NumberBadge : public engine::MonoBehaviour {
 public:
  bool IsShown() const { return gameObject()->activeSelf(); }
  void SetNumber(int n) {
    if (engine::TMP_Text* t = text_.get()) t->set_text(std::to_string(n));
  }
  engine::TMP_Text* text() const { return text_.get(); }
  engine::Graphic* secondGraphic() const { return second_.get(); }
  void set_parts(engine::TMP_Text* text, engine::Graphic* second) {
    text_ = text;
    second_ = second;
  }
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::TMP_Text> text_;
  engine::Ref<engine::Graphic> second_;
};

// The required-level badge of an upgrade offer: hidden for good once the offer shows any state but
// level required. The offer may be set after start; it is looked for every 100 ms until then.
class CounterTextDisplay : public engine::MonoBehaviour {
 public:
  static constexpr int kPollMilliseconds = 100;

  void Start() override { engine::Forget(WaitForEntryAsync()); }
  void OnDestroy() override;
  void Serialize(engine::Archive& a) override;

  // The badge's text: n in decimal digits; nothing without a badge.
  void SetNumber(int n);
  // States 1, 2 and 4 fade the badge's text and second graphic out (colour kept); state 3 changes nothing.
  void Refresh();
  // No offer bound (or none set), or an offer without a required level.
  bool HasNoRequirement() const;

  UpgradeOfferEntry* entry() const { return entry_.get(); }
  void set_entry(UpgradeOfferEntry* e) { entry_ = e; }
  NumberBadge* badge() const { return badge_.get(); }
  void set_badge(NumberBadge* b) { badge_ = b; }
  bool listening() const { return handler_ != 0; }

 private:
  engine::Task<> WaitForEntryAsync();

  engine::Ref<UpgradeOfferEntry> entry_;
  engine::Ref<NumberBadge> badge_;
  engine::Ref<UpgradeOfferEntry> listened_;
  int handler_ = 0;
};

}  // namespace game
