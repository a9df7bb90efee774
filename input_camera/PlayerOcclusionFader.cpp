#include "input_camera/PlayerOcclusionFader.h"

#include "characters/PlayerInstance.h"

namespace game {

void PlayerOcclusionFader::LateUpdate() {
  // The controller fills this accessor while it lives; the input layer never links the characters.
  engine::Component* player = PlayerInstance::Component();
  if (!player || !engine::IsAlive(player->gameObject())) return;
  UpdateOccluders(player->gameObject());
}

}  // namespace game
