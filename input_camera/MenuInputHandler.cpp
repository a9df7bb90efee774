/*
 * Moves a player-input component between its default map and the menu maps as screens open and
 * close. Bind switches the map, registers the handler in the shared Holders list and builds the
 * action set; Deactivate undoes this, and Dispose does so without switching maps. The Holders list
 * is what lets stacked screens share one component: with two bound, closing the first leaves a
 * count of 1 and the menu map stays, closing the second leaves 0 and the default map returns.
 */
#include "input_camera/MenuInputHandler.h"

#include <algorithm>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/input/InputActionMap.h"
#include "input_camera/IMenuHandlers.h"
#include "input_camera/MenuPanelActions.h"
#include "input_camera/UiInputActions.h"

namespace game {

namespace {
// Handlers holding the menu map (main thread only). Handlers leave it in their destructor.
std::vector<MenuInputHandler*>& Holders() {
  static std::vector<MenuInputHandler*> holders;
  return holders;
}
}  // namespace

MenuInputHandler::~MenuInputHandler() {
  LetGo();
  set_.reset();
}

int MenuInputHandler::HolderCount(const engine::PlayerInput* playerInput) {
  if (!playerInput) return 0;
  int n = 0;
  for (MenuInputHandler* h : Holders())
    if (h->playerInput_.get() == playerInput) ++n;
  return n;
}

void MenuInputHandler::Hold() {
  // The flag keeps a handler in the list at most once, so binding again to the same component does
  // not raise its count.
  if (holding_) return;
  holding_ = true;
  Holders().push_back(this);
}

void MenuInputHandler::LetGo() {
  if (!holding_) return;
  holding_ = false;
  std::erase(Holders(), this);
}

bool MenuInputHandler::IsMenuMapCurrent(const engine::PlayerInput& playerInput) {
  const engine::InputActionMap* current = playerInput.currentActionMap();
  return current && current->name() == kMenuMap;
}

void MenuInputHandler::Bind(engine::PlayerInput* playerInput, engine::Object* target) {
  if (!engine::IsAlive(playerInput)) {
    engine::Debug::LogError("MenuInputHandler.Bind: no player-input component; the screen gets no menu input");
    return;
  }
  // Holders are counted by their current component, so the hold on the old one ends before the
  // reference changes.
  if (playerInput_.get() != playerInput) LetGo();
  playerInput_ = playerInput;
  SwitchToMenuMap();
  Hold();
  CreateSet(playerInput->actions(), target);
}

void MenuInputHandler::Dispose() {
  LetGo();
  if (set_) set_->Dispose();
  set_.reset();
}

void MenuInputHandler::Activate(engine::PlayerInput* playerInput) {
  if (set_) set_->Enable();
  if (playerInput_.get() != playerInput) LetGo();
  playerInput_ = playerInput;
}

void MenuInputHandler::Deactivate() {
  RestoreMap();
  if (set_) set_->Dispose();
  set_.reset();
}

void MenuInputHandler::SwitchToMenuMap() {
  engine::PlayerInput* pi = playerInput_.get();
  // A second screen on the same component stops here, as the first has already switched the map
  // and enabled the second one.
  if (!pi || !pi->inputIsActive() || IsMenuMapCurrent(*pi)) return;
  pi->SwitchCurrentActionMap(kMenuMap);
  engine::InputActionAsset* asset = pi->actions();
  if (engine::InputActionMap* second = asset ? asset->FindActionMap(kSecondMenuMap, false) : nullptr)
    second->Enable();
}

void MenuInputHandler::RestoreMap() {
  // Letting go comes before the count below, which must cover other handlers only; otherwise the
  // map would never be restored.
  LetGo();
  engine::PlayerInput* pi = playerInput_.get();
  if (!pi || !pi->inputIsActive() || !IsMenuMapCurrent(*pi)) return;
  // Another screen over the same component is still open: it keeps the menu maps.
  if (HolderCount(pi) > 0) return;
  pi->SwitchCurrentActionMap(pi->defaultActionMap());
  engine::InputActionAsset* asset = pi->actions();
  engine::InputActionMap* second = asset ? asset->FindActionMap(kSecondMenuMap, false) : nullptr;
  if (second && second->enabled()) second->Disable();
}

void MenuInputHandler::CreateSet(engine::InputActionAsset* asset, engine::Object* target) {
  // The old set's callbacks go before the new set subscribes, so one press is not delivered
  // through both.
  if (set_) set_->Dispose();
  set_.reset();
  if (!engine::IsAlive(asset)) {
    engine::Debug::LogError("MenuInputHandler: the player-input component has no input actions; no menu set is made");
    return;
  }
  // Liveness is tested before the cast, which needs an existing object. A null target still gets a
  // panel set, whose callbacks then find no screen.
  if (engine::IsAlive(target) && dynamic_cast<IMenuCommandHandler*>(target))
    set_ = std::make_unique<UiInputActions>(asset, target);
  else
    set_ = std::make_unique<MenuPanelActions>(asset, target);
  set_->Enable();
}

}  // namespace game
