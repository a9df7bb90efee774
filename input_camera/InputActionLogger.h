#pragma once
// Writes one log line per phase callback of the player's actions, for the run transcript:
//   input: Move performed (0.00, 1.00)
//   input: Fire started
// Value actions show their value when started and performed; buttons and cancels show none. Without
// a map given, it watches the player map of the input holder's action asset once the holder is there.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Task.h"
#include "engine/input/InputAction.h"
#include "engine/input/InputActionMap.h"

namespace game {

class InputActionLogger : public engine::MonoBehaviour {
 public:
  static constexpr std::string_view kPrefix = "input: ";

  // Watches this map's actions from now on, instead of any earlier map; null stops watching.
  void Watch(engine::InputActionMap* map);
  bool watching() const { return !subscriptions_.empty(); }

  // The line of one callback, without the prefix.
  static std::string Describe(const engine::InputAction::CallbackContext& context);

  ~InputActionLogger() override;
  void Start() override;
  void OnDestroy() override;

 private:
  struct Subscription {
    engine::InputAction* action = nullptr;
    engine::InputCallbackList<engine::InputAction::CallbackContext&>* list = nullptr;
    int id = 0;
  };
  engine::Task<> WatchPlayerMapAsync(engine::CancellationToken token);
  void Unwatch();
  void OnCallback(engine::InputAction::CallbackContext& context);

  std::vector<Subscription> subscriptions_;
  bool watchAsked_ = false;
  // Callbacks hold this, so one already under way when the logger goes finds it gone.
  std::shared_ptr<InputActionLogger*> self_ = std::make_shared<InputActionLogger*>(this);
};

}  // namespace game
