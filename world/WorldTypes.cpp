/*
 * Hands this module's types to the engine's TypeRegistry, one Register call per type, each pairing
 * a C++ class with a text name. The include list makes the classes visible here, and since there
 * are more rows than world headers, some headers supply several classes. The code keeps no state
 * of its own: a call to RegisterWorldTypes runs the list from top to bottom.
 */
#include "world/WorldTypes.h"

#include "engine/core/TypeRegistry.h"
#include "world/items/CollectiblePickup.h"
#include "world/items/DiscoveryCollectible.h"
#include "world/items/DiscoveryItem.h"
#include "world/items/DiscoveryItemData.h"
#include "world/items/DiscoveryItemDisplay.h"
#include "world/items/ItemCollectionId.h"
#include "world/items/ItemPickup.h"
#include "world/items/InventoryComponent.h"
#include "world/items/PrefabGridSpawner.h"
#include "world/objects/DoorController.h"
#include "world/objects/DoorProximitySensor.h"
#include "world/objects/ExplodingDoor.h"
#include "world/objects/Electricity.h"
#include "world/objects/FireDoorController.h"
#include "world/objects/Fires.h"
#include "world/objects/QuestDoorController.h"
#include "world/objects/FaceCameraBillboard.h"
#include "world/objects/Flicker.h"
#include "world/objects/LevelMovers.h"
#include "world/objects/RandomRecipientPicker.h"
#include "world/objects/BreakableWall.h"
#include "world/objects/CollapsingPillar.h"
#include "world/objects/ShovelDigSpot.h"
#include "world/shop/UpgradeDetailsPanel.h"
#include "world/shop/UpgradeLevelLabel.h"
#include "world/shop/UpgradeMenu.h"
#include "world/shop/UpgradeOfferEntry.h"
#include "world/triggers/DeathEventReporter.h"
#include "world/triggers/ItemCollectedTrigger.h"
#include "world/triggers/LevelExitTrigger.h"
#include "world/triggers/NarrationEventTrigger.h"
#include "world/triggers/QuestCounterSignal.h"
#include "world/triggers/TutorialTrigger.h"

namespace game {

// A new type needs its header included above and a row here. The name is a separate string that
// the compiler does not compare with the class, so a renamed class still builds with its old name
// in the row; both have to be changed together.
void RegisterWorldTypes() {
  using engine::TypeRegistry;
  TypeRegistry::Register<CollectiblePickup>("CollectiblePickup");
  TypeRegistry::Register<DiscoveryCollectible>("DiscoveryCollectible");
  // DiscoveryItem has a static Reflect that lists methods under text names, among them
  // HideWhenHidden, which the item starts through Invoke with that same text. DiscoveryCollectible
  // has no Reflect, yet its row looks just the same.
  TypeRegistry::Register<DiscoveryItem>("DiscoveryItem");
  TypeRegistry::Register<DiscoveryItemData>("DiscoveryItemData");
  TypeRegistry::Register<DiscoveryItemDisplay>("DiscoveryItemDisplay");
  TypeRegistry::Register<ItemCollectionId>("ItemCollectionId");
  TypeRegistry::Register<ItemPickup>("ItemPickup");
  // No included header is named after this type, so its declaration arrives through another header
  // of the list. The same is true of DialogEndRemover, the two movers and the fire types further
  // down.
  TypeRegistry::Register<ItemPickupSettings>("ItemPickupSettings");
  TypeRegistry::Register<InventoryComponent>("InventoryComponent");
  TypeRegistry::Register<PrefabGridSpawner>("PrefabGridSpawner");
  TypeRegistry::Register<RandomRecipientPicker>("RandomRecipientPicker");
  TypeRegistry::Register<DoorController>("DoorController");
  TypeRegistry::Register<FireDoorController>("FireDoorController");
  TypeRegistry::Register<QuestDoorController>("QuestDoorController");
  TypeRegistry::Register<DoorProximitySensor>("DoorProximitySensor");
  TypeRegistry::Register<ExplodingDoor>("ExplodingDoor");
  TypeRegistry::Register<LevelExitTrigger>("LevelExitTrigger");
  TypeRegistry::Register<DeathEventReporter>("DeathEventReporter");
  TypeRegistry::Register<NarrationEventTrigger>("NarrationEventTrigger");
  TypeRegistry::Register<ItemCollectedTrigger>("ItemCollectedTrigger");
  TypeRegistry::Register<QuestCounterSignal>("QuestCounterSignal");
  TypeRegistry::Register<TutorialTrigger>("TutorialTrigger");
  TypeRegistry::Register<DialogEndRemover>("DialogEndRemover");
  TypeRegistry::Register<UpgradeOfferEntry>("UpgradeOfferEntry");
  TypeRegistry::Register<UpgradeMenu>("UpgradeMenu");
  TypeRegistry::Register<UpgradeDetailsPanel>("UpgradeDetailsPanel");
  TypeRegistry::Register<UpgradeLevelLabel>("UpgradeLevelLabel");
  TypeRegistry::Register<AutoScrollMover>("AutoScrollMover");
  TypeRegistry::Register<LinearMover>("LinearMover");
  TypeRegistry::Register<FlickeringLight>("FlickeringLight");
  TypeRegistry::Register<FlickeringRenderer>("FlickeringRenderer");
  TypeRegistry::Register<FaceCameraBillboard>("FaceCameraBillboard");
  TypeRegistry::Register<FireSettings>("FireSettings");
  TypeRegistry::Register<FireStats>("FireStats");
  TypeRegistry::Register<FireHazard>("FireHazard");
  TypeRegistry::Register<DoorFire>("DoorFire");
  TypeRegistry::Register<ShovelDigSpot>("ShovelDigSpot");
  TypeRegistry::Register<BreakableWall>("BreakableWall");
  TypeRegistry::Register<CollapsingPillar>("CollapsingPillar");
  // These last five rows match no header name either. An include whose file name appears in no row
  // may therefore still be the one that declares a registered class.
  TypeRegistry::Register<FragmentImpactSound>("FragmentImpactSound");
  TypeRegistry::Register<ElectricHazard>("ElectricHazard");
  TypeRegistry::Register<FuseBox>("FuseBox");
  TypeRegistry::Register<LightsOutSequence>("LightsOutSequence");
  TypeRegistry::Register<ActivationToggleSet>("ActivationToggleSet");
}

}  // namespace game
