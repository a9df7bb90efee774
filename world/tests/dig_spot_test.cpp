// Rubble dig spots over a small scene: the heap cleared top down, interruptions by the player's state
// (progress kept), pieces already gone, a second touch, and the player left without the spot's handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio_fx/AudioTypes.h"
#include "audio_fx/RubbleShovelSounds.h"
#include "characters/PlayerController.h"
#include "core/CoreTypes.h"
#include "core/GameEvents.h"
#include "core/MainThreadDispatcher.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/testing/TestWorld.h"
#include "world/WorldTypes.h"
#include "world/objects/ShovelDigSpot.h"
#include "world/tests/level_object_fakes.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

const std::string kDigClip(SoundIdName(SoundId::RemoveRubbelWithAShovel));

class DigSpotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.UseProjectLayers());
    RegisterCoreTypes();
    RegisterAudioTypes();
    RegisterWorldTypes();
    // Both events go into the same log as the service calls, so a test can check their order in
    // one list.
    interacted_ = GameplayEventHub::ObjectInteracted.Add([this](int id) { services.log.Add("interacted " + std::to_string(id)); });
    navigation_ = GameEvents::NavigationChanged.Add([this] { services.log.Add("navigation"); });
    // Runs whatever an earlier test left in the queue, so it cannot turn up in the middle of this
    // one.
    MainThreadDispatcher::Drain();
    MakePlayer();
    services.items.held = {ItemKind::Shovel};
  }
  // The handlers capture this fixture while the events are static, so they must be removed before
  // the fixture is gone.
  void TearDown() override {
    GameplayEventHub::ObjectInteracted.Remove(interacted_);
    GameEvents::NavigationChanged.Remove(navigation_);
  }

  void MakePlayer() {
    playerGo = world.Spawn("Player");
    playerGo->set_tag("Player");
    playerGo->set_layer(engine::LayerMask::NameToLayer("Player"));
    playerGo->transform()->set_position({0, 0, 0});
    body = playerGo->AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, the player stays at the origin, and contacts are delivered by
    // hand through Touch.
    body->set_isKinematic(true);
    body->set_useGravity(false);
    collider = playerGo->AddComponent<engine::SphereCollider>();
    player = playerGo->AddComponent<PlayerController>();
    world.Frames(1);
  }

  // A heap at z = 3 whose pieces stand at the given heights, named "piece <index>" in child order.
  ShovelDigSpot* MakeHeap(const std::vector<float>& heights) {
    GameObject* go = world.Spawn("Rubble");
    // Kept inactive until the pieces and the sound entry are in place, so the dig spot wakes with
    // its whole heap below it.
    go->SetActive(false);
    go->transform()->set_position({0, 0, 3});
    go->AddComponent<engine::BoxCollider>()->set_size({3, 3, 1});
    for (size_t i = 0; i < heights.size(); ++i) {
      GameObject* piece = world.Spawn("piece " + std::to_string(i));
      // With false the piece keeps its local values instead of its world position, so the heights
      // count from the heap.
      piece->transform()->SetParent(go->transform(), false);
      piece->transform()->set_localPosition({0, heights[i], 0});
    }
    auto* sounds = go->AddComponent<RubbleShovelSounds>();
    SoundEntry e;
    e.Id = SoundId::RemoveRubbelWithAShovel;
    e.Clip = engine::AudioClip::Create(kDigClip, 4410, 1, 44100);  // 0.1 s: each dig sounds anew
    sounds->entries().push_back(e);
    // Tests destroy the heap through this field. A second MakeHeap overwrites it, so a test with
    // two heaps must save the first.
    spotGo = go;
    auto* spot = go->AddComponent<ShovelDigSpot>();
    go->SetActive(true);
    world.Frames(1);
    // Starts the count of dig sounds at zero for each new heap.
    engine::SoundLog::Clear();
    return spot;
  }

  // Calls the handler directly with the player's collider and body. The clock restarts on every
  // call, even when the spot ignores the touch, so times in Dug count from the latest one.
  void Touch(ShovelDigSpot* spot) {
    engine::Collision c;
    c.collider_ = collider;
    c.rigidbody_ = body;
    spot->OnCollisionEnter(c);
    touchedAt = engine::Time::time();
  }

  // Steps frame by frame; each piece's name when it goes inactive (or goes with the cleared heap),
  // with the seconds since the last touch.
  struct Dug {
    std::string name;
    float at;
  };
  // Compares each piece with its state at the start of the call, so pieces already inactive are
  // never listed. References are used because the cleared heap takes its pieces along. A null
  // reference then counts as gone.
  std::vector<Dug> Watch(const std::vector<engine::Ref<GameObject>>& pieces, float seconds) {
    std::vector<Dug> dug;
    std::vector<bool> was(pieces.size());
    std::vector<std::string> names(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
      was[i] = pieces[i].get() && pieces[i].get()->activeSelf();
      // Names are read up front, since a destroyed piece can no longer be asked for its own.
      if (pieces[i].get()) names[i] = pieces[i].get()->name();
    }
    const float start = engine::Time::time();
    // The small allowance keeps rounding in the summed frame times from adding one more frame.
    while (engine::Time::time() - start < seconds - 1e-4f) {
      world.Frames(1);
      for (size_t i = 0; i < pieces.size(); ++i) {
        const GameObject* p = pieces[i].get();
        if (was[i] && (!p || !p->activeSelf())) {
          // Marks the piece as reported, so it is listed once however long the watch goes on.
          was[i] = false;
          dug.push_back({names[i], engine::Time::time() - touchedAt});
        }
      }
    }
    return dug;
  }
  // Must be taken before digging starts. The result follows child order, so index i is "piece i".
  std::vector<engine::Ref<GameObject>> Pieces(ShovelDigSpot* spot) {
    std::vector<engine::Ref<GameObject>> v;
    for (int i = 0; i < spot->transform()->childCount(); ++i) v.push_back(spot->transform()->GetChild(i)->gameObject());
    return v;
  }
  static std::vector<std::string> Names(const std::vector<Dug>& dug) {
    std::vector<std::string> v;
    for (const Dug& d : dug) v.push_back(d.name);
    return v;
  }
  // Compares for equality, so a player with only its rotation frozen does not count as frozen.
  bool Frozen() const { return static_cast<int>(body->constraints()) == PlayerController::kFrozenAll; }
  static int DigSounds() { return engine::SoundLog::Count(engine::SoundEvent::Play, {}, kDigClip); }

  engine::test::TestWorld world;
  testing::LevelServices services;
  GameObject* playerGo = nullptr;
  GameObject* spotGo = nullptr;
  engine::Rigidbody* body = nullptr;
  engine::SphereCollider* collider = nullptr;
  PlayerController* player = nullptr;
  HubToken interacted_ = 0, navigation_ = 0;
  float touchedAt = 0.0f;
};

