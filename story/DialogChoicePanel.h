#pragma once
// The choice buttons of the reply side: filled, shown and wired per choice, all freed by a click.
// A button is free while its object is inactive. Labels are the choice position's prefix, the
// separator and the trimmed text; a fourth or later choice shows its text alone.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ink/Story.h"
#include "engine/ui/Controls.h"

namespace game {

class IPlatformContext;

class DialogChoicePanel : public engine::MonoBehaviour {
 public:
  using Selected = std::function<void(const engine::ink::Choice&)>;
  static constexpr std::string_view kLabelSeparator = ". ";

  // Every button cleared first; choices beyond the buttons are not shown.
  void ShowChoices(const std::vector<engine::ink::Choice>& choices, Selected onSelected);
  // Removes every button's click listeners and deactivates it.
  void HideAll();
  bool AnyVisible() const;
  engine::Button* FirstFree() const;
  // The first free button with the text, shown; null when none is free.
  engine::Button* ShowButton(const std::string& text);
  void Show();
  void Hide();
  // Unless portrait: once the input holder is up, selects the first button and highlights it alone.
  void SelectFirstAsync();
  static std::string Label(const std::vector<std::string>& prefixes, const engine::ink::Choice& choice);

  void Serialize(engine::Archive& a) override;
  void set_platform(const IPlatformContext* p) { platform_ = p; }

  std::vector<std::string> prefixes{"1", "2", "3"};
  std::vector<engine::Ref<engine::Button>> buttons;

 private:
  engine::Task<> SelectFirst(engine::CancellationToken token);
  void SetText(engine::Button* button, const std::string& text);
  const IPlatformContext* platform_ = nullptr;
};

}  // namespace game
