#include "input_camera/PlayerOcclusionFader.h"

#include "engine/core/Debug.h"

namespace game {

void PlayerOcclusionFader::LateUpdate() {
  engine::GameObject* player = playerSource_ ? playerSource_() : nullptr;
  if (!engine::IsAlive(player)) {
    engine::Debug::LogError("PlayerOcclusionFader: there is no player to keep in view");
    return;
  }
  UpdateOccluders(player);
}

}  // namespace game
