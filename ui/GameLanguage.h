#pragma once
// Interface languages, in the engine's system-language numbering.

namespace game {

enum class GameLanguage : int {
  English = 10,
  French = 14,
  PortugueseBrazil = 28,
  Spanish = 34,
};

}  // namespace game
