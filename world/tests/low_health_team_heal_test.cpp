// The low-health team heal: one reserve item of kind 3, shared over the player's team lowest ratio
// first, delaySeconds after the last health change that left the character low.
#include <gtest/gtest.h>

#include <vector>

#include "characters/doubles/PlayerControllerDouble.h"
#include "characters/tests/characters_fixture.h"
#include "characters/vitals/LowHealthAutoHeal.h"
#include "core/ServiceLocator.h"
#include "ui/IHudEntity.h"
#include "world/doubles/PlayerServiceDouble.h"

namespace game::character_test {
namespace {

// A HUD entity whose vitals sit on the same object. With late set, it answers null until its Start
// has run, so a component that asks on waking has to ask again.
class HudVitals : public engine::MonoBehaviour, public IHudEntity {
 public:
  void OnSlotChanged(const InventorySlotChange&) override {}
  std::string NameKey() const override { return "hero"; }
  engine::Vector3 WorldPosition() const override { return {}; }
  bool MatchesTag() const override { return false; }
  void Start() override { started = true; }
  LevelledVitals* Vitals() override { return !late || started ? GetComponent<LevelledVitals>() : nullptr; }
  float BarMaximum() const override { return 100.f; }
  engine::Sprite* Icon() const override { return nullptr; }
  bool late = false;  // its vitals are known from its start on (as the player's are)
  bool started = false;
};

// The team list is handed out as a copy, so later changes to team do not reach a caller that
// already has its answer.
class TeamPlayer : public doubles::PlayerControllerDouble {
 public:
  engine::Task<std::vector<engine::Ref<LevelledVitals>>> GetTeamVitalsAsync() override {
    ++asked;
    co_return team;
  }
  std::vector<engine::Ref<LevelledVitals>> team;
  int asked = 0;
};

class ReserveItems : public doubles::PlayerServiceDouble {
 public:
  std::optional<InventorySlotModel> TakeReserveKept() override {
    // Counted before the reserve is checked, so an attempt on an empty reserve shows up as well.
    ++takes;
    if (reserve.empty()) return std::nullopt;
    // Items leave from the back: of {40, 60} the 60 is used first.
    ItemRecord r = reserve.back();
    reserve.pop_back();
    return InventorySlotModel(r);
  }
  std::vector<ItemRecord> reserve;
  int takes = 0;
  // The locator takes a plain function as its source, which can reach the fixture's items only
  // through a static pointer.
  static inline ReserveItems* instance = nullptr;
  static PlayerService* Get() { return instance; }
};

class LowHealthHealTest : public CharacterTest {
 protected:
  void SetUp() override {
    CharacterTest::SetUp();
    ReserveItems::instance = &items;
    ServiceLocator<PlayerService>::SetSource(&ReserveItems::Get);
    engine::GameObject* go = world.Spawn("Player");
    // The object is assembled while inactive, so the healer finds the vitals, the HUD entity and
    // the player component when it wakes.
    go->SetActive(false);
    hero = Vitals(go, Stats(100.f));
    go->AddComponent<HudVitals>();
    player = go->AddComponent<TeamPlayer>();
    heal = go->AddComponent<LowHealthAutoHeal>();
    go->SetActive(true);
    friendA = Vitals(Stats(200.f), "FriendA");
    friendB = Vitals(Stats(100.f), "FriendB");
    player->team = {hero, friendA, friendB};
  }
  void TearDown() override {
    // The source goes first, so that it is no longer asked once the instance is null.
    ServiceLocator<PlayerService>::SetSource(nullptr);
    ReserveItems::instance = nullptr;
    CharacterTest::TearDown();
  }

