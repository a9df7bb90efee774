// The mine prompt label: the localized format filled with the symbol of each device kind, other
// kinds leave the text alone, Show takes the current device's kind, and the face follows the camera.
#include <gtest/gtest.h>

#include <string>

#include "core/GameManager.h"
#include "core/LocalizationAccess.h"
#include "engine/core/Task.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/TextMeshPro.h"
#include "world/WorldTypes.h"
#include "world/objects/WorldInputPromptLabel.h"

namespace game {
namespace {

// Localization service with one real entry: mine_prompt yields a format whose {0} the label has to
// fill, and a key it does not know comes back unchanged. GetStringAsync goes through Translate, so
// both lookups give the same text.
class FormatTable : public LocalizationService {
 public:
  void Initialize(const ServiceArgs&) override {}
  engine::Event<>& LanguageChanged() override { return changed; }
  engine::Task<std::string> GetStringAsync(std::string key) override { co_return Translate(key); }
  std::string Translate(std::string_view key) override {
    return key == "mine_prompt" ? "Hold {0} to plant" : std::string(key);
  }
  GameLanguage CurrentLanguage() override { return GameLanguage{}; }
  engine::Event<> changed;
  static FormatTable& It() {
    static FormatTable table;
    return table;
  }
  static LocalizationService* Get() { return &It(); }
};

class PromptLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterWorldTypes();
    LocalizationAccess::SetSource(&FormatTable::Get);
    label = world.Add<WorldInputPromptLabel>("Prompt");
    text = label->gameObject()->AddComponent<engine::TextMeshPro>();
    label->set_text(text);
  }
  // Detaches the table so that later tests in this process do not look texts up in it.
  void TearDown() override { LocalizationAccess::SetSource(nullptr); }

  engine::test::TestWorld world;
  WorldInputPromptLabel* label = nullptr;
  engine::TextMeshPro* text = nullptr;
};

TEST_F(PromptLabelTest, EachDeviceKindFillsItsSymbolAndOtherKindsChangeNothing) {
  struct Case {
    int kind;
    const char* text;
  };
  // The symbols bring their own brackets, so kind 1 turns the format into "Hold [RB] to plant".
  // Kind 2's symbol is itself [Hold], which is why that word is expected twice.
  for (const Case& c : {Case{0, "Hold [Right Mouse] to plant"}, Case{1, "Hold [RB] to plant"},
                        Case{2, "Hold [Hold] to plant"}}) {
    SCOPED_TRACE(c.kind);
    label->SetText(c.kind);
    EXPECT_EQ(text->text(), c.text);
  }
  // 3 and -1 lie just outside the handled range 0 to 2. The marker text is written anew in each
  // pass, so an untouched label can be told from one that was filled again.
  for (int kind : {3, -1}) {
    label->SetRawText("as it was");
    label->SetText(kind);
    EXPECT_EQ(text->text(), "as it was");
  }
}

TEST_F(PromptLabelTest, ShowUsesTheCurrentDeviceAndTheFaceStaysParallelToTheCamera) {
  label->gameObject()->SetActive(false);
  label->Show();  // no input holder: keyboard and mouse
  EXPECT_TRUE(label->gameObject()->activeSelf());
  EXPECT_EQ(text->text(), "Hold [Right Mouse] to plant");

  auto* manager = world.Add<GameManager>("Manager");
  engine::GameObject* camera = world.Spawn("Main Camera");
  camera->transform()->set_eulerAngles({30.f, 45.f, 0.f});
  manager->set_mainCamera(camera);
  // The camera is turned after the label was made, so a frame has to run before the label's
  // rotation can match it.
  world.Frames(1);
  const engine::Vector3 facing = label->transform()->forward();
  const engine::Vector3 view = camera->transform()->forward();
  EXPECT_NEAR(facing.x, view.x, 1e-4f);
  EXPECT_NEAR(facing.y, view.y, 1e-4f);
  EXPECT_NEAR(facing.z, view.z, 1e-4f);
}

}  // namespace
}  // namespace game
