/*
 * Passes the raises of a GameEvent asset on to the matching serialized reaction. It registers on
 * enable and remembers the asset in registeredWith_, which is what StopListening uses.
 */
#include "core/GameEventAssetListener.h"

#include "engine/core/Archive.h"

namespace game {

void GameEventAssetListener::Serialize(engine::Archive& a) {
  a("gameEvent", gameEvent);
  a("response", response);
  a("floatResponse", floatResponse);
  a("intResponse", intResponse);
  a("boolResponse", boolResponse);
}

void GameEventAssetListener::OnEnable() {
  if (!gameEvent) return;
  // When enabled with a different asset, the old one is left first, or it would keep calling this
  // listener.
  if (registeredWith_ && registeredWith_ != gameEvent) StopListening();
  gameEvent->RegisterListener(this);
  registeredWith_ = gameEvent;
}

void GameEventAssetListener::OnDisable() { StopListening(); }

// The event holds a raw pointer, so it must be removed before this object goes. After OnDisable
// this does nothing, as registeredWith_ is already null.
void GameEventAssetListener::OnDestroy() { StopListening(); }

void GameEventAssetListener::StopListening() {
  if (GameEvent* e = registeredWith_.get()) e->UnregisterListener(this);
  registeredWith_ = nullptr;
}

void GameEventAssetListener::OnEventRaised() { response.Invoke(); }
void GameEventAssetListener::OnEventRaised(float value) { floatResponse.Invoke(value); }
void GameEventAssetListener::OnEventRaised(int value) { intResponse.Invoke(value); }
void GameEventAssetListener::OnEventRaised(bool value) { boolResponse.Invoke(value); }

}  // namespace game
