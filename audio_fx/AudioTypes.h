#pragma once
// Registers the audio subsystem's component and asset types and its service links.

namespace game {

void RegisterAudioTypes();
// Animated objects, reactive effects, the drop ring and the dialogue text effects.
void RegisterAnimatedEffectTypes();

}  // namespace game
