// The info overlay menu: its buttons, the overlay's way in and out, and the way back to the menu.
#include <gtest/gtest.h>

#include "core/CoreTypes.h"
#include "core/GameServices.h"
#include "core/PositionalCueService.h"
#include "engine/core/Time.h"
#include "engine/testing/TestWorld.h"
#include "ui/InfoOverlayMenu.h"
#include "ui/UiTypes.h"

namespace game {
namespace {

// Drives an InfoOverlayMenu in a test world with three buttons and an overlay wired in by hand,
// then checks what button presses and CloseOverlay do to the objects' active flags, the time scale
// and the cue service. The cue double counts its Dispose calls. GameServices reaches it through a
// plain function, so the fixture publishes its address in a global during SetUp and withdraws both
// in TearDown.
class CountingCues : public PositionalCueService {
 public:
  int disposed = 0;
  void Initialize(const ServiceArgs&) override {}
  void CueAt(float, float, float) override {}
  void Dispose() override { ++disposed; }
};

// A plain function has no captures, so this global is how CuesSource finds the fixture's own
// member.
CountingCues* g_cues = nullptr;
IGameService* CuesSource() { return g_cues; }

class InfoOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTypes();
    RegisterUiTypes();
    g_cues = &cues;
    GameServices::Install(GameServiceId::PositionalCues, &CuesSource);
    menu = world.Add<InfoOverlayMenu>("Menu");
    first = world.Add<engine::Button>("First");
    second = world.Add<engine::Button>("Second");
    third = world.Add<engine::Button>("Third");
    overlay = world.Spawn("Overlay");
    overlay->SetActive(false);
    menu->set_buttons(first, second, third);
    menu->set_overlay(overlay);
  }
  void TearDown() override {
    // The source goes first, then the pointer it returns, since cues dies with the fixture. The
    // time scale is static and would carry a changed value into the next test.
    GameServices::Install(GameServiceId::PositionalCues, nullptr);
    g_cues = nullptr;
    engine::Time::set_timeScale(1);
  }
  engine::test::TestWorld world;
  CountingCues cues;
  InfoOverlayMenu* menu = nullptr;
  engine::Button *first = nullptr, *second = nullptr, *third = nullptr;
  engine::GameObject* overlay = nullptr;
};

TEST_F(InfoOverlayTest, TheOverlayHidesTheButtonsAndClosingBringsThemBack) {
  first->Press();
  EXPECT_TRUE(overlay->activeSelf());
  for (auto* b : {first, second, third}) EXPECT_FALSE(b->gameObject()->activeSelf());
  menu->CloseOverlay();
  EXPECT_FALSE(overlay->activeSelf());
  for (auto* b : {first, second, third}) EXPECT_TRUE(b->gameObject()->activeSelf());
}

TEST_F(InfoOverlayTest, TheWayBackSetsTimeOneAndReleasesTheMessageBoxes) {
  // Time starts stopped, so reading 1 afterwards proves that the press changed it.
  engine::Time::set_timeScale(0);
  third->Press();
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(cues.disposed, 1);
}

TEST_F(InfoOverlayTest, ADisabledMenuTakesNoClicks) {
  menu->set_enabled(false);
  first->Press();
  third->Press();
  EXPECT_FALSE(overlay->activeSelf());
  EXPECT_EQ(cues.disposed, 0);
  menu->set_enabled(true);
  first->Press();
  EXPECT_TRUE(overlay->activeSelf()) << "handlers come back once, with the enable";
}

}  // namespace
}  // namespace game
