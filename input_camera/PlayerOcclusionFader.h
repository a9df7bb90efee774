#pragma once
// Occluder fading towards the player: every frame (after the camera moved, in LateUpdate) one pass of
// CameraOcclusionFader with the player character's object as the target. Without a player the pass
// is skipped with an error.
#include "engine/core/TypeRegistry.h"
#include "input_camera/CameraOcclusionFader.h"

namespace game {

class PlayerOcclusionFader : public CameraOcclusionFader {
 public:
  // Where the fader finds the player's object (installed by the layer that owns the player
  // controller); null while there is no player.
  using PlayerSource = engine::GameObject* (*)();
  static void SetPlayerSource(PlayerSource source) { playerSource_ = source; }
  static PlayerSource playerSource() { return playerSource_; }

  void LateUpdate() override;

 private:
  static inline PlayerSource playerSource_ = nullptr;
};

}  // namespace game
