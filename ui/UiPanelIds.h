#pragma once
// Ids of the panels other code opens, and the payload types they take.
#include <functional>

namespace game {

struct UiPanelIds {
  static constexpr int TextNotice = 3;      // payload: std::string
  static constexpr int NeverSpawned = 5;    // skipped when the panels are created
  static constexpr int InGameMessage = 7;   // payload: InGameMessageArgs
  static constexpr int Match3Screen = 14;
  static constexpr int ConfirmPopup = 15;
  static constexpr int TutorialPopup = 17;
  static constexpr int ConsentDialog = 20;  // payload: ConsentAnswerCallback
  static constexpr int VideoCutscene = 23;
};

// The consent question's payload: called once with the answer (true for yes).
using ConsentAnswerCallback = std::function<void(bool)>;

}  // namespace game
