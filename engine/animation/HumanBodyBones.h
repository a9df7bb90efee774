#pragma once
// The bones of a humanoid rig, by id. A headless rig is a hierarchy whose bone transforms carry
// these names; HumanBoneName gives the name of an id ("" for an id outside the table).
#include <array>
#include <string_view>

namespace engine {

enum class HumanBodyBones {
  Hips = 0, LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot, Spine, Chest, Neck,
  Head, LeftShoulder, RightShoulder, LeftUpperArm, RightUpperArm, LeftLowerArm, RightLowerArm, LeftHand, RightHand,
};

inline std::string_view HumanBoneName(int bone) {
  static constexpr std::array<std::string_view, 19> kNames = {
      "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot",
      "Spine", "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm",
      "LeftLowerArm", "RightLowerArm", "LeftHand", "RightHand"};
  return bone >= 0 && bone < static_cast<int>(kNames.size()) ? kNames[bone] : std::string_view();
}

}  // namespace engine
