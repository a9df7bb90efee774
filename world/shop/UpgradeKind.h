#pragma once
// The effect an upgrade has (1 to 15); the skills code names the members. Stored in saved
// upgrade records: never renumber.
#include <cstdint>

namespace game {

enum class UpgradeKind : int32_t {
  None = 0,
};

}  // namespace game
