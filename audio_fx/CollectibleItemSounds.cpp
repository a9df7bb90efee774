/*
 * Detaches the object first, so destroying the former parent cannot cut the pickup sound short.
 */
#include "audio_fx/CollectibleItemSounds.h"

#include "engine/core/Transform.h"

namespace game {

void CollectibleItemSounds::PlayAndDestroy() {
  transform()->SetParent(nullptr, true);
  Play(SoundId::CollectingItem, pickupOptions_);
  engine::Object::Destroy(gameObject(), GetClipLength(SoundId::CollectingItem));
}

}  // namespace game
