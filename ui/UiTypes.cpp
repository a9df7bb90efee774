/*
 * Connects the interface library to the rest of the program. RegisterUiTypes ties type names to
 * classes so that data can name them, then publishes the localization and panel services through
 * the access points that other libraries use. RegisterUiStartupHooks separately arranges for the
 * default panel configuration to be applied once a scene has loaded. The types have to be
 * registered before an asset or scene that names them is read.
 */
#include "ui/UiTypes.h"

#include "core/GameServices.h"
#include "core/LocalizationAccess.h"
#include "engine/core/Debug.h"
#include "core/ServiceLocator.h"
#include "engine/core/RuntimeInitialize.h"
#include "engine/core/TypeRegistry.h"
#include "persistence/PrefsStore.h"
#include "persistence/UserSettingsStore.h"
#include "ui/AnimatedUiPanel.h"
#include "ui/IdSwitchedPanelSet.h"
#include "ui/ItemContainerView.h"
#include "ui/ItemSlotView.h"
#include "ui/AnimatedUiPanelTwin.h"
#include "ui/AnimatedUiWidget.h"
#include "ui/ConsentDialog.h"
#include "ui/CountdownTimerView.h"
#include "ui/InGameMessageView.h"
#include "ui/TutorialPopupScreen.h"
#include "ui/LanguageFlagTable.h"
#include "ui/LanguageSelectorView.h"
#include "ui/LocalizedButtonText.h"
#include "ui/LocalizedText.h"
#include "ui/LocalizedTmpLabel.h"
#include "ui/LocalizedUiLabel.h"
#include "ui/LocalizationManager.h"
#include "ui/TextNoticePanel.h"
#include "ui/UiPanelBootstrap.h"
#include "ui/HudBars.h"
#include "ui/InfiniteScrollView.h"
#include "ui/InventoryUi.h"
#include "ui/InfoOverlayMenu.h"
#include "ui/LeaderboardScreen.h"
#include "ui/ProgressStatsView.h"
#include "ui/SmallMenuParts.h"
#include "ui/SmallScreens.h"
#include "ui/TimedNoticeLabel.h"
#include "ui/UiEffects.h"
#include "ui/UiPanelManager.h"
#include "ui/UiPanelsConfig.h"
#include "ui/UiToggleButton.h"
#include "ui/ModalPopups.h"
#include "ui/PanelWidgets.h"
#include "ui/VideoCutsceneScreen.h"
#include "ui/GameOverScreen.h"
#include "ui/PauseOptionsScreen.h"
#include "ui/PauseTabsScreen.h"
#include "ui/LevelSelectMenu.h"
#include "ui/LevelSelectTile.h"
#include "ui/LoadingScreen.h"
#include "ui/MainMenuScreen.h"
#include "ui/SubMenuScreen.h"
#include "ui/LevelCompleteScreen.h"
#include "ui/WorldValueBar.h"

