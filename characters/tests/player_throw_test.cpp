// The player's throw and mine skill through its combat: the aim's release throws the stats' grenade
// from the aim's origin with the aimed velocity and uses one grenade; the mine prompt follows the
// planter's states with the current device's symbol; the planting sound; each mine upgrade's planter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fx/PlayerSounds.h"
#include "characters/ai/MonsterLureZone.h"
#include "characters/combat/PlayerCombat.h"
#include "characters/player/ThrowTrajectory.h"
#include "characters/tests/grenade_fixture.h"
#include "core/GameEvent.h"
#include "core/ServiceLocator.h"
#include "engine/render/LineRenderer.h"
#include "world/doubles/PlayerServiceDouble.h"
#include "world/objects/IWorldInputPromptLabel.h"
#include "world/shop/UpgradeDefinition.h"

namespace game::character_test {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Fakes and a scene for driving PlayerCombat end to end: Bag stands in for the player's inventory,
// RecordingPrompt for the on-screen label, and the fixture builds a player with sounds, an aim and
// a hand to throw from. Each test calls the combat's public methods and reads the results in the
// aim, the grenade pool, the sound log, the prompt and Bag's record of used items. Bag is a single
// static object reached through ServiceLocator, so SetUp has to reset it before each test.
class Bag : public doubles::PlayerServiceDouble {
 public:
  bool HasItem(ItemKind kind, const IHudEntity*) override { return kind == ItemKind::Grenade && grenades > 0; }
  // Logs every request before looking at the count, so `used` shows what the combat asked for even
  // when no grenade is left. The count stops at zero, and the result is empty in every case.
  std::optional<InventorySlotModel> UseItem(ItemKind kind, const IHudEntity*) override {
    used.push_back(kind);
    if (kind == ItemKind::Grenade && grenades > 0) --grenades;
    return std::nullopt;
  }
  static Bag& It() {
    static Bag bag;
    return bag;
  }
  // A plain function pointer can serve as the locator's source because the bag is static and needs
  // no captured state.
  static PlayerService* Get() { return &It(); }
  int grenades = 2;
  std::vector<ItemKind> used;
};

// Writes what it is asked into its own log.
class RecordingPrompt : public engine::MonoBehaviour, public IWorldInputPromptLabel {
 public:
  void SetText(int kind) override { calls.push_back("SetText " + std::to_string(kind)); }
  void SetRawText(const std::string& text) override { calls.push_back("SetRawText " + text); }
  void Show() override { calls.push_back("Show"); }
  std::vector<std::string> calls;
};

class PlayerThrowTest : public GrenadeTest {
 protected:
  // The clips are written before they are loaded, and the sound entries are filled in before
  // BuildSources. The closing frame lets the new components run once before a test touches them.
  void SetUp() override {
    GrenadeTest::SetUp();
    for (const char* clip : {"ShowGrenadeParabole", "PlantingMine"})
      world.WriteAsset(std::string("audio/") + clip + ".clip", R"({"length": 0.4})");
    // Back to two grenades and an empty log; otherwise the uses of an earlier test would show up
    // in this one's `used`.
    Bag::It() = Bag{};
    ServiceLocator<PlayerService>::SetSource(&Bag::Get);
    asset = Asset(2, false);
    player = world.Spawn("Player");
    player->set_layer(engine::LayerMask::NameToLayer("Player"));
    auto* stats = Stats(100.f);
    // The grenade that is thrown comes from the stats' Attack, so the pool that Flying() searches
    // belongs to this same asset.
    stats->Attack = asset;
    Vitals(player, stats);
    player->AddComponent<engine::LineRenderer>();
    auto* sounds = player->AddComponent<PlayerSounds>();
    for (SoundId id : {SoundId::ShowGrenadeParabole, SoundId::PlantingMine}) {
      SoundEntry e;
      e.Id = id;
      e.Clip = dynamic_cast<engine::AudioClip*>(
          engine::AssetDatabase::Load("audio/" + std::string(SoundIdName(id)) + ".clip"));
      sounds->entries().push_back(e);
    }
    sounds->BuildSources();
    hand = world.Spawn("Hand");
    hand->transform()->SetParent(player->transform());
    hand->transform()->set_localPosition({0.f, 1.5f, 0.5f});
    aim = player->AddComponent<ThrowTrajectory>();
    aim->launchSpeed = 8.f;
    aim->origin = hand->transform();
    aim->landingMarker = world.Spawn("Landing");
    combat = player->AddComponent<PlayerCombat>();
    GameObject* label = world.Spawn("Prompt");
    // Starts hidden, so a later activeSelf() of true can only come from the combat showing the
    // prompt.
    label->SetActive(false);
    prompt = label->AddComponent<RecordingPrompt>();
    combat->promptLabel = prompt;
    world.Frames(1);
    // Cleared last, after the first frame, so that Plays() and Stops() count only what the test
    // itself causes.
    engine::SoundLog::Clear();
  }
  void TearDown() override {
    ServiceLocator<PlayerService>::SetSource(nullptr);
    GrenadeTest::TearDown();
  }
  // Finds the thrown grenade as the first active object in the asset's pool, since Throw() hands
  // nothing back. Empty slots are skipped, and null means that nothing is in flight.
  GrenadeExplosive* Flying() const {
    for (int i = 0; i < asset->pool()->size(); ++i)
      if (GrenadeExplosive* g = asset->pool()->ItemAt(i); g && g->gameObject()->activeSelf()) return g;
    return nullptr;
  }

