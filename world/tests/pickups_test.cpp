// Pickups: discoverable items (reveal, narration, collection by kind, refusal), the small collider
// that only the player reaches, plain collectibles (touch, notice, drops) and the pickup that opens
// the inventory.
#include <gtest/gtest.h>

#include <string>

#include "characters/PlayerController.h"
#include "audio_fx/AudioTypes.h"
#include "core/AddressablePrefabSpawner.h"
#include "core/CoreTypes.h"
#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/TextMeshPro.h"
#include "ui/NoticeBase.h"
#include "world/WorldTypes.h"
#include "world/items/CollectiblePickup.h"
#include "world/items/DiscoveryCollectible.h"
#include "world/items/DiscoveryItem.h"
#include "world/items/ItemPickup.h"
#include "world/tests/level_object_fakes.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;
using testing::LevelServices;

// Counts log entries that contain the text; an entry holding it twice still counts once.
int CountLog(engine::test::TestWorld& world, const std::string& text) {
  int n = 0;
  for (const auto& e : world.log().entries()) n += e.message.find(text) != std::string::npos;
  return n;
}

// A discoverable-item prefab at the origin: the discovery trigger (radius 3) on the root, the model
// with its data and collection id, the effect with its reveal child, and the small pickup collider
// (radius 0.5, pickup layer) tied to the root by a parent constraint.
std::string DiscoveryScene(int kind, const std::string& modelTag) {
  // Objects refer to each other by id: the display points to the model (10) and the effect (20),
  // the constraint to the root (1). The kind and the tag are spliced in without escaping, so a tag
  // must contain no quotes or backslashes. No object sets a position, which lets the tests work
  // with plain distances along z.
  return R"({"objects": [
    {"id": 1, "name": "Discovery", "components": [
      {"id": 2, "type": "DiscoveryItemDisplay", "fields": {"model": {"ref": 10}, "effect": {"ref": 20}}},
      {"id": 3, "type": "SphereCollider", "fields": {"isTrigger": true, "radius": 3}},
      {"id": 4, "type": "DiscoveryItem", "fields": {"animatorController": {"asset": "anim/Discovery.asset"}}}]},
    {"id": 10, "name": "Model", "tag": ")" + modelTag + R"(", "parent": 1, "components": [
      {"id": 11, "type": "DiscoveryItemData", "fields": {"kind": )" + std::to_string(kind) + R"(, "count": 1}},
      {"id": 12, "type": "ItemCollectionId", "fields": {"id": 7}}]},
    {"id": 20, "name": "Fx", "parent": 1, "components": [{"id": 21, "type": "ParticleSystem"}]},
    {"id": 22, "name": "Reveal", "parent": 20, "components": [{"id": 23, "type": "ParticleSystem"}]},
    {"id": 30, "name": "Pickup", "layer": "Pickup", "parent": 1, "components": [
      {"id": 31, "type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.5}},
      {"id": 32, "type": "ParentConstraint", "fields": {"sources": [{"sourceTransform": {"ref": 1}, "weight": 1}]}},
      {"id": 33, "type": "ItemPickup"}]}
  ]})";
}