namespace game {

// May be called repeatedly: the type names are registered on the first call, while the service
// sources at the end are set again each time, which restores them if something replaced them in
// between.
void RegisterUiTypes() {
  // The initializer of a function-local static runs once, even when several threads arrive
  // together, so no separate flag or lock is needed for the list.
  static const bool once = [] {
    // The string is the name that data uses, as in an asset with "type": "UiPanelsConfig".
    // Renaming the class is harmless as long as the string stays, but changing the string breaks
    // the existing assets that carry it. A new component needs a line in this list and its header
    // above.
    engine::TypeRegistry::Register<UiPanelsConfig>("UiPanelsConfig");
    engine::TypeRegistry::Register<WorldValueBar>("WorldValueBar");
    engine::TypeRegistry::Register<InfiniteScrollView>("InfiniteScrollView");
    engine::TypeRegistry::Register<LoopScrollCell>("LoopScrollCell");
    engine::TypeRegistry::Register<LeaderboardScreen>("LeaderboardScreen");
    engine::TypeRegistry::Register<LeaderboardEntryView>("LeaderboardEntryView");
    engine::TypeRegistry::Register<ProgressStatsView>("ProgressStatsView");
    engine::TypeRegistry::Register<LeaderboardRankPanel>("LeaderboardRankPanel");
    engine::TypeRegistry::Register<TimedNoticeLabel>("TimedNoticeLabel");
    engine::TypeRegistry::Register<ShakeNoticeLabel>("ShakeNoticeLabel");
    engine::TypeRegistry::Register<UrlButton>("UrlButton");
    engine::TypeRegistry::Register<EventAnimatorTrigger>("EventAnimatorTrigger");
    // This type and the one before it have separate names, so data that names one does not get the
    // other; the same goes for the other pairs of similar names in this list.
    engine::TypeRegistry::Register<EventAnimatorTriggerB>("EventAnimatorTriggerB");
    engine::TypeRegistry::Register<RangeSettings>("RangeSettings");
    engine::TypeRegistry::Register<RandomRangeSource>("RandomRangeSource");
    engine::TypeRegistry::Register<RandomRangeSourceB>("RandomRangeSourceB");
    engine::TypeRegistry::Register<ObjectValueAsset>("ObjectValueAsset");
    engine::TypeRegistry::Register<IndexedFieldPick>("IndexedFieldPick");
    engine::TypeRegistry::Register<InfoOverlayMenu>("InfoOverlayMenu");
    engine::TypeRegistry::Register<ExternalLinkMenu>("ExternalLinkMenu");
    engine::TypeRegistry::Register<SelectableHighlight>("SelectableHighlight");
    engine::TypeRegistry::Register<TwoButtonScreen>("TwoButtonScreen");
    engine::TypeRegistry::Register<AnimatedChoicePanel>("AnimatedChoicePanel");
    engine::TypeRegistry::Register<SpriteSlot>("SpriteSlot");
    engine::TypeRegistry::Register<ItemSlotView>("ItemSlotView");
    engine::TypeRegistry::Register<ItemContainerView>("ItemContainerView");
    engine::TypeRegistry::Register<IdSwitchedPanelSet>("IdSwitchedPanelSet");
    engine::TypeRegistry::Register<CanvasGroupSequenceFader>("CanvasGroupSequenceFader");
    engine::TypeRegistry::Register<LowHealthOverlayOpener>("LowHealthOverlayOpener");
    engine::TypeRegistry::Register<DelayedUiActivator>("DelayedUiActivator");
    engine::TypeRegistry::Register<AddressableSpriteView>("AddressableSpriteView");
    engine::TypeRegistry::Register<AddressableSpriteButton>("AddressableSpriteButton");
    engine::TypeRegistry::Register<ProgressRatioView>("ProgressRatioView");
    engine::TypeRegistry::Register<ActiveStateRelay>("ActiveStateRelay");
    engine::TypeRegistry::Register<NumberBadge>("NumberBadge");
    engine::TypeRegistry::Register<CounterTextDisplay>("CounterTextDisplay");
    engine::TypeRegistry::Register<ValueBarFill>("ValueBarFill");
    engine::TypeRegistry::Register<ItemSlotIcon>("ItemSlotIcon");
    engine::TypeRegistry::Register<InventorySlotList>("InventorySlotList");
    engine::TypeRegistry::Register<InventorySlotWidget>("InventorySlotWidget");
    engine::TypeRegistry::Register<InventoryPanel>("InventoryPanel");
    engine::TypeRegistry::Register<EntityBarBase>("EntityBarBase");
    engine::TypeRegistry::Register<EntityInfoCard>("EntityInfoCard");
    engine::TypeRegistry::Register<HudTeamBinder>("HudTeamBinder");
    engine::TypeRegistry::Register<WorldAnchoredLabel>("WorldAnchoredLabel");
    // Registering the name is separate from publishing the service: callers outside this library
    // reach the manager through the sources set at the end of this function.
    engine::TypeRegistry::Register<UiPanelManager>("UiPanelManager");
    // Scene data that names this component can also fill its "config" field, which Start passes to
    // Apply.
    engine::TypeRegistry::Register<UiPanelBootstrap>("UiPanelBootstrap");
    // Nothing here ties a panel class to a panel id. The configuration maps an id to a prefab, and
    // the manager takes whatever IUiPanel component the clone carries, so another panel can be put
    // under an id by changing data alone.
    engine::TypeRegistry::Register<TextNoticePanel>("TextNoticePanel");
    engine::TypeRegistry::Register<ConsentDialog>("ConsentDialog");
    engine::TypeRegistry::Register<CountdownTimerView>("CountdownTimerView");
    engine::TypeRegistry::Register<InGameMessageView>("InGameMessageView");
    engine::TypeRegistry::Register<TutorialPopupScreen>("TutorialPopupScreen");
    // The IToggleTarget it drives has no entry, being an interface: the button searches the
    // components of its own object for one at awake. A class that implements it is what needs a
    // registered name.
    engine::TypeRegistry::Register<UiToggleButton>("UiToggleButton");
    engine::TypeRegistry::Register<ConfirmPopupScreen>("ConfirmPopupScreen");
    engine::TypeRegistry::Register<PausingPopupScreen>("PausingPopupScreen");
    engine::TypeRegistry::Register<AnswerPopupScreen>("AnswerPopupScreen");
    engine::TypeRegistry::Register<PanelActivator>("PanelActivator");
    engine::TypeRegistry::Register<SafeAreaFitter>("SafeAreaFitter");
    engine::TypeRegistry::Register<CollapsiblePanel>("CollapsiblePanel");
    engine::TypeRegistry::Register<LocalizationManager>("LocalizationManager");
    engine::TypeRegistry::Register<AnimatedUiPanel>("AnimatedUiPanel");
    engine::TypeRegistry::Register<LocalizedText>("LocalizedText");
    engine::TypeRegistry::Register<LocalizedButtonText>("LocalizedButtonText");
    engine::TypeRegistry::Register<LocalizedUiLabel>("LocalizedUiLabel");
    engine::TypeRegistry::Register<LocalizedTmpLabel>("LocalizedTmpLabel");
    engine::TypeRegistry::Register<LanguageFlagTable>("LanguageFlagTable");
    engine::TypeRegistry::Register<LanguageSelectorView>("LanguageSelectorView");
    engine::TypeRegistry::Register<AnimatedUiPanelTwin>("AnimatedUiPanelTwin");
    engine::TypeRegistry::Register<AnimatedUiWidget>("AnimatedUiWidget");
    engine::TypeRegistry::Register<VideoCutsceneScreen>("VideoCutsceneScreen");
    engine::TypeRegistry::Register<GameOverScreen>("GameOverScreen");
    engine::TypeRegistry::Register<LevelCompleteScreen>("LevelCompleteScreen");
    engine::TypeRegistry::Register<PauseOptionsScreen>("PauseOptionsScreen");
    engine::TypeRegistry::Register<PauseTabsScreen>("PauseTabsScreen");
    engine::TypeRegistry::Register<TabButton>("TabButton");
    engine::TypeRegistry::Register<CloseButtonScreen>("CloseButtonScreen");
    engine::TypeRegistry::Register<MainMenuScreen>("MainMenuScreen");
    engine::TypeRegistry::Register<SubMenuScreen>("SubMenuScreen");
    engine::TypeRegistry::Register<OpenPanelButton>("OpenPanelButton");
    engine::TypeRegistry::Register<ReturnToMenuButton>("ReturnToMenuButton");
    engine::TypeRegistry::Register<ServiceModeButton>("ServiceModeButton");
    engine::TypeRegistry::Register<LevelSelectTile>("LevelSelectTile");
    engine::TypeRegistry::Register<ChildStateSwitch>("ChildStateSwitch");
    engine::TypeRegistry::Register<LevelSelectMenu>("LevelSelectMenu");
    engine::TypeRegistry::Register<LoadingScreen>("LoadingScreen");
    engine::TypeRegistry::Register<PanelSwitchButton>("PanelSwitchButton");
    // The value carries no information; the lambda returns it only so that there is something to
    // initialize the static with.
    return true;
  }();
  (void)once;

  // Services of this library that earlier libraries reach (installed at every call).
  LocalizationAccess::SetSource(&LocalizationManager::Instance);
  // The address of Instance is passed, not its result, so the source is not tied to one manager
  // object and a manager created after this call can still be found.
  ServiceLocator<UiPanelService>::SetSource(&UiPanelManager::Instance);
  // The cast gives the lambda the common service type as its return type. A null instance stays
  // null through it, so whoever asks for the service must expect that there may be none.
  GameServices::Install(GameServiceId::Localization,
                        [] { return static_cast<IGameService*>(LocalizationManager::Instance()); });
  // Lets code that knows only GameServices open a panel by id. The manager is looked up at each
  // call, and the payload is moved on to avoid copying its contents again. Without a manager the
  // request is dropped with an error; with one, an id that has no configuration or no created
  // panel leaves just a log line from Open.
  GameServices::SetPanelOpener([](int id, std::any payload) {
    if (UiPanelService* panels = UiPanelManager::Instance()) panels->Open(id, std::move(payload), ServiceArgs{});
    else engine::Debug::LogError("UI panels: no panel manager for panel " + std::to_string(id));
  });
}

// Kept apart from the type registration, so a program can register the types without having the
// default panels started. There is no once-guard here: each call hands the hook over again.
void RegisterUiStartupHooks() {
  // The hook and a scene's own bootstrap may both run, in either order. If they use the same asset
  // and manager, the second Apply returns without a restart; if the assets differ, the later one
  // supplies the manager's configuration. The hook needs a live manager when it runs, otherwise
  // Apply logs an error and starts nothing.
  engine::RuntimeInitialize::Register(engine::RuntimeInitializeLoadType::AfterSceneLoad,
                                      "UiPanelBootstrap.InstallDefault", &UiPanelBootstrap::InstallDefault);
}

}  // namespace game