  ProjectileAttackDefinition* asset = nullptr;
  GameObject* player = nullptr;
  GameObject* hand = nullptr;
  ThrowTrajectory* aim = nullptr;
  PlayerCombat* combat = nullptr;
  RecordingPrompt* prompt = nullptr;
};

TEST_F(PlayerThrowTest, TheAimsReleaseThrowsTheStatsGrenadeFromTheOriginWithTheAimedVelocityAndUsesOne) {
  combat->StartAim();
  EXPECT_TRUE(aim->aiming());
  EXPECT_EQ(Plays(SoundId::ShowGrenadeParabole), 1);
  combat->Aim(Vector2(0.2f, 0.6f));
  world.Frames(3);
  // Copied before Throw(), which ends the aim. The grenade must leave with exactly this velocity,
  // so the comparison below has no tolerance.
  const Vector3 aimed = aim->velocity();
  combat->Throw();
  EXPECT_FALSE(aim->aiming());
  GrenadeExplosive* grenade = Flying();
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->velocity(), aimed);
  EXPECT_EQ(grenade->owner(), player);
  EXPECT_EQ(grenade->gameObject()->layer(), combat->GetCharacterLayer());
  EXPECT_EQ(grenade->marker()->activeSelf(), false);
  EXPECT_EQ(Bag::It().used, std::vector<ItemKind>{ItemKind::Grenade});
  // Cancelling throws nothing.
  combat->StartAim();
  // The size stays at 1 from the throw above, so neither starting an aim nor cancelling it uses up
  // a grenade.
  combat->CancelAim();
  EXPECT_EQ(Bag::It().used.size(), 1u);
}

TEST_F(PlayerThrowTest, TheMinePromptFollowsThePlantersStatesAndThePlantingSoundTheHold) {
  combat->StartPlanting();  // no planter yet: nothing
  combat->StopPlanting();   // the sound is stopped all the same
  EXPECT_EQ(Stops(SoundId::PlantingMine), 0);  // nothing was playing
  combat->CreateMinePlanter(10.f);
  ASSERT_NE(combat->minePlanter(), nullptr);
  EXPECT_TRUE(combat->minePlanter()->IsEnabled());

  // A corpse that can be selected: on the Dead layer, 2 units ahead of the player, with a lure
  // zone. The trigger message is then sent by hand, so the test doesn't depend on physics overlap.
  GameObject* corpse = world.Spawn("Corpse");
  corpse->set_layer(engine::LayerMask::NameToLayer("Dead"));
  corpse->transform()->set_position({0.f, 0.f, 2.f});
  auto* trigger = corpse->AddComponent<engine::BoxCollider>();
  corpse->AddComponent<engine::Rigidbody>()->set_isKinematic(true);
  corpse->AddComponent<MonsterLureZone>();
  combat->OnTriggerEnter(trigger);
  // SetText is the only call recorded, yet the label is active on the next line: the prompt is
  // shown by activating its object, not through Show().
  EXPECT_EQ(prompt->calls, std::vector<std::string>{"SetText 0"});  // no input holder: keyboard and mouse
  EXPECT_TRUE(prompt->gameObject()->activeSelf());
  GameObject* sensor = world.Spawn("DoorSensor");
  // Only the exit of the selected corpse's own trigger may drop the selection. This collider
  // belongs to another object, so the prompt stays and the planter keeps its host.
  combat->OnTriggerExit(sensor->AddComponent<engine::BoxCollider>());  // another trigger: still selected
  EXPECT_TRUE(prompt->gameObject()->activeSelf());
  ASSERT_NE(combat->minePlanter()->host(), nullptr);

  combat->StartPlanting();
  EXPECT_EQ(Plays(SoundId::PlantingMine), 1);
  EXPECT_TRUE(prompt->gameObject()->activeSelf());  // the hold leaves the prompt as it was
  // Long enough for the hold to finish. Completion alone hides the prompt, stops the sound once
  // and uses one grenade; StopPlanting() is not called here.
  world.Seconds(2.2f);
  EXPECT_FALSE(prompt->gameObject()->activeSelf());  // planted
  EXPECT_EQ(Stops(SoundId::PlantingMine), 1);
  EXPECT_EQ(Bag::It().used, std::vector<ItemKind>{ItemKind::Grenade});
  // Leaving the corpse after the mine is planted must not bring the prompt back.
  combat->OnTriggerExit(trigger);
  EXPECT_FALSE(prompt->gameObject()->activeSelf());
}

TEST_F(PlayerThrowTest, EachMineUpgradeReplacesThePlanterOverTheStatsGrenade) {
  UpgradeDefinition mine;
  mine.kind = UpgradeKind::MinePlanting;
  mine.value = 8.f;
  // The upgrade's value becomes the lure radius, 8 here and 14 below. Both are read straight after
  // the call, with no frame between, so the planter must be in place when the call returns.
  combat->ApplyUpgradeAsync(mine);
  MinePlanter* first = combat->minePlanter();
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->lureRadius(), 8.f);
  mine.value = 14.f;
  combat->ApplyUpgradeAsync(mine);
  // Asked for again rather than reusing `first`, because the second upgrade puts another planter
  // in its place.
  ASSERT_NE(combat->minePlanter(), nullptr);
  EXPECT_FLOAT_EQ(combat->minePlanter()->lureRadius(), 14.f);
  // The new planter reports to the prompt: a corpse selected shows it.
  GameObject* corpse = world.Spawn("Corpse");
  corpse->set_layer(engine::LayerMask::NameToLayer("Dead"));
  corpse->AddComponent<engine::BoxCollider>();
  corpse->AddComponent<MonsterLureZone>();
  // Selects directly, without a trigger message, so only the new planter's link to the prompt can
  // make it appear.
  ASSERT_TRUE(combat->minePlanter()->TrySelect(corpse));
  EXPECT_TRUE(prompt->gameObject()->activeSelf());
}

}  // namespace
}  // namespace game::character_test