  ReserveItems items;
  LevelledVitals* hero = nullptr;
  LevelledVitals* friendA = nullptr;
  LevelledVitals* friendB = nullptr;
  TeamPlayer* player = nullptr;
  LowHealthAutoHeal* heal = nullptr;
};

// The delay counts from the latest low change, and a single item is then spread over the team
// until its points are used up.
TEST_F(LowHealthHealTest, OneReserveItemHealsTheTeamLowestRatioFirstFiveSecondsAfterTheLastChange) {
  items.reserve = {ItemRecord(ItemKind::ReserveKept, 40), ItemRecord(ItemKind::ReserveKept, 60)};
  friendA->TakeDamage(100.f);  // 0.5
  friendB->TakeDamage(10.f);   // 0.9
  hero->TakeDamage(70.f);      // 30 %: low
  EXPECT_TRUE(heal->pending());
  world.Seconds(3.f);
  hero->TakeDamage(5.f);       // 25 %: the delay starts again
  // This is 7.5 s after the first hit but 4.5 s after the second, so a delay that had not
  // restarted would already have taken an item. The next step reaches 5.2 s.
  world.Seconds(4.5f);
  EXPECT_EQ(items.takes, 0);
  world.Seconds(0.7f);
  EXPECT_EQ(items.takes, 1);
  EXPECT_EQ(items.reserve.size(), 1u);  // one item used
  // 60 points: the hero (0.25) up to 0.5 with 25, then hero and friend A (both 0.5) share 35: 17
  // each; the last point goes to friend A, now the lowest (0.585, rounded 0.58).
  EXPECT_FLOAT_EQ(hero->CurrentHealth(), 67.f);
  // Friend A gains 18 and the hero 42, together the 60 points of the item. Friend B at 0.9 stays
  // above the level the other two reach and gets nothing.
  EXPECT_FLOAT_EQ(friendA->CurrentHealth(), 118.f);
  EXPECT_FLOAT_EQ(friendB->CurrentHealth(), 90.f);
  EXPECT_FALSE(heal->pending());  // the heals raised the hero above the threshold
}

// An empty reserve is still asked once, hence one take without any healing. A loss of 60 leaves
// exactly 40 %, which does not count as low, and a dead hero does not start the delay.
TEST_F(LowHealthHealTest, NothingWithoutAReserveItemOrWhenNotLow) {
  struct Case {
    const char* what;
    float damage;
    bool withItem;
    int takes;
  };
  const Case cases[] = {
      {"low without an item", 70.f, false, 1},
      {"at the threshold", 60.f, true, 0},
      {"dead", 100.f, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the damage of the previous case. The dead case stands last, so no case has to begin
    // with a dead hero.
    hero->AddHealth(100.f);
    items.takes = 0;
    items.reserve.clear();
    if (c.withItem) items.reserve.push_back(ItemRecord(ItemKind::ReserveKept, 50));
    hero->TakeDamage(c.damage);
    world.Seconds(5.2f);
    EXPECT_EQ(items.takes, c.takes);
    EXPECT_FLOAT_EQ(hero->CurrentHealth(), 100.f - c.damage);
    EXPECT_FLOAT_EQ(friendA->CurrentHealth(), 200.f);
  }
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

TEST_F(LowHealthHealTest, RecoveringBeforeTheDelayCallsTheHealOff) {
  items.reserve = {ItemRecord(ItemKind::ReserveKept, 50)};
  hero->TakeDamage(80.f);
  world.Seconds(2.f);
  // From 20 the hero climbs to 70, above the threshold, and the pending heal is dropped within the
  // call. The wait afterwards brings the total to 7 s, well past the delay.
  hero->Heal(50.f, false);  // 70 %
  EXPECT_FALSE(heal->pending());
  world.Seconds(5.f);
  EXPECT_EQ(items.takes, 0);
}

TEST_F(LowHealthHealTest, AnEntityThatKnowsItsVitalsOnlyFromItsStartIsAskedAgain) {
  engine::GameObject* go = world.Spawn("Companion");
  go->SetActive(false);
  LevelledVitals* v = Vitals(go, Stats(100.f));
  go->AddComponent<HudVitals>()->late = true;
  auto* late = go->AddComponent<LowHealthAutoHeal>();
  go->SetActive(true);
  // On waking, the entity still answers null. One frame lets its Start run, after which the healer
  // has found the vitals and reacts to damage as usual.
  EXPECT_EQ(late->vitals(), nullptr);
  world.Frames(1);
  EXPECT_EQ(late->vitals(), v);
  v->TakeDamage(80.f);
  EXPECT_TRUE(late->pending());
}

// The error is logged while the component is being added, with no frame needed.
TEST_F(LowHealthHealTest, AnObjectWithoutAHudEntityIsReported) {
  engine::GameObject* go = world.Spawn("Crate");
  go->AddComponent<LowHealthAutoHeal>();
  EXPECT_TRUE(world.log().Contains(engine::LogType::Error, "IHudEntity"));
}

}  // namespace
}  // namespace game::character_test
