#pragma once
// The UI input module, headless: each frame the current event system's selected object gets the
// submit action (keyboard enter, the gamepad's south button) and the vertical moves (arrow keys, the
// gamepad's dpad) move the selection along the selectables' navigation. Only active objects and
// enabled handlers are told. Scene fields: {"submitEnabled": true, "moveEnabled": true}.
#include "engine/core/MonoBehaviour.h"

namespace engine {

class GameObject;

class InputModule : public MonoBehaviour {
 public:
  // Sends the submit to the selected object's handlers; false when nothing took it.
  static bool Submit(GameObject* selected);

  void Update() override;
  void Serialize(Archive& a) override;

 private:
  bool submitEnabled_ = true;
  bool moveEnabled_ = true;
};

}  // namespace engine
