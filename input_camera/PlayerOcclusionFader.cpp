#include "input_camera/PlayerOcclusionFader.h"

#include "characters/PlayerController.h"

namespace game {

void PlayerOcclusionFader::LateUpdate() {
  PlayerController* player = PlayerController::GetInstance();
  if (!player || !engine::IsAlive(player->gameObject())) return;
  UpdateOccluders(player->gameObject());
}

}  // namespace game
