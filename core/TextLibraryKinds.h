#pragma once
// The kinds of text library EventsMonitorHub hands out (EventsMonitorHub::Get<ProgressTextLibrary>()):
// the hub's implementation registers one library of each kind.
#include "core/EventsMonitorHub.h"

namespace game {

// Lines of doors, walls, fires, dig spots, grenades, combat, pickups and the like.
class InteractionTextLibrary : public TextLibrary {};
// Sets of alternative lines by id (one drawn at random per show): the kill reports of trigger zones
// (categories 0 to 4, with arguments) and line 2 (with an argument) of trigger zones.
class TriggerZoneTextLibrary : public TextLibrary {};
// Line 0 the level-up notice (level, prompt), line 1 the last monster of a level done.
class ProgressTextLibrary : public TextLibrary {
 public:
  static constexpr int kLevelUpLine = 0;
  static constexpr int kMonstersClearedLine = 1;
};
// The health watcher's lines. They take no arguments: the argument forms say the plain line.
class HealthTextLibrary : public TextLibrary {
 public:
  using TextLibrary::Show;
  void Show(int lineId, const std::string&) final { Show(lineId); }
  void Show(int lineId, const std::vector<std::string>&) final { Show(lineId); }
};

}  // namespace game
