/*
 * Switches a volume effect on or off to match a toggle setting. Start finds the effect override in
 * the object's Volume profile, then begins an asynchronous read of the setting that ends in
 * SetEffectActive. Subscribe and Unsubscribe attach and detach the handler for later changes.
 */
#include "core/AsyncServiceBinder.h"

#include "core/GameEvents.h"
#include "core/ServiceLocator.h"
#include "engine/core/Debug.h"
#include "persistence/SettingsService.h"

namespace game {

void AsyncServiceBinder::Subscribe() {
  // Removing first keeps a single registration however often Subscribe is called.
  GameEvents::ToggleSettingChanged.Remove<&AsyncServiceBinder::OnToggleSettingChanged>(this);
  GameEvents::ToggleSettingChanged.Add<&AsyncServiceBinder::OnToggleSettingChanged>(this);
}

void AsyncServiceBinder::Unsubscribe() {
  GameEvents::ToggleSettingChanged.Remove<&AsyncServiceBinder::OnToggleSettingChanged>(this);
}

void AsyncServiceBinder::Start() {
  // An override that is already set is kept, and no Volume is then needed on the object.
  if (!effectOverride_) {
    volume_ = GetComponent<engine::Volume>();
    engine::Volume* volume = volume_.get();
    if (!volume) {
      engine::Debug::LogError("AsyncServiceBinder '" + name() + "': no Volume on its object");
      return;
    }
    engine::VolumeProfile* profile = volume->sharedProfile();
    if (!profile) {
      engine::Debug::LogError("AsyncServiceBinder '" + name() + "': its Volume has no shared profile");
      return;
    }
    // Starts as null so that a profile without this override leaves effectOverride_ empty;
    // SetEffectActive then does nothing.
    SwitchedOverride* found = nullptr;
    profile->TryGet(found);
    effectOverride_ = found;
  }
  SettingsService* settings = ServiceLocator<SettingsService>::Get();
  if (!settings) {
    engine::Debug::LogError("AsyncServiceBinder '" + name() + "': no settings service to read the option from");
    return;
  }
  engine::Forget(ReadInitialAsync(engine::Ref<AsyncServiceBinder>(this), settings));
}

engine::Task<> AsyncServiceBinder::ReadInitialAsync(engine::Ref<AsyncServiceBinder> self, SettingsService* settings) {
  const bool value = co_await settings->GetToggleSettingAsync();
  // The component may be destroyed while the setting is being read, so it is reached through its
  // Ref and the value is dropped if it has gone.
  if (AsyncServiceBinder* binder = self.get()) binder->SetEffectActive(value);
}

void AsyncServiceBinder::SetEffectActive(bool value) {
  if (SwitchedOverride* effect = effectOverride_.get()) effect->active = value;
}

}  // namespace game