// Runs pickups with real layers and collision rules against recorded services. Bodies wait far
// from the origin, where the pickups stand, and a test moves them in and out to cause trigger
// contacts.
class PickupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because bodies and scenes look up their layers by name, and the collision rules
    // apply to those layers.
    ASSERT_TRUE(world.UseProjectLayers());
    // The project's collision rules, read before the private assets folder (and its reset) replaces it.
    const std::optional<std::string> rules = engine::AssetDatabase::ReadText("physics.json");
    // Stops here if the rules could not be read, since the text is dereferenced further down.
    ASSERT_TRUE(rules);
    RegisterCoreTypes();
    RegisterWorldTypes();
    world.UseTempAssets();
    // The private assets folder starts without the rules, so the saved text is written back before
    // it is loaded.
    world.WriteAsset("physics.json", *rules);
    ASSERT_TRUE(engine::Physics::LoadLayerCollisions());
    // The controller declares the one parameter that the tests read back through GetFloat.
    world.WriteAsset("anim/Discovery.asset",
                     R"({"type": "AnimatorController", "fields": {"parameters": [{"name": "Reveal", "type": "Float"}]}})");
  }

  // A body with a small sphere on its layer, far away from everything.
  GameObject* Body(const std::string& name, const std::string& tag, const std::string& layer) {
    GameObject* go = world.Spawn(name);
    go->set_tag(tag);
    go->set_layer(engine::LayerMask::NameToLayer(layer));
    // At z = 20 a new body touches no trigger, so the first contact happens when the test moves
    // it.
    go->transform()->set_position({0, 0, 20});
    auto* rb = go->AddComponent<engine::Rigidbody>();
    // With gravity off, the body stays exactly where it is put while frames run.
    rb->set_useGravity(false);
    go->AddComponent<engine::SphereCollider>()->set_radius(0.4f);
    return go;
  }
  GameObject* Player() { return Body("Player", "Player", "Player"); }
  // The jump does not pass through the space between, so a trigger reacts to the end position
  // alone. The frames afterwards let contacts be reported and destroyed objects disappear before
  // the test looks.
  void MoveTo(GameObject* go, Vector3 p) {
    go->transform()->set_position(p);
    world.Frames(3);
  }
  // The frame after loading lets the components start and link up before the test uses the item.
  DiscoveryItem* LoadItem(int kind, const std::string& tag = "Key") {
    world.LoadScene(DiscoveryScene(kind, tag));
    world.Frames(1);
    return engine::GameObject::Find("Discovery")->GetComponent<DiscoveryItem>();
  }

  engine::test::TestWorld world;
  // Declared after the world and so destroyed before it: the fakes are uninstalled first, and
  // objects that go with the world no longer reach them through the locators.
  LevelServices services;
};

// Each approach plays the reveal, but the narration line belongs to the first one alone. Walking
// away hides the model after a delay, and coming back shows it again.
TEST_F(PickupTest, TwoApproachesGiveOneNarrationLineAndTwoReveals) {
  DiscoveryItem* item = LoadItem(5);
  GameObject* player = Player();
  GameObject* model = GameObject::Find("Discovery/Model");
  ASSERT_TRUE(item && model);
  ASSERT_TRUE(item->itemAnimator() && item->revealEffect());

  // The body's sphere has a radius of 0.4, so at 2.5 it overlaps the discovery trigger (3 + 0.4 =
  // 3.4) but not the pickup (0.5 + 0.4 = 0.9).
  MoveTo(player, {0, 0, 2.5f});  // inside the discovery trigger, outside the pickup
  EXPECT_TRUE(item->playerInside);
  EXPECT_FALSE(item->undiscovered);
  EXPECT_TRUE(item->revealEffect()->isPlaying());
  EXPECT_EQ(item->itemAnimator()->GetFloat("Reveal"), DiscoveryItem::kRevealed);

  MoveTo(player, {0, 0, 10});
  EXPECT_FALSE(item->playerInside);
  // Emission stops at once; particles already in the air may live on, so the check does not ask
  // whether the effect is still playing.
  EXPECT_FALSE(item->revealEffect()->isEmitting());
  EXPECT_EQ(item->itemAnimator()->GetFloat("Reveal"), DiscoveryItem::kHidden);
  // The model stays active for hideSeconds after the player has left, so the wait goes slightly
  // past that.
  world.Seconds(item->hideSeconds + 0.1f);
  EXPECT_FALSE(model->activeSelf());

  MoveTo(player, {0, 0, 2.5f});
  EXPECT_TRUE(model->activeSelf());
  EXPECT_TRUE(item->revealEffect()->isPlaying());
  // Two reveals are logged as "Discovery revealed", while the line is spoken a single time.
  EXPECT_EQ(services.log.Count("line 0"), 1);
  EXPECT_EQ(CountLog(world, "Discovery revealed"), 2);
  EXPECT_FALSE(services.log.Has("add Key 1"));
}

