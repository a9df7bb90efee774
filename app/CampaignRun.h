#pragma once
// The campaign: the demo player from the main menu through the levels in a row, each level played
// with its input script and left by the level-complete screen's next button. A stored game is
// continued (the menu offers continue while the save holds an unfinished campaign); otherwise a new
// game starts at Level 1, which is played as the default run plays it.
#include <map>
#include <string>

#include "app/CampaignScripts.h"
#include "app/GameRun.h"
#include "core/HubEvent.h"

namespace app {

class CampaignRun : public DefaultRun {
 public:
  // Plays up to level `last` (1-38); the run is done once that level is completed.
  CampaignRun(Transcript& t, bool consent, int last);
  ~CampaignRun() override;

  void Start();
  // The run ends: the level being played, if any, gets its line.
  void Finish();
  bool done() const { return done_; }
  int levelsPlayed() const { return played_; }

 protected:
  void ActOnScreen() override;

 private:
  void OnLevelLoaded(int level);
  void OnLevelCompleted();
  void LeaveLevel();

  int last_;
  std::map<int, std::string> scripts_;
  int level_ = 0;            // the level being played; 0 outside the levels
  double levelStart_ = 0.0;
  double levelTime_ = 0.0;   // simulated seconds from the level's start to its completion
  double completeSince_ = 0.0;  // when the level-complete screen came up
  int errorsAtStart_ = 0;
  bool completed_ = false;
  bool reported_ = false;
  bool sawShop_ = false;
  bool acted_ = false;       // the player has acted on this scene's screen
  bool done_ = false;
  int played_ = 0;
  int sceneWatch_ = 0;
  game::HubSubscription completedWatch_;
};

// The campaign within `totalFrames` frames; true when level `last` was completed.
bool RunCampaign(Transcript& t, int totalFrames, bool consent, int last);

}  // namespace app
