/*
 * Turns input action callbacks into log lines. Watch adds a handler to the started, performed and
 * canceled lists of each action in a map and records every one, so that Unwatch can remove them.
 * If no map was given before Start, a coroutine waits for the input holder and passes its player
 * map to Watch. The handlers reach the logger through a shared cell that the destructor sets to
 * null.
 */
#include "input_camera/InputActionLogger.h"

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputSystem.h"
#include "input_camera/InputActionsHolder.h"
#include "input_camera/InputDeviceKind.h"

namespace game {

namespace {

const char* PhaseWord(engine::InputActionPhase phase) {
  switch (phase) {
    case engine::InputActionPhase::Started: return "started";
    case engine::InputActionPhase::Performed: return "performed";
    case engine::InputActionPhase::Canceled: return "canceled";
    case engine::InputActionPhase::Waiting: return "waiting";
    case engine::InputActionPhase::Disabled: return "disabled";
  }
  return "unknown";
}

}  // namespace

std::string InputActionLogger::Describe(const engine::InputAction::CallbackContext& context) {
  const engine::InputAction* action = context.action();
  std::string line = fmt::format("{} {}", action ? action->name() : std::string("?"), PhaseWord(context.phase()));
  // Only a value action that was not canceled gets a number: a float of 0.5 adds " 0.50", and a
  // value of neither kind below adds nothing.
  if (!action || action->type() == engine::InputActionType::Button || context.canceled()) return line;
  const engine::InputValue& value = context.value();
  if (value.kind == engine::InputValue::Kind::Vector2) line += " " + value.AsVector2().ToString("F2");
  else if (value.kind == engine::InputValue::Kind::Float) line += fmt::format(" {:.2f}", value.x);
  return line;
}

void InputActionLogger::Watch(engine::InputActionMap* map) {
  // Set even for a null map, so an explicit stop also keeps the waiting coroutine from picking a
  // map later.
  watchAsked_ = true;
  Unwatch();
  if (!map) return;
  using A = engine::InputAction;
  // Each handler captures its own copy, which keeps the cell readable after the logger is
  // destroyed.
  std::shared_ptr<InputActionLogger*> self = self_;
  for (A* action : map->actions()) {
    for (auto phase : {&A::started, &A::performed, &A::canceled}) {
      auto* list = &(action->*phase);
      const int id = list->Add([self](A::CallbackContext& context) {
        if (*self) (*self)->OnCallback(context);
      });
      subscriptions_.push_back({action, list, id});
    }
  }
}

// Each list is a member of its action, so its pointer may be used only while the action is live.
// The records are dropped either way, and a second call finds nothing to do.
void InputActionLogger::Unwatch() {
  for (const Subscription& s : subscriptions_)
    if (engine::InputSystem::IsLive(s.action)) s.list->Remove(s.id);
  subscriptions_.clear();
}

void InputActionLogger::OnCallback(engine::InputAction::CallbackContext& context) {
  // A disabled logger keeps its subscriptions and just stays silent, so enabling it resumes the
  // log.
  if (!isActiveAndEnabled()) return;
  engine::Debug::Log(std::string(kPrefix) + Describe(context));
}

void InputActionLogger::Start() {
  if (!watchAsked_) engine::Forget(WatchPlayerMapAsync(destroyCancellationToken()));
}

engine::Task<> InputActionLogger::WatchPlayerMapAsync(engine::CancellationToken token) {
  InputActionsHolder* holder = nullptr;
  while (!holder) {
    holder = co_await InputActionsHolder::GetInstanceAsync(token);
    // The scene waited in went away: look again in the next one.
    if (!holder) co_await engine::Delay(InputActionsHolder::kPollMilliseconds, token);
  }
  if (watchAsked_) co_return;  // a map was given meanwhile
  engine::PlayerInput* playerInput = holder->PlayerInput();
  engine::InputActionAsset* asset = playerInput ? playerInput->actions() : nullptr;
  engine::InputActionMap* map = asset ? asset->FindActionMap(InputDeviceKind::PlayerMap, false) : nullptr;
  if (!map) {
    engine::Debug::LogError(std::string("InputActionLogger: the input holder has no '") +
                            std::string(InputDeviceKind::PlayerMap) + "' action map; nothing is logged");
    co_return;
  }
  Watch(map);
}

void InputActionLogger::OnDestroy() { Unwatch(); }

InputActionLogger::~InputActionLogger() {
  Unwatch();
  *self_ = nullptr;
}

}  // namespace game