// Going straight to the origin enters both triggers in one move, so the discovery line and the
// collection are logged in the same step. The scene is loaded anew for each kind.
TEST_F(PickupTest, CollectionByKindGivesTheKindsHintAndMessage) {
  struct Case {
    int kind;
    int line;
    const char* hint;
    const char* message;
  };
  const Case cases[] = {{1, 1, "hint 10", "message 8"}, {2, 2, "hint 3", "message 9"}, {3, 33, nullptr, nullptr},
                        {4, 33, nullptr, nullptr},      {5, 0, "hint 2", nullptr},     {6, 3, "hint 0", "message 4"},
                        {7, 4, "hint 9", "message 6"},  {8, 6, "hint 1", "message 5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind));
    // The services live through the whole loop, so entries from the previous kind would otherwise
    // satisfy this one's checks.
    services.log.calls.clear();
    LoadItem(c.kind);
    GameObject* player = Player();
    MoveTo(player, {0, 0, 0});
    EXPECT_TRUE(services.log.Has("line " + std::to_string(c.line)));
    EXPECT_TRUE(services.log.Has("collected " + std::to_string(c.kind)));
    EXPECT_EQ(GameObject::Find("Discovery"), nullptr) << "the whole prefab goes";
    // Counting by prefix catches a surplus or wrong hint or message, which looking for the
    // expected entry alone would miss.
    int hints = 0, messages = 0;
    for (const auto& call : services.log.calls) {
      hints += call.rfind("hint", 0) == 0;
      messages += call.rfind("message", 0) == 0;
    }
    EXPECT_EQ(hints, c.hint ? 1 : 0);
    EXPECT_EQ(messages, c.message ? 1 : 0);
    if (c.hint) {
      EXPECT_TRUE(services.log.Has(c.hint));
    }
    if (c.message) {
      EXPECT_TRUE(services.log.Has(c.message));
    }
    // Removes the old player, with a frame for the destruction to take effect, so that the next
    // case works with a single one.
    engine::Object::Destroy(player);
    world.Frames(1);
  }
}

// A refusal leaves the item uncollected and free of side effects: the attempt is logged, but
// neither the collected notice nor the hint follows.
TEST_F(PickupTest, ARefusedItemStaysReportsNothingAndCanBeTakenLater) {
  DiscoveryItem* item = LoadItem(5);
  GameObject* player = Player();
  services.items.accept = false;
  MoveTo(player, {0, 0, 0});
  EXPECT_TRUE(services.log.Has("add Key 1"));
  EXPECT_FALSE(services.log.Has("collected 5"));
  EXPECT_FALSE(services.log.Has("hint 2"));
  // The item is read on the next line, so the test must stop here if it has been destroyed.
  ASSERT_TRUE(engine::IsAlive(item));
  EXPECT_FALSE(item->collected());

  services.items.accept = true;
  // Collecting is tried on entering the trigger, so the player has to step out and come back for a
  // second attempt.
  MoveTo(player, {0, 0, 10});
  MoveTo(player, {0, 0, 0});
  EXPECT_EQ(services.log.Count("collected 5"), 1);
  EXPECT_TRUE(services.log.Has("hint 2"));
  EXPECT_EQ(GameObject::Find("Discovery"), nullptr);
}

// Each of the other bodies has its own layer and tag, and is moved back out before the next one
// comes.
TEST_F(PickupTest, OnlyThePlayerReachesTheSmallCollider) {
  LoadItem(5);
  const struct {
    const char* name;
    const char* tag;
    const char* layer;
  } others[] = {{"Monster", "Monster", "Enemy"}, {"Friend", "Friend", "Friend"}, {"Bullet", "Untagged", "Projectile"}};
  for (const auto& o : others) {
    SCOPED_TRACE(o.name);
    GameObject* body = Body(o.name, o.tag, o.layer);
    MoveTo(body, {0, 0, 0});
    MoveTo(body, {0, 0, 20});
  }
  EXPECT_FALSE(services.log.Has("add Key 1"));
  ASSERT_NE(GameObject::Find("Discovery"), nullptr);

  // The same place and the same scene work for the player, which shows that the others failed
  // because of what they are and not because the pickup was broken.
  MoveTo(Player(), {0, 0, 0});
  EXPECT_TRUE(services.log.Has("collected 5"));
}

TEST_F(PickupTest, APickupWithoutAConstraintSourceStaysUnlinked) {
  // The constraint has no sources, so the pickup has no root to link to. It logs an error and
  // stays usable to the extent that Collect may be called without effect.
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Loose", "components": [
      {"id": 2, "type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.5}},
      {"id": 3, "type": "ParentConstraint"}, {"id": 4, "type": "ItemPickup"}]}]})");
  world.Frames(1);
  ItemPickup* pickup = GameObject::Find("Loose")->GetComponent<ItemPickup>();
  EXPECT_FALSE(pickup->linked());
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "stays unlinked"));
  pickup->Collect();  // nothing to collect, nothing breaks
}

