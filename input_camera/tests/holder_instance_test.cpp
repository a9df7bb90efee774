// The holder's instance and its awaited lookup, object selection, the swipe-driven set and the
// player's static accessor.
#include "characters/PlayerInstance.h"
#include "engine/ui/Selectable.h"
#include "input_camera/SwipeMoveHandler.h"
#include "input_camera/tests/holder_test_support.h"

namespace game::test {
namespace {

using engine::LogType;

class HolderInstance : public HolderFixture {};

TEST_F(HolderInstance, GetInstanceAsyncPollsEvery100Milliseconds) {
  // Already there: done at once.
  {
    MakeHolder();
    engine::Task<InputActionsHolder*> task = InputActionsHolder::GetInstanceAsync();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), holder);
    // Destroyed at once and not at the end of a frame, so the second half starts without an
    // instance.
    engine::Object::DestroyImmediate(holder->gameObject());
  }
  // Started before the holder wakes: it is seen at the next 100 ms poll, not before.
  engine::Task<InputActionsHolder*> task = InputActionsHolder::GetInstanceAsync();
  world.Frames(1);
  MakeHolder();
  world.Frames(3);  // 4 frames of 1/60 s: below 100 ms
  EXPECT_FALSE(task.IsCompleted());
  // Eight frames are about 133 ms, past the first poll at 100 ms and short of a second one at 200
  // ms.
  world.Frames(4);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_EQ(task.Result(), holder);
}

TEST_F(HolderInstance, GetInstanceAsyncEndsWithTheLevel) {
  world.LoadScene(R"({"objects": []})", "Level_1");
  engine::Task<InputActionsHolder*> task = InputActionsHolder::GetInstanceAsync();
  world.Seconds(0.5f);
  EXPECT_FALSE(task.IsCompleted());
  world.LoadScene(R"({"objects": []})", "MainMenu");
  // Leaves time for a further poll, which is where the wait notices that the level is gone.
  world.Seconds(0.3f);
  ASSERT_TRUE(task.IsCompleted());
  // The level's end completes the task normally with null, so a caller has to check the result.
  EXPECT_EQ(task.Result(), nullptr);
}

TEST_F(HolderInstance, GetInstanceAsyncStopsOnItsToken) {
  engine::CancellationTokenSource source;
  engine::Task<InputActionsHolder*> task = InputActionsHolder::GetInstanceAsync(source.Token());
  world.Seconds(0.2f);
  source.Cancel();
  world.Frames(2);
  ASSERT_TRUE(task.IsCompleted());
  // A cancelled token is reported as a canceled task, not as a null result.
  EXPECT_TRUE(task.IsCanceled());
}

class CountingSelectable : public engine::Selectable {
 public:
  int selects = 0;
  void OnSelect(engine::BaseEventData& data) override {
    ++selects;
    // The base call keeps the normal highlighting, and only the count is added.
    engine::Selectable::OnSelect(data);
  }
};

TEST_F(HolderInstance, SelectObjectHighlightsEvenWhenAlreadySelected) {
  MakeHolder();
  auto* button = world.Add<CountingSelectable>("Button");
  holder->SelectObject(button->gameObject());
  EXPECT_EQ(holder->currentSelectedGameObject(), button->gameObject());
  // The first selection may raise OnSelect more than once, so its count is read and not assumed.
  // Selecting the same object again must then add exactly one.
  const int afterFirst = button->selects;
  EXPECT_GE(afterFirst, 1);
  holder->SelectObject(button->gameObject());
  EXPECT_EQ(button->selects, afterFirst + 1);

  engine::GameObject* plain = world.Spawn("Plain");  // no Selectable: selected all the same
  holder->SelectObject(plain);
  EXPECT_EQ(holder->currentSelectedGameObject(), plain);
  holder->SelectObject(nullptr);
  EXPECT_EQ(holder->currentSelectedGameObject(), nullptr);
}

TEST(HolderSwipeMap, FacingOfEachSwipeId) {
  struct Case {
    int id;
    float yaw;
  };
  // Down is -180, not 180, and the comparison is exact. Id 4, the negative id and the unknown 99
  // face 0, the same as up.
  const Case cases[] = {{0, 0.f}, {1, -180.f}, {2, -90.f}, {3, 90.f}, {4, 0.f}, {-1, 0.f}, {99, 0.f}};
  for (const Case& c : cases) {
    const engine::Vector3 e = SwipeMoveHandler::SwipeRotationMap(c.id);
    EXPECT_EQ(e.x, 0.f) << c.id;
    EXPECT_EQ(e.y, c.yaw) << c.id;
    EXPECT_EQ(e.z, 0.f) << c.id;
  }
}

TEST_F(HolderInstance, SwipeSetMovesTurnsAndStops) {
  // The fixture installed the recording factory in SetUp, so it has to be replaced before Bind
  // builds a set.
  InputActionsHolder::SetHandlerSetFactoryForTests({});  // the game's own sets
  MakeHolder();
  auto* player = world.Add<RecordingPlayer>("Player");
  binder().Bind(player, InputDeviceKind::Other);
  ASSERT_NE(dynamic_cast<SwipeMoveHandler*>(binder().handlerSet()), nullptr);
  EXPECT_TRUE(binder().TargetQuery());

  swipes->Swiped.Invoke(3);
  // The swipe only starts the run and stores its direction. Facing is applied by the next Tick, so
  // no SetFacing is logged yet.
  EXPECT_EQ(player->calls, (std::vector<std::string>{"StartRunning"}));
  binder().Tick();
  EXPECT_EQ(player->facing.y, 90.f);
  swipes->Tapped.Invoke();
  EXPECT_EQ(player->calls.back(), "StopRunning");

  // Replaced: the reader's handlers are gone.
  binder().Unbind();
  player->calls.clear();
  swipes->Swiped.Invoke(1);
  swipes->Tapped.Invoke();
  EXPECT_TRUE(player->calls.empty());
  // The reader outlives the set, so a handler left behind would call into a destroyed object on
  // the next swipe.
  EXPECT_EQ(swipes->Swiped.count(), 0u);
}

TEST_F(HolderInstance, SwipeSetWithoutHolderIsLoggedAndIdle) {
  auto* player = world.Add<RecordingPlayer>("Player");
  SwipeMoveHandler set(player);
  // No holder was made, so there is no reader to subscribe to. Enable logs this and returns, and
  // Tick and Dispose must still work afterwards.
  set.Enable();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no swipe reader"));
  set.Tick();  // still faces the last id (0)
  EXPECT_EQ(player->facing.y, 0.f);
  set.Dispose();
}

TEST_F(HolderInstance, ThePlayerInstanceFollowsThePlayersLife) {
  EXPECT_EQ(PlayerInstance::Controller(), nullptr);
  auto* player = world.Add<RecordingPlayer>("Player");
  EXPECT_EQ(PlayerInstance::Controller(), player);
  engine::Object::Destroy(player->gameObject());
  // The accessor is cleared when the object really goes, at the end of the frame, not when Destroy
  // is called.
  world.Frames(1);
  EXPECT_EQ(PlayerInstance::Controller(), nullptr);
}

}  // namespace
}  // namespace game::test
