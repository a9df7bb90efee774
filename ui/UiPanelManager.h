#pragma once
// The panel service. Initialize creates every configured panel from the prefab of the platform
// variant; Open shows a panel by id with a payload, under a priority rule: a newly opened panel hides
// the open panels of equal or lower priority (a larger number), a panel that cannot stand against the
// one on top waits hidden in the open list, and when a panel closes the last waiting one comes back
// (the last open screen before any other panel). Each open shows a panel at most once; an id without
// a created panel opens nothing and changes nothing (a diagnostic, no error).
#include <map>
#include <utility>
#include <vector>

#include "core/Singleton.h"
#include "engine/core/Ref.h"
#include "ui/UiPanelService.h"
#include "ui/UiPanelsConfig.h"

namespace game {

class UiPanelManager : public Singleton<UiPanelManager, UiPanelService>, public UiPanelService {
 public:
  // The first argument is the configuration (a PanelMap); anything else counts as no configuration.
  void Initialize(const ServiceArgs& args) override;
  using IGameService::Initialize;

  void Open(int id, std::any payload, const ServiceArgs& args) override;
  using UiPanelService::Open;
  void CloseAll() override;
  IUiPanel* TryGetPanel(int id) override;
  IUiPanel* GetOpenPanel(int id) override;

  // Ids in the open list, in opening order (an id may occur more than once).
  std::vector<int> openIds() const;

  // The handlers each opened panel gets.
  void OnPanelClosed(IUiPanel* panel);
  void OnPanelShown(IUiPanel* panel);
  void OnPanelHidden(IUiPanel* panel);

 private:
  using OpenPair = std::pair<int, engine::Ref<IUiPanel>>;
  // May candidate b stand against the current panel a?
  static bool CanStand(IUiPanel* a, IUiPanel* b);
  // The re-show rule prefers screens (UiScreen) over other panels.
  static bool IsPreferred(const IUiPanel* panel);
  void ReShowAfterClose();
  void OpenOrHide(int id, IUiPanel* panel);
  void Spawn(int id, const PanelPrefabEntry& entry);

  PanelMap config_;
  std::map<int, engine::Ref<IUiPanel>> registry_;
  std::vector<OpenPair> open_;
  // The panel whose Show runs inside Open, and whether it closed itself meanwhile.
  struct Opening {
    IUiPanel* panel;
    bool closed;
  };
  Opening* opening_ = nullptr;
};

}  // namespace game