class CollectibleTest : public PickupTest {
 protected:
  // Builds a pickup at the origin together with its notice. The notice object starts inactive, so
  // a test can see when the pickup shows it, and label keeps the text component for reading.
  CollectiblePickup* Make(ItemKind kind, int count, bool noticeMode = false) {
    GameObject* go = world.Spawn("Collectible");
    go->transform()->set_position({0, 0, 0});
    go->set_layer(engine::LayerMask::NameToLayer("Pickup"));
    auto* c = go->AddComponent<engine::SphereCollider>();
    c->set_isTrigger(true);
    c->set_radius(0.5f);
    GameObject* noticeGo = world.Spawn("Notice");
    noticeGo->SetActive(false);
    label = noticeGo->AddComponent<engine::TextMeshProUGUI>();
    go->SetActive(false);  // fields first, then the wake
    auto* p = go->AddComponent<CollectiblePickup>();
    p->kind = kind;
    p->count = count;
    p->noticeMode = noticeMode;
    p->noticeObject = noticeGo;
    p->noticeText = label;
    go->SetActive(true);
    return p;
  }
  engine::TextMeshProUGUI* label = nullptr;
};

TEST_F(CollectibleTest, TheTouchingPlayerTakesItAndItGoes) {
  Make(ItemKind::Grenade, 2);
  // The monster stays on the pickup while the player arrives, so its presence must neither take
  // the item nor block the player.
  MoveTo(Body("Monster", "Monster", "Enemy"), {0, 0, 0});
  EXPECT_FALSE(services.log.Has("add Grenade 2"));
  MoveTo(Player(), {0, 0, 0});
  EXPECT_TRUE(services.log.Has("add Grenade 2"));
  EXPECT_EQ(GameObject::Find("Collectible"), nullptr);
}

// Between taking and destruction the object still exists for the rest of the frame. The second
// call in that gap returns false and does not reach the inventory, so the items are not granted
// twice.
TEST_F(CollectibleTest, ATakenPickupIsNotOfferedAgainBeforeItGoes) {
  CollectiblePickup* p = Make(ItemKind::Grenade, 2);
  EXPECT_TRUE(p->Collect());
  EXPECT_FALSE(p->Collect());  // the object goes at the end of the frame
  EXPECT_EQ(services.log.Count("add Grenade 2"), 1);
}

// The inventory was asked, as the log shows, and its refusal leaves the pickup alive.
TEST_F(CollectibleTest, ARefusedPickupStaysSilently) {
  services.items.accept = false;
  CollectiblePickup* p = Make(ItemKind::Grenade, 2);
  MoveTo(Player(), {0, 0, 0});
  EXPECT_TRUE(services.log.Has("add Grenade 2"));
  EXPECT_TRUE(engine::IsAlive(p));
}

