#pragma once
// The analytics consent switch of the options menu: shows the stored answer when it comes up and
// passes the player's new choice to the analytics service.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"

namespace engine {
class Archive;
}

namespace game {

class UiToggleButton;

class AnalyticsConsentToggle : public engine::MonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<AnalyticsConsentToggle>& t) {
    t.Method("Refresh", &AnalyticsConsentToggle::Refresh);
    t.Method("SetConsent", &AnalyticsConsentToggle::SetConsent);
  }

  // Shows the stored consent (off until the player has answered).
  void Refresh();
  // Switches the engine's analytics, then the analytics kit, then stores the answer.
  void SetConsent(bool value);

  UiToggleButton* toggle() const;
  void set_toggle(UiToggleButton* t);

  void Serialize(engine::Archive& a) override;
  void Start() override { Refresh(); }

 private:
  engine::Ref<UiToggleButton> toggle_;
};

}  // namespace game
