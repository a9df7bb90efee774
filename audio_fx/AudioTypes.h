#pragma once
// Registers the audio subsystem's component and asset types and its service links.

namespace game {

void RegisterAudioTypes();
// The music player, the interface sound bank, volume sliders and ducking; run by RegisterAudioTypes.
void RegisterMusicTypes();
// The visual effect components (called by RegisterAudioTypes).
void RegisterEffectTypes();
// Animated objects, reactive effects, the drop ring and the dialogue text effects.
void RegisterAnimatedEffectTypes();

}  // namespace game