// In notice mode a touch does nothing; the item is taken through the notice, and the inventory's
// status decides whether the pickup goes and what is said.
TEST_F(CollectibleTest, NoticeModeIgnoresTouchesAndReportsTheOutcome) {
  struct Case {
    InventoryAddStatus status;
    ItemKind dropped;
    const char* message;  // null: nothing is said
    bool taken;
  };
  // A refusal is silent, while a failure sends message 49; in both cases the pickup stays. An
  // accepted item that pushes out another sends message 50 with the dropped kind's name key, here
  // "item_Shovel".
  const Case cases[] = {{InventoryAddStatus::Refused, ItemKind::None, nullptr, false},
                        {InventoryAddStatus::Failed, ItemKind::None, "message 49", false},
                        {InventoryAddStatus::Accepted, ItemKind::None, nullptr, true},
                        {InventoryAddStatus::Accepted, ItemKind::Shovel, "message 50 item_Shovel", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    services.log.calls.clear();
    services.items.withResult = c.status;
    services.items.withResultDropped = c.dropped;
    CollectiblePickup* p = Make(ItemKind::Hammer, 1, true);
    // The reference shows after the frame whether the pickup was destroyed, when the plain pointer
    // may no longer be used.
    engine::Ref<CollectiblePickup> held(p);
    GameObject* player = Player();
    MoveTo(player, {0, 0, 0});
    EXPECT_FALSE(services.log.Has("add Hammer 1")) << "touches are ignored";

    p->ShowNotice(1);
    EXPECT_TRUE(p->notice()->noticeObject()->activeSelf());
    EXPECT_EQ(label->text(), "notice_take") << "the offer's key, untranslated without a localization service";
    engine::Task<bool> task = p->CollectThroughNotice();
    world.Frames(1);
    // Result may be read only from a finished task, so the test stops here if one frame was not
    // enough.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), c.taken);
    EXPECT_TRUE(services.log.Has("offer Hammer 1"));
    if (c.message) EXPECT_TRUE(services.log.Has(c.message));
    else EXPECT_FALSE(services.log.HasPrefix("message"));
    // Destruction takes effect at the end of a frame, so a taken pickup is still there until this
    // one has run.
    world.Frames(1);
    EXPECT_EQ(static_cast<bool>(held), !c.taken);
    // A pickup that was not taken is removed by hand, so that the next case starts with a single
    // one at the origin.
    if (held) engine::Object::Destroy(held->gameObject());
    engine::Object::Destroy(player);
    world.Frames(1);
  }
}

// Mode 1 shows the offer, whereas mode 2 collects directly. The second call comes before the
// object has gone, and the count of one offer shows that it is not processed again.
TEST_F(CollectibleTest, CollectingThroughTheNoticesModeTwoRemovesThePickupOnce) {
  CollectiblePickup* p = Make(ItemKind::Hammer, 1, true);
  engine::Ref<CollectiblePickup> held(p);
  p->ShowNotice(2);
  p->ShowNotice(2);  // the same frame: the pickup is already taken
  world.Frames(2);
  EXPECT_EQ(services.log.Count("offer Hammer 1"), 1);
  EXPECT_FALSE(held);
}

// A dropped pickup appears where the player stands and would be picked up again at once. Being
// armed blocks touches until the player has left the trigger; the next entry then takes it.
TEST_F(CollectibleTest, AnAmountFromADropArmsThePickupUntilCollectingIsEnabled) {
  CollectiblePickup* p = Make(ItemKind::Grenade, 2);
  // An amount of 0 leaves the count at 2 but still arms the pickup and turns collecting off.
  p->SetAmount(0);
  EXPECT_EQ(p->count, 2) << "0 keeps the count";
  EXPECT_TRUE(p->armed());
  EXPECT_FALSE(p->canCollect);
  GameObject* player = Player();
  MoveTo(player, {0, 0, 0});
  EXPECT_FALSE(services.log.Has("add Grenade 2"));
  // A value above 0 replaces the count, so the later touch adds 3 and not 2.
  p->SetSpawnId(3);  // what the drop spawner hands over, where the player stands
  EXPECT_EQ(p->count, 3);
  MoveTo(player, {0, 0, 10});  // leaving enables collecting
  EXPECT_TRUE(p->canCollect);
  MoveTo(player, {0, 0, 0});
  EXPECT_TRUE(services.log.Has("add Grenade 3"));
}

// A pickup that was not armed by a drop keeps canCollect as it was set, so switching it off by
// hand is not undone.
TEST_F(CollectibleTest, EnableCollectingDoesNothingUnlessArmed) {
  CollectiblePickup* p = Make(ItemKind::Grenade, 2);
  p->canCollect = false;
  p->EnableCollecting();
  EXPECT_FALSE(p->canCollect);
}

TEST_F(PickupTest, TheInventoryPickupRaisesCapacityShowsTheVisualAndReportsTen) {
  GameObject* playerGo = Player();
  GameObject* visual = world.Spawn("InventoryVisual");
  // Starts hidden, so that finding it active at the end proves that the pickup showed it.
  visual->SetActive(false);
  auto* controller = playerGo->AddComponent<PlayerController>();
  controller->inventoryVisual = visual;
  services.items.available = false;

  GameObject* go = world.Spawn("Backpack");
  go->set_layer(engine::LayerMask::NameToLayer("Pickup"));
  auto* c = go->AddComponent<engine::SphereCollider>();
  c->set_isTrigger(true);
  go->AddComponent<DiscoveryCollectible>()->reserveCapacity = 4;
  world.Frames(1);
  // One touch has four effects: the capacity is raised to the configured 4, id 10 is reported, the
  // player's visual appears and the pickup is removed.
  MoveTo(playerGo, {0, 0, 0});
  EXPECT_TRUE(services.log.Has("capacity 4"));
  EXPECT_TRUE(services.log.Has("collected 10"));
  EXPECT_TRUE(visual->activeSelf());
  EXPECT_EQ(GameObject::Find("Backpack"), nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The drops of the inventory spawn the project's pickup prefabs by key; each is a collectible of
// its kind that the drop arms with its amount.
TEST(PickupPrefabs, EveryDroppedKindIsACollectibleArmedWithTheDropsAmount) {
  // Stands apart from the fixture because it needs the project's own assets, which the fixture
  // replaces with a temporary folder. The types are registered before the first prefab is loaded,
  // as loading looks up components by type name.
  engine::test::TestWorld world;
  ASSERT_TRUE(world.UseProjectLayers());
  RegisterCoreTypes();
  RegisterAudioTypes();
  RegisterWorldTypes();
  testing::LevelServices services;
  AddressablePrefabSpawner spawner;
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    engine::GameObject* spawned = nullptr;
    // The 2 passed as the spawn id arrives in the pickup as its amount, which the count check
    // below confirms.
    spawner.Spawn(engine::AssetReference("pickups/Item" + std::to_string(k)), {0, 0, 0}, 2,
                  [&](engine::GameObject* go) { spawned = go; });
    // The object is handed over through the callback, which may come frames after the call, so
    // spawned can still be null until these have run.
    world.Frames(2);
    ASSERT_NE(spawned, nullptr);
    engine::Ref<engine::GameObject> heldObject(spawned);
    auto* pickup = spawned->GetComponent<CollectiblePickup>();
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(static_cast<int>(pickup->kind), k);
    EXPECT_EQ(pickup->count, 2);
    EXPECT_TRUE(pickup->armed());
    EXPECT_FALSE(pickup->canCollect);
    EXPECT_EQ(spawned->layer(), engine::LayerMask::NameToLayer("Pickup"));
    // Collecting succeeds although canCollect is false: the flag holds back touches, not a direct
    // call.
    EXPECT_TRUE(pickup->Collect());
    world.Frames(1);
    EXPECT_FALSE(heldObject) << "released through Addressables";
  }
  // Checked once at the end, so an error logged while any of the nine prefabs was loaded,
  // collected or released fails the test and prints its message.
  for (const auto& e : world.log().entries()) EXPECT_NE(e.type, engine::LogType::Error) << e.message;
}

}  // namespace
}  // namespace game
