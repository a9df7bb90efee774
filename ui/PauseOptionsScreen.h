#pragma once
// The level interface's pause: a pause button opens the pause root (resume, restart the level, give
// up by a lethal hit on the player, the options panel, the tools panel's action) with a level chooser,
// an editable upgrade-point counter and a layout toggle. Game time stops while the root is up; every
// way out lets time run again before anything else (a scene load included).
#include <array>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Vector.h"
#include "ui/UiPanel.h"

namespace engine {
class Button;
class RectTransform;
class TMP_Dropdown;
class TMP_InputField;
class TMP_Text;
}  // namespace engine

namespace game {

// The single operation of the tools panel (10) that the pause offers while that panel is open.
class IPauseToolPanel {
 public:
  virtual ~IPauseToolPanel() = default;
  virtual void RunTool() = 0;
};

class PauseOptionsScreen : public UiPanel {
 public:
  static constexpr int kLethalAttackType = 32;
  static constexpr int kLevelCount = 38;
  static constexpr const char* kPlayerTag = "Player";
  static constexpr const char* kFirstChooserEntry = "-";
  static constexpr const char* kExpandedKey = "pause_layout_collapse";
  static constexpr const char* kCollapsedKey = "pause_layout_expand";

  static void Reflect(engine::TypeBuilder<PauseOptionsScreen>& t) {
    t.Method("OpenPause", &PauseOptionsScreen::OpenPause);
    t.Method("Resume", &PauseOptionsScreen::Resume);
  }

  void OpenPause();
  void Resume();
  void RestartLevel();
  void GiveUp();
  void RunToolAction();
  static void OpenOptions();
  void ChooseLevel(int index);
  void BeginEdit();
  // Stores the edited counter when the text parses as a whole number; otherwise changes nothing.
  bool CommitEdit();
  void ToggleLayout();
  void RefreshButtons();
  void RefreshCounter();
  void HidePauseAndButton();
  void ShowPauseButton();
  void Close() { RaiseClosed(); }

  bool layoutExpanded() const { return layoutExpanded_; }
  engine::GameObject* pauseRoot() const { return pauseRoot_.get(); }
  engine::TMP_Dropdown* levelChooser() const { return levelChooser_.get(); }
  engine::TMP_InputField* inputField() const { return inputField_.get(); }
  engine::TMP_Text* counterText() const { return counterText_.get(); }
  engine::TMP_Text* toggleLabel() const { return toggleLabel_.get(); }

  // The root, the counter, the editor's field, the chooser, the toggle's label and one layout element.
  void set_parts(engine::GameObject* root, engine::TMP_Text* counter, engine::TMP_InputField* field,
                 engine::TMP_Dropdown* chooser, engine::TMP_Text* toggleLabel, engine::RectTransform* layout);

  void Serialize(engine::Archive& a) override;

 protected:
  void OnStartHook() override;
  void OnDestroyed() override;

 private:
  void PrepareChooser();
  void ShowEditObjects(bool editing);
  void Listen(int slot, engine::Button* b, std::function<void()> fn);

  engine::Ref<engine::Button> pauseButton_;
  engine::Ref<engine::GameObject> pauseRoot_;
  // Resume, restart, give up, options (4), the tools action, the layout toggle, edit, commit.
  std::array<engine::Ref<engine::Button>, 8> buttons_;
  std::array<int, 9> listeners_{};
  engine::Ref<engine::TMP_Text> counterText_;
  engine::Ref<engine::TMP_InputField> inputField_;
  engine::Ref<engine::TMP_Dropdown> levelChooser_;
  engine::Ref<engine::GameObject> listedLevelButton_;
  engine::Ref<engine::GameObject> toolButton_;
  engine::Ref<engine::TMP_Text> toggleLabel_;
  std::array<engine::Ref<engine::RectTransform>, 2> layoutElements_;
  std::array<engine::Vector2, 2> storedLayout_{};
  bool layoutExpanded_ = true;
  int chooserListener_ = 0;
};

}  // namespace game
