#pragma once
// Says its message when it starts, only in the level the message belongs to.
#include "engine/core/MonoBehaviour.h"

namespace game {

class LevelConditionalSwitch : public engine::MonoBehaviour {
 public:
  int MessageId = 0;

  // The level the message belongs to, or 0 for a message that never plays here.
  static int LevelOf(int messageId);
  bool IsForCurrentLevel() const;

  void Start() override;
  void Serialize(engine::Archive& a) override;
};

}  // namespace game
