// Bars bound to an entity's health, the HUD card, and the world label's screen point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "characters/tests/characters_fixture.h"
#include "core/CharacterContracts.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "characters/PlayerInstance.h"
#include "core/MainThreadDispatcher.h"
#include "engine/animation/AnimationClip.h"
#include "engine/render/Camera.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "ui/HudBars.h"
#include "ui/UiTypes.h"
#include "world/items/NoOwner.h"

namespace game {
namespace {

// Binds HUD cards assembled in code to simple entities with working vitals, then checks sliders,
// names, icons, badges and labels as health, entity or team changes. Card() builds a card and
// leaves its parts in the fixture's members, and Entity() builds something to bind. Damage goes to
// an entity's vitals and reaches the slider through the binding, with a frame run before the
// slider is read. An entity without vitals reports a bar maximum of 0.
class TestEntity : public engine::MonoBehaviour, public IHudEntity {
 public:
  engine::Ref<LevelledVitals> vitals;
  engine::Sprite* icon = nullptr;
  std::string key = "entity_name";
  void OnSlotChanged(const InventorySlotChange&) override {}
  std::string NameKey() const override { return key; }
  engine::Vector3 WorldPosition() const override { return {}; }
  bool MatchesTag() const override { return false; }
  LevelledVitals* Vitals() override { return vitals.get(); }
  float BarMaximum() const override { return vitals ? vitals->MaxHealth() : 0.f; }
  engine::Sprite* Icon() const override { return icon; }
};

// The part pointers refer to the card made last. A test with several cards must copy the slider
// after each Card() call, before the next one overwrites it.
class HudBarsTest : public character_test::CharacterTest {
 protected:
  void SetUp() override {
    // Card() and the icon test write asset files, so the temporary asset location is set up before
    // anything else.
    world.UseTempAssets();
    CharacterTest::SetUp();
    RegisterUiTypes();
    MainThreadDispatcher::EnsureCreated();
  }
  // The entity starts at full health, so a newly bound bar reads 1.
  TestEntity* Entity(float maxHealth) {
    auto* e = world.Add<TestEntity>("Entity");
    e->vitals = Vitals(e->gameObject(), Stats(maxHealth));
    return e;
  }
  EntityInfoCard* Card() {
    engine::GameObject* go = world.Spawn("Card");
    // Kept inactive while the parts are attached, so that start-up callbacks, which wait for
    // activation, find a complete card.
    go->SetActive(false);
    auto* card = go->AddComponent<EntityInfoCard>();
    engine::GameObject* barObject = world.Spawn("Bar");
    slider = barObject->AddComponent<engine::Slider>();
    auto* bar = barObject->AddComponent<ValueBarFill>();
    name = world.Add<engine::TextMeshProUGUI>("Name");
    card->set_parts(name, bar);
    icon = world.Add<engine::Image>("Icon");
    auto* relay = world.Add<ActiveStateRelay>("Markers");
    relay->set_objects(world.Spawn("A"), world.Spawn("B"));
    badge = world.Add<NumberBadge>("Badge");
    badgeText = badge->gameObject()->AddComponent<engine::TextMeshProUGUI>();
    badge->set_parts(badgeText, nullptr);
    animation = go->AddComponent<engine::Animation>();
    // Each clip is registered under the name the card plays, which lets a test tell the shown
    // state from the hidden one through IsPlaying(). They last one second, so checks must follow
    // within that time.
    for (const char* clip : {EntityInfoCard::kIconShownClip, EntityInfoCard::kIconHiddenClip}) {
      const std::string path = std::string("anim/") + clip + ".asset";
      world.WriteAsset(path, R"({"type": "AnimationClip", "fields": {"length": 1.0, "loop": false}})");
      animation->AddClip(dynamic_cast<engine::AnimationClip*>(engine::AssetDatabase::Load(path)), clip);
    }
    card->set_card(icon, relay, badge, animation);
    // Everything is set by now. Activating the card earlier would start it without its icon, badge
    // or animation.
    go->SetActive(true);
    world.Frames(1);
    return card;
  }
  engine::Slider* slider = nullptr;
  engine::TMP_Text* name = nullptr;
  engine::Image* icon = nullptr;
  NumberBadge* badge = nullptr;
  engine::TMP_Text* badgeText = nullptr;
  engine::Animation* animation = nullptr;
};

// A new maximum does not move the slider by itself; it counts from the next health value on.
TEST_F(HudBarsTest, TheBarFollowsHealthAndANewMaximumShowsWithTheNextHealth) {
  EntityInfoCard* card = Card();
  TestEntity* e = Entity(200);
  card->Bind(e);
  world.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 1.f) << "starts full";
  // 200 - 50 leaves 150, and 150 / 200 is 0.75.
  e->vitals->TakeDamage(50);
  world.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  card->OnMaxHealthChanged(300);
  world.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f) << "no health change: the slider stays";
  // The same 150 is now measured against 300, which gives 0.5.
  card->OnHealthChanged(150);
  world.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  // With a maximum of 0 the ratio 10 / 0 has no usable value, so the bar must treat this case as
  // empty.
  card->OnMaxHealthChanged(0);
  card->OnHealthChanged(10);
  world.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 0.f) << "a maximum of 0 is an empty bar";

  // A rebind detaches from the earlier entity.
  TestEntity* other = Entity(100);
  card->Bind(other);
  world.Frames(1);
  // The card now shows the other entity at full health. If it still listened to this one, the
  // slider would leave 1.
  e->vitals->TakeDamage(100);
  world.Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 1.f);
  // Destroying the card has to end its subscription too, or the damage below would reach an object
  // that no longer exists.
  engine::Object::DestroyImmediate(card->gameObject());
  other->vitals->TakeDamage(10);  // nothing calls the destroyed card
  world.Frames(1);
}