const float kFrame = 0.04f;  // a step lands within a frame or two of its time

// The tallest piece goes first. Heights 0.5, 2.0, 1.0, 0.1, 1.5 give the indices 1, 4, 2, 0, 3,
// and pieces of equal height go in child order.
TEST_F(DigSpotTest, TheHeapGoesTopDownOnePieceEveryStepThenTheShovelIsUsedAndReported) {
  struct Case {
    std::string name;
    std::vector<float> heights;
    std::vector<int> goneBefore;  // pieces deactivated by something else before the touch
    std::vector<std::string> order;
  };
  const std::vector<Case> cases = {
      {"five at different heights", {0.5f, 2.0f, 1.0f, 0.1f, 1.5f}, {}, {"piece 1", "piece 4", "piece 2", "piece 0", "piece 3"}},
      {"equal heights keep child order", {1.0f, 2.0f, 1.0f}, {}, {"piece 1", "piece 0", "piece 2"}},
      {"a piece already gone is skipped", {3.0f, 2.0f, 1.0f}, {1}, {"piece 0", "piece 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Player, log and inventory are shared by the rows, and the previous row used up the shovel,
    // so both are set anew.
    services.log.calls.clear();
    services.items.held = {ItemKind::Shovel};
    ShovelDigSpot* spot = MakeHeap(c.heights);
    std::vector<engine::Ref<GameObject>> pieces = Pieces(spot);
    for (int i : c.goneBefore) pieces[i].get()->SetActive(false);
    // This reference turns null once the spot is destroyed, which shows when the heap is removed.
    engine::Ref<ShovelDigSpot> alive(spot);
    Touch(spot);
    EXPECT_EQ(player->State(), PlayerController::kDigging);
    EXPECT_TRUE(Frozen());
    // Stops half a step before the last piece. Five pieces are watched for 0.2 * 5 - 0.1 = 0.9 s,
    // when four are gone and the fifth is due at 1.0 s. The second watch then covers that one.
    std::vector<Dug> dug = Watch(pieces, 0.2f * static_cast<float>(c.order.size()) - 0.1f);
    EXPECT_TRUE(alive.get()) << "the heap stays until its last piece is gone";
    EXPECT_FALSE(services.log.Has("interacted 4"));
    std::vector<Dug> rest = Watch(pieces, 0.2f);
    dug.insert(dug.end(), rest.begin(), rest.end());
    ASSERT_EQ(Names(dug), c.order);
    // Piece i is due at 0.2 * (i + 1) seconds. The comparison at the end is 1 for the last piece
    // only, which widens its tolerance from 0.04 to 0.14 s.
    for (size_t i = 0; i < dug.size(); ++i) EXPECT_NEAR(dug[i].at, 0.2f * static_cast<float>(i + 1), kFrame + 0.1f * (i + 1 == dug.size()));
    EXPECT_EQ(DigSounds(), static_cast<int>(c.order.size())) << "one sound per piece dug, none for a piece already gone";
    world.Frames(1);
    EXPECT_FALSE(alive.get()) << "the cleared heap is removed";
    // The whole list is compared, so this also shows that the navigation event has not been raised
    // yet: it waits in the dispatcher until the drain below.
    EXPECT_EQ(services.log.calls, (std::vector<std::string>{"use Shovel", "line 17", "line 16", "interacted 4"}));
    MainThreadDispatcher::Drain();  // the queued step: the way through is open
    EXPECT_EQ(services.log.calls.back(), "navigation");
    EXPECT_EQ(services.log.Count("navigation"), 1);
    EXPECT_FALSE(Frozen());
    EXPECT_TRUE(services.items.held.empty());
    // Leaves the digging state before the next row touches its own heap.
    player->SetState(PlayerController::kStanding);
  }
}

TEST_F(DigSpotTest, InterruptedAfterTwoPiecesTheRestGoInTheirOwnTimeOnTheNextTouch) {
  ShovelDigSpot* spot = MakeHeap({5, 4, 3, 2, 1});
  std::vector<engine::Ref<GameObject>> pieces = Pieces(spot);
  Touch(spot);
  // Pieces go at 0.2 and 0.4 s, and the third would be due at 0.6 s, so half a second leaves
  // exactly three standing.
  ASSERT_EQ(Watch(pieces, 0.5f).size(), 2u);
  player->SetState(PlayerController::kRunning);
  EXPECT_FALSE(spot->digging());
  EXPECT_FALSE(Frozen());
  EXPECT_FALSE(spot->holdsPlayerHandler());
  EXPECT_TRUE(Watch(pieces, 1.0f).empty()) << "the routine stopped";
  // An interrupted dig does not cost the shovel, so the second touch can still use it.
  EXPECT_FALSE(services.log.Has("use Shovel"));

  player->SetState(PlayerController::kStanding);
  engine::Ref<ShovelDigSpot> alive(spot);
  Touch(spot);
  // The three pieces left take 3 * 0.2 = 0.6 s from the new touch. The two dug before add no
  // waiting time.
  std::vector<Dug> dug = Watch(pieces, 0.6f + kFrame);
  EXPECT_EQ(Names(dug), (std::vector<std::string>{"piece 2", "piece 3", "piece 4"}));
  ASSERT_EQ(dug.size(), 3u);
  EXPECT_NEAR(dug[2].at, 0.6f, kFrame);
  world.Frames(2);
  EXPECT_FALSE(alive.get());
  EXPECT_EQ(services.log.Count("interacted 4"), 1);
}

// Standing is let through along with digging itself. For each other state listed, the dig, the
// freeze and the handler must all end together.
TEST_F(DigSpotTest, OnlyStatesOtherThanDiggingAndStandingInterrupt) {
  struct Case {
    int state;
    bool interrupts;
  };
  const std::vector<Case> cases = {
      {PlayerController::kStanding, false}, {PlayerController::kRunning, true}, {PlayerController::kHammering, true}, {1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    ShovelDigSpot* spot = MakeHeap({2, 1});
    Touch(spot);
    player->SetState(c.state);
    EXPECT_EQ(spot->digging(), !c.interrupts);
    EXPECT_EQ(Frozen(), !c.interrupts);
    EXPECT_EQ(spot->holdsPlayerHandler(), !c.interrupts);
    // The heap goes before the state is reset, so a row that was still digging does not react to
    // the reset.
    engine::Object::Destroy(spotGo);
    world.Frames(1);
    player->SetState(PlayerController::kStanding);
    // Set by hand, so the next row starts with the same constraints whether or not this one
    // interrupted the dig.
    body->set_constraints(static_cast<engine::RigidbodyConstraints>(PlayerController::kRotationFrozen));
  }
}

TEST_F(DigSpotTest, ASecondTouchWhileDiggingAndATouchWithoutAShovelAreIgnored) {
  ShovelDigSpot* spot = MakeHeap({3, 2, 1});
  std::vector<engine::Ref<GameObject>> pieces = Pieces(spot);
  // Without a shovel the touch must leave no trace: no dig, no change of state and no handler on
  // the player.
  services.items.held.clear();
  Touch(spot);
  EXPECT_FALSE(spot->digging());
  EXPECT_NE(player->State(), PlayerController::kDigging);
  EXPECT_FALSE(spot->holdsPlayerHandler());

  services.items.held = {ItemKind::Shovel};
  Touch(spot);
  world.Seconds(0.3f);
  Touch(spot);  // would restart the walk and its sound; times below count from here
  std::vector<Dug> dug = Watch(pieces, 0.5f);
  // The first piece went at 0.2 s, before this watch began, so two of the three are left to list.
  ASSERT_EQ(dug.size(), 2u);
  // The last piece is due 0.6 s after the first touch, which is 0.3 s after the ignored one. A
  // restarted walk would put it at 0.4 s, outside the tolerance of 0.09.
  EXPECT_NEAR(dug[1].at, 0.3f, kFrame + 0.05f);
  EXPECT_EQ(DigSounds(), 3);
}

TEST_F(DigSpotTest, NoHandlerIsLeftOnThePlayerToUnfreezeItLater) {
  // Interrupted at the heap, then frozen in another action (a wall's hammering): the heap's handler
  // must not hear that state and unfreeze the player.
  ShovelDigSpot* first = MakeHeap({2, 1});
  // Saved because the second MakeHeap overwrites spotGo, and this heap is destroyed only at the
  // end.
  GameObject* firstGo = spotGo;
  Touch(first);
  player->SetState(PlayerController::kRunning);
  EXPECT_FALSE(first->holdsPlayerHandler());
  player->FaceAndFreeze({0, 0, -3}, false);
  player->SetState(PlayerController::kHammering);
  EXPECT_TRUE(Frozen());
  player->SetState(PlayerController::kStanding);

  // A heap destroyed mid-dig takes its handler with it: a later state change reaches nothing of it.
  ShovelDigSpot* second = MakeHeap({2, 1});
  Touch(second);
  // If no handler were there to begin with, the check after the destruction would prove nothing.
  ASSERT_TRUE(second->holdsPlayerHandler());
  engine::Object::Destroy(spotGo);
  world.Frames(1);
  // Frozen again by hand. Running is a state that interrupts a dig, so a handler left behind would
  // unfreeze the player here.
  player->FaceAndFreeze({}, false);
  player->SetState(PlayerController::kRunning);
  EXPECT_TRUE(Frozen());
  engine::Object::Destroy(firstGo);
  world.Frames(1);
}

}  // namespace
}  // namespace game
