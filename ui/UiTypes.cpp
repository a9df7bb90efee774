#include "ui/UiTypes.h"

#include "core/LocalizationAccess.h"
#include "core/ServiceLocator.h"
#include "engine/core/TypeRegistry.h"
#include "persistence/PrefsStore.h"
#include "persistence/UserSettingsStore.h"
#include "ui/ConsentDialog.h"
#include "ui/InGameMessageView.h"
#include "ui/LocalizationManager.h"
#include "ui/TextNoticePanel.h"
#include "ui/UiPanelBootstrap.h"
#include "ui/UiPanelManager.h"
#include "ui/UiPanelsConfig.h"
#include "ui/UiToggleButton.h"

namespace game {

void RegisterUiTypes() {
  static const bool once = [] {
    engine::TypeRegistry::Register<UiPanelsConfig>("UiPanelsConfig");
    engine::TypeRegistry::Register<UiPanelManager>("UiPanelManager");
    engine::TypeRegistry::Register<UiPanelBootstrap>("UiPanelBootstrap");
    engine::TypeRegistry::Register<TextNoticePanel>("TextNoticePanel");
    engine::TypeRegistry::Register<ConsentDialog>("ConsentDialog");
    engine::TypeRegistry::Register<InGameMessageView>("InGameMessageView");
    engine::TypeRegistry::Register<UiToggleButton>("UiToggleButton");
    engine::TypeRegistry::Register<LocalizationManager>("LocalizationManager");
    return true;
  }();
  (void)once;

  // Services of this library that earlier libraries reach (installed at every call).
  LocalizationAccess::SetSource(&LocalizationManager::Instance);
  ServiceLocator<UiPanelService>::SetSource(&UiPanelManager::Instance);
  // Services of the persistence library that core code reaches; they belong with the persistence
  // registration and are installed here until it does so (installing twice is harmless).
  ServiceLocator<SettingsService>::SetSource(&UserSettingsStore::Instance);
  ServiceLocator<ISaveStore>::SetSource(&PrefsStore::Instance);
}

}  // namespace game
