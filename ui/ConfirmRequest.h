#pragma once
// A question for the confirm popup: its title and message (already translated) and two buttons, each
// a caption and an action that may be absent. The asking screen keeps one and refills it.
#include <functional>
#include <string>
#include <utility>

namespace game {

struct ConfirmRequest {
  using Button = std::pair<std::string, std::function<void()>>;

  std::string title;
  std::string message;
  Button confirm;
  Button cancel;

  void Set(std::string newTitle, std::string newMessage, Button newConfirm, Button newCancel) {
    title = std::move(newTitle);
    message = std::move(newMessage);
    confirm = std::move(newConfirm);
    cancel = std::move(newCancel);
  }
};

}  // namespace game
