/*
 * Passes the component's own game object to Addressables' instance release.
 */
#include "core/AddressableSelfRelease.h"

#include "engine/addressables/Addressables.h"

namespace game {

void AddressableSelfRelease::Release() { engine::Addressables::ReleaseInstance(gameObject()); }

}  // namespace game