// The name and icon can come from a different entity than the bar: announcing the placeholder
// changes the first two and leaves the health binding alone.
TEST_F(HudBarsTest, ThePlaceholderLeavesTheBarButGivesTheCardItsNameAndNoIcon) {
  EntityInfoCard* card = Card();
  TestEntity* e = Entity(100);
  world.WriteAsset("icons/hero.asset", R"({"type": "Sprite", "fields": {}})");
  e->icon = dynamic_cast<engine::Sprite*>(engine::AssetDatabase::Load("icons/hero.asset"));
  card->Bind(e);
  world.Frames(2);
  EXPECT_TRUE(icon->enabled());
  EXPECT_TRUE(animation->IsPlaying(EntityInfoCard::kIconShownClip));
  e->vitals->TakeDamage(40);
  world.Frames(1);
  // The first value says whether the entity is present. When it is false the card must ignore the
  // announcement.
  card->OnEntityAnnounced({false, &NoOwner::Instance()});
  EXPECT_EQ(card->nameKey(), "entity_name") << "an absent announcement changes nothing";
  // Now the placeholder counts as present. The slider still shows the bound entity, at 60 of 100.
  card->OnEntityAnnounced({true, &NoOwner::Instance()});
  world.Frames(2);
  EXPECT_FLOAT_EQ(slider->value(), 0.6f) << "the bar keeps its entity";
  EXPECT_EQ(card->nameKey(), NoOwner::kNameKey);
  EXPECT_FALSE(icon->enabled());
  EXPECT_TRUE(animation->IsPlaying(EntityInfoCard::kIconHiddenClip));
}

TEST_F(HudBarsTest, TheCountBadgeAndMarkers) {
  EntityInfoCard* card = Card();
  struct Case {
    int n;
    bool shown;
    const char* text;
  };
  // A count above 0 shows the badge with its number. 0 and -1 only hide it and leave the old text,
  // so "3" remains until 12 replaces it.
  for (const Case& c : {Case{3, true, "3"}, Case{0, false, "3"}, Case{-1, false, "3"}, Case{12, true, "12"}}) {
    card->SetCount(c.n);
    EXPECT_EQ(badge->IsShown(), c.shown) << c.n;
    EXPECT_EQ(badgeText->text(), c.text) << c.n;
  }
  card->SetMarkerA(true);
  // The last count, 12, left the badge visible, so its hiding here is the work of Clear().
  card->Clear();
  EXPECT_FALSE(badge->IsShown());
}

