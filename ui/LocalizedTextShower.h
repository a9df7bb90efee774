#pragma once
// Shows a caption and its action on a button: the caption's text, then the caption's object.
#include <functional>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "ui/LocalizedButtonText.h"

namespace game {

struct LocalizedTextShower {
  using Choice = std::pair<std::string, std::function<void()>>;
  static void Show(LocalizedButtonText* caption, const Choice& choice) {
    if (!caption) return;
    caption->SetText(choice.first);
    caption->gameObject()->SetActive(true);
  }
};

}  // namespace game
