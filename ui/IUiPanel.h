#pragma once
// What the panel manager needs of a panel, and the per-panel options it hands over.
#include <any>
#include <functional>

#include "core/IGameService.h"
#include "engine/core/Archive.h"

namespace engine {
class CanvasGroup;
class GameObject;
}

namespace game {

// Per-panel options of the panel configuration.
struct PanelOptions {
  bool showOnStart = false;  // opened right after it is created (the panel may veto)
  bool keepOpen = false;     // refuses Hide, never blocks other panels
  bool sceneBound = false;   // belongs to the current scene: not kept across scene loads
  int priority = 0;          // "0 - the highest priority, 1,2,3,4,... - lower priority"

  void Serialize(engine::Archive& a) {
    a("showOnStart", showOnStart);
    a("keepOpen", keepOpen);
    a("sceneBound", sceneBound);
    a("priority", priority);
  }
};

// Which interface cue pair a panel plays when it opens and closes.
enum class PanelSoundKind : int { FirstPair = 0, SecondPair = 1, None = 2 };

class IUiPanel {
 public:
  using Handler = std::function<void(IUiPanel*)>;

  virtual ~IUiPanel() = default;

  // Plain properties: setting one replaces the previous handler.
  virtual const Handler& Closed() const = 0;
  virtual void set_Closed(Handler handler) = 0;
  virtual const Handler& Shown() const = 0;
  virtual void set_Shown(Handler handler) = 0;
  virtual const Handler& Hidden() const = 0;
  virtual void set_Hidden(Handler handler) = 0;
  virtual void SetOptions(const PanelOptions& options) = 0;
  // Once, right after the manager created the panel.
  virtual void OnSpawned() = 0;
  virtual void Show() = 0;
  // Hands the payload to the panel, then shows it.
  virtual void Show(const std::any& payload, const ServiceArgs& args) = 0;
  // Hands the payload to the panel without showing it (a panel that waits behind another).
  virtual void SetPayload(const std::any& payload, const ServiceArgs& args) = 0;
  // True when the panel is hidden afterwards.
  virtual bool Hide() = 0;
  virtual engine::GameObject* PanelObject() const = 0;
  virtual bool SceneBound() const = 0;
  virtual bool OpensAtStart() = 0;
  virtual int Priority() const = 0;
  virtual bool KeepOpen() const = 0;
  virtual bool IsDestroyed() const = 0;
  // Active and enabled in the hierarchy.
  virtual bool IsVisible() const = 0;
  virtual void DisableInteraction() = 0;
  virtual void EnableInteraction() = 0;
  // Takes input (the panel's canvas group switch; true without a group).
  virtual bool Interactable() const = 0;
  // The group cached at Awake; null before Awake.
  virtual engine::CanvasGroup* canvasGroup() const = 0;
};

}  // namespace game
