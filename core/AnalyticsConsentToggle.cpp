/*
 * Connects a toggle button to the stored analytics consent. Refresh reads the answer straight from
 * the save store, while SetConsent writes through the analytics service, so the two agree only
 * while both use the same save key.
 */
#include "core/AnalyticsConsentToggle.h"

#include "core/AnalyticsSwitches.h"
#include "core/ServiceLocator.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "persistence/ISaveStore.h"
#include "ui/UiToggleButton.h"

namespace game {

UiToggleButton* AnalyticsConsentToggle::toggle() const { return toggle_.get(); }

void AnalyticsConsentToggle::set_toggle(UiToggleButton* t) { toggle_ = t; }

void AnalyticsConsentToggle::Serialize(engine::Archive& a) { a("toggle", toggle_); }

void AnalyticsConsentToggle::Refresh() {
  ISaveStore* store = ServiceLocator<ISaveStore>::Get();
  if (!store) {
    engine::Debug::LogError("AnalyticsConsentToggle '" + name() + "': no save store to read the consent from");
    return;
  }
  const std::optional<std::string> stored = store->GetString(SaveKey::AnalyticsConsent);
  // Unanswered reads as no consent, as the analytics service reads it.
  const bool consent = stored && *stored == "1";
  // The toggle is a serialized reference and may be unset or destroyed; the stored answer is then
  // left as it is.
  UiToggleButton* toggle = toggle_.get();
  if (!toggle) {
    engine::Debug::LogError("AnalyticsConsentToggle '" + name() + "': no toggle to show the consent on");
    return;
  }
  toggle->SetState(consent);
}

void AnalyticsConsentToggle::SetConsent(bool value) {
  AnalyticsSwitches* analytics = ServiceLocator<AnalyticsSwitches>::Get();
  // Checked before any switch is touched, so without the service neither the switches nor the
  // stored answer change.
  if (!analytics) {
    engine::Debug::LogError("AnalyticsConsentToggle '" + name() + "': no analytics service; the choice is not applied");
    return;
  }
  // One value goes to all three, keeping both switches in line with the answer; the toggle itself
  // is not updated here.
  analytics->SetEngineAnalytics(value);
  analytics->SetKitEnabled(value);
  analytics->SetConsent(value);
}

}  // namespace game
