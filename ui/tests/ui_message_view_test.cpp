// The in-game message panel's queues: style order, single styles, duplicates and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/testing/TestWorld.h"
#include "ui/InGameMessageView.h"
#include "ui/UiTypes.h"

namespace game {
namespace {

// Feeds messages to the in-game message view and checks which one is current, in what order they
// follow and when the view closes. ViewProbe runs the payload step and then the shown step
// directly, as one opening. MessageDone ends the current message: the view moves to the next one
// waiting, or reports that it closed, which the fixture counts. The prefab test makes no such
// calls and lets the show animation advance the queue.
class ViewProbe : public InGameMessageView {
 public:
  int closed = 0;
  void Open(int style, std::string text) {
    OnPayload(std::any(InGameMessageArgs{style, std::move(text)}), {});
    OnShown();
  }
  // Opens the view with a payload that is not a message; the view then has no current message to
  // show.
  void OpenOther() {
    OnPayload(std::any(std::string("not a message")), {});
    OnShown();
  }
  bool Hideable() { return CanHide(); }
  std::string ShownText() const { return current() ? current()->text : ""; }
};

class MessageViewTest : public ::testing::Test {
 protected:
  MessageViewTest() {
    RegisterUiTypes();
    view_ = world_.Spawn("View")->AddComponent<ViewProbe>();
    view_->set_Closed([this](IUiPanel*) { ++view_->closed; });
  }
  // MessageDone until the view closes; the texts in the order shown.
  std::vector<std::string> Drain() {
    std::vector<std::string> seen;
    // The limit of ten keeps the loop finite even if MessageDone never empties the view. The text
    // is read before MessageDone, because that call replaces the current message.
    for (int i = 0; i < 10 && view_->current(); ++i) {
      seen.push_back(view_->ShownText());
      view_->MessageDone();
    }
    return seen;
  }
  engine::test::TestWorld world_;
  ViewProbe* view_ = nullptr;
};

TEST_F(MessageViewTest, QueueRules) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> opens;
    std::vector<std::string> shown;  // in order, from the first MessageDone's view on
  };
  // All opens of a case happen before the first MessageDone, so the expected list starts with what
  // is current after the last open. Duplicates are judged by style and text together: "a" opened
  // twice in style 3 and once in style 0 is shown twice, not three times or once.
  const Case cases[] = {
      {"lower styles first", {{0, "zero"}, {3, "three"}, {1, "one"}}, {"zero", "one", "three"}},
      {"first in first out", {{3, "a"}, {3, "b"}, {3, "c"}}, {"a", "b", "c"}},
      {"the same message once", {{3, "a"}, {3, "a"}, {0, "a"}}, {"a", "a"}},
      {"a single style keeps only its newest pick", {{2, "x"}, {2, "y"}, {2, "z"}}, {"z"}},
      {"an interrupted message comes back", {{3, "late"}, {0, "urgent"}}, {"urgent", "late"}},
  };
  // One view serves all the cases, so each must end drained and hideable or its leftovers would
  // appear in the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [style, text] : c.opens) view_->Open(style, text);
    EXPECT_EQ(Drain(), c.shown);
    EXPECT_TRUE(view_->Hideable());
  }
}

TEST_F(MessageViewTest, MessagesWaitingRefuseTheHideAndTheLastDoneClosesTheView) {
  view_->Open(3, "a");
  view_->Open(3, "b");
  EXPECT_FALSE(view_->Hideable());
  // Style 3 uses the alternative block; style 0, opened at the end of this test, uses the icon
  // block instead.
  EXPECT_TRUE(view_->altBlockShown());
  EXPECT_FALSE(view_->iconBlockShown());
  EXPECT_EQ(view_->altText(), "a");
  view_->MessageDone();
  // The first MessageDone only moves on to "b". The second finds nothing waiting and closes the
  // view, once.
  EXPECT_EQ(view_->closed, 0);
  EXPECT_EQ(view_->messageText(), "b");
  view_->MessageDone();
  EXPECT_EQ(view_->closed, 1);
  EXPECT_TRUE(view_->Hideable());
  view_->OpenOther();  // ignored, no error
  EXPECT_FALSE(view_->current().has_value());
  view_->Open(0, "c");
  EXPECT_TRUE(view_->iconBlockShown());
  EXPECT_FALSE(view_->altBlockShown());
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(MessageViewPrefabTest, TheShowAnimationsEndAdvancesAndClosesTheView) {
  engine::test::TestWorld world;
  // The types are registered before the prefab is loaded, since an asset refers to its components
  // by type name.
  RegisterUiTypes();
  auto* prefab = dynamic_cast<engine::GameObject*>(engine::AssetDatabase::Load("prefabs/ui/InGameMessageView.prefab"));
  ASSERT_NE(prefab, nullptr);
  auto* view = engine::Object::Instantiate(prefab)->GetComponent<InGameMessageView>();
  ASSERT_NE(view, nullptr);
  int closed = 0;
  view->set_Closed([&](IUiPanel*) { ++closed; });
  world.Frames(1);
  view->Show(std::any(InGameMessageArgs{3, "first"}), {});
  view->Show(std::any(InGameMessageArgs{3, "second"}), {});
  // 2.6 seconds cover one show animation but not two: the first wait ends with "second" on
  // display, and the next one, 5.2 seconds in all, ends with the view closed.
  world.Seconds(2.6f);
  EXPECT_EQ(view->messageText(), "second");
  EXPECT_EQ(closed, 0);
  world.Seconds(2.6f);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(world.log().Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace game