TEST_F(HudBarsTest, TheWorldLabelSitsOnTheScreenPointAboveItsAnchor) {
  engine::GameObject* cameraObject = world.Spawn("Main Camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  cameraObject->transform()->set_position({0, 2, -10});
  engine::GameObject* anchor = world.Spawn("Monster");
  anchor->transform()->set_position({1, 0, 0});
  engine::GameObject* labelObject = world.Spawn("Label");
  // Passing false keeps the label's local position, so it sits exactly on the anchor at (1, 0, 0).
  labelObject->transform()->SetParent(anchor->transform(), false);
  auto* label = labelObject->AddComponent<WorldAnchoredLabel>();
  auto* screenElement = world.Spawn("Screen")->transform();
  label->set_moved(screenElement);
  world.Frames(1);
  EXPECT_EQ(screenElement->position(), engine::Vector3(0, 0, 0)) << "no game manager: nothing moves";
  // Gives the label a camera to project with; until now the element had to stay at the origin.
  world.Add<GameManager>("Manager")->set_mainCamera(cameraObject);
  world.Frames(1);
  // The label aims 3.5 units above its anchor, so (1, 0, 0) becomes (1, 3.5, 0) before the
  // projection.
  const engine::Vector3 expected = camera->WorldToScreenPoint({1, 3.5f, 0});
  EXPECT_NEAR(screenElement->position().x, expected.x, 1e-3f);
  EXPECT_NEAR(screenElement->position().y, expected.y, 1e-3f);
  // Confirms that the height offset matters: projecting the anchor's own position must give a
  // different y.
  EXPECT_NE(screenElement->position().y, camera->WorldToScreenPoint({1, 0, 0}).y);
}

// The test can switch inTeam at will. Changing it notifies nobody, so the team event has to be
// raised separately.
class TeamMember : public TestEntity, public INpcFriend {
 public:
  bool IsDefeated() const override { return false; }
  bool IsInTeam() const override { return inTeam; }
  bool inTeam = false;
};

// Player bars take the player's entity and friend cards are filled in order by members whose
// inTeam is true. A card without a member keeps a maximum of 0.
TEST_F(HudBarsTest, TheBinderBindsThePlayersBarsAtStartAndTheCardsToTheTeamWhenItChanges) {
  world.LoadScene(R"({"objects": [{"id": 1, "name": "Spawned"},
      {"id": 2, "name": "GameManager", "components": [{"id": 3, "type": "GameManager", "fields": {
        "spawnRoot": {"ref": 1}}}]}]})");
  TestEntity* player = Entity(100.f);
  PlayerInstance::Set(player);
  auto member = [this](const char* n, bool inTeam) {
    auto* m = world.Add<TeamMember>(n);
    m->vitals = Vitals(m->gameObject(), Stats(40.f));
    m->inTeam = inTeam;
    // Friends are placed under the spawn root, which the scene above connects to the GameManager
    // by object id.
    m->transform()->SetParent(GameManager::Instance()->spawnRoot()->transform());
    return m;
  };
  TeamMember* first = member("First", true);
  TeamMember* second = member("Second", false);
  EntityInfoCard* playerCard = Card();
  engine::Slider* playerSlider = slider;
  EntityInfoCard* card1 = Card();
  engine::Slider* slider1 = slider;
  EntityInfoCard* card2 = Card();
  engine::Slider* slider2 = slider;
  auto* binder = world.Spawn("Hud")->AddComponent<HudTeamBinder>();
  // The lists are filled before the next frame, so the binder has them when it first binds.
  binder->playerBars = {playerCard};
  binder->friendCards = {card1, card2};
  world.Frames(2);
  EXPECT_FLOAT_EQ(playerCard->bar()->maximum(), 100.f);
  EXPECT_FLOAT_EQ(card1->bar()->maximum(), 40.f);
  EXPECT_FLOAT_EQ(card2->bar()->maximum(), 0.f) << "no second member yet";

  // The player drops to 70 of 100, which is 0.7, and the first friend to 30 of 40, which is 0.75.
  // Different ratios show that each bar follows its own entity.
  player->vitals->TakeDamage(30.f);
  first->vitals->TakeDamage(10.f);
  world.Frames(1);
  EXPECT_FLOAT_EQ(playerSlider->value(), 0.7f);
  EXPECT_FLOAT_EQ(slider1->value(), 0.75f);
  EXPECT_TRUE(world.log().Contains("hud: health bar 70 / 100"));

  second->inTeam = true;
  // This event makes the binder look at the team again; 2 is the new size.
  GameEvents::TeamSizeChanged.Raise(2);
  world.Frames(1);
  EXPECT_FLOAT_EQ(card2->bar()->maximum(), 40.f);
  EXPECT_FLOAT_EQ(slider2->value(), 1.f);
  EXPECT_TRUE(world.log().Contains("hud: friend card 2 shows Second"));
  // The first friend must stay on its card when the second one joins.
  EXPECT_EQ(card1->boundEntity(), first);
  // The player is held in shared static state, so it is removed here to keep this entity from
  // staying registered after the test.
  PlayerInstance::Clear(player);
}

}  // namespace
}  // namespace game
