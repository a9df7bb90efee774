#pragma once
// Contract of the panel manager: panels kept by id, opened by id with an optional payload.
// Header-only, so that code built before the interface library can open panels through
// ServiceLocator<UiPanelService> (installed when the interface library registers).
#include <any>

#include "core/IGameService.h"
#include "ui/IUiPanel.h"

namespace game {

class UiPanelService : public virtual IGameService {
 public:
  // Opens the panel registered under `id` with the payload; an id without a created panel opens
  // nothing and changes nothing (a diagnostic line, no error). Payloads are values (std::string, InGameMessageArgs, ConsentAnswerCallback, ...).
  virtual void Open(int id, std::any payload, const ServiceArgs& args) = 0;
  void Open(int id) { Open(id, std::any(), ServiceArgs{}); }
  void Open(int id, std::any payload) { Open(id, std::move(payload), ServiceArgs{}); }

  // Hides every open panel, empties the open list and forgets the scene-bound panels.
  virtual void CloseAll() = 0;
  // The created panel of the id, or null.
  virtual IUiPanel* TryGetPanel(int id) = 0;
  // The first open panel of the id, or null.
  virtual IUiPanel* GetOpenPanel(int id) = 0;

  // The panel as T; null when there is none or it is not a T.
  template <class T>
  T* GetPanel(int id) {
    return dynamic_cast<T*>(TryGetPanel(id));
  }
  template <class T>
  T* GetOpen(int id) {
    return dynamic_cast<T*>(GetOpenPanel(id));
  }
};

}  // namespace game
