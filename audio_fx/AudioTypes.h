#pragma once
// Registers the audio subsystem's component and asset types and its service links.

namespace game {

void RegisterAudioTypes();
// The visual effect components (called by RegisterAudioTypes).
void RegisterEffectTypes();

}  // namespace game
