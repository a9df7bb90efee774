#pragma once
// Ids of the panels other code opens, and the payload types they take.
#include <functional>

namespace game {

struct UiPanelIds {
  static constexpr int LevelComplete = 2;      // the level exit
  static constexpr int GameOver = 3;           // payload: the level-failed reason, or the level title (std::string)
  static constexpr int TextNotice = GameOver;  // what panel 3 holds until the defeat screen lands
  static constexpr int Options = 4;            // payload: none, or a completion callback
  static constexpr int NeverSpawned = 5;       // skipped when the panels are created
  static constexpr int PlayerLevelEnd = 6;     // a level end the player's controller reports
  static constexpr int InGameMessage = 7;      // payload: InGameMessageArgs
  static constexpr int AfterSubMenu = 9;       // opened when the sub-menu closes
  static constexpr int PauseTools = 10;        // looked up by the pause options, never opened by them
  static constexpr int PlayerAction = 11;      // payload: int (1 or 2)
  static constexpr int ButtonPanel = 12;       // the open-panel button's panel
  static constexpr int Match3Screen = 14;      // payload: Match3ScreenRequest
  static constexpr int ConfirmPopup = 15;      // payload: ConfirmRequest
  static constexpr int TutorialPopup = 17;     // payload: OneTimeHint
  static constexpr int SubMenuA = 18;          // the main menu's sub-menus
  static constexpr int SubMenuB = 19;
  static constexpr int ConsentDialog = 20;     // payload: ConsentAnswerCallback
  static constexpr int SubMenuC = 21;
  static constexpr int Ending = 22;            // after the final firing sequence
  static constexpr int VideoCutscene = 23;     // payload: CallbackPayload
  static constexpr int DialogScreen = 24;      // opens itself at the start of a level with a conversation
  static constexpr int LowHealthOverlay = 25;  // opened by the HUD at every health loss of the player
};

// The consent question's payload: called once with the answer (true for yes).
using ConsentAnswerCallback = std::function<void(bool)>;

}  // namespace game
