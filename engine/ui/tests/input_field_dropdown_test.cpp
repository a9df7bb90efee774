// The text input field and the dropdown: events, clamping, what their texts show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/TestWorld.h"
#include "engine/ui/TMP_InputField.h"
#include "engine/ui/TextMeshPro.h"

using namespace engine;

// Follows one field through a change from code, a typed edit and a refused edit, recording both
// events separately.
TEST(InputFieldTest, TypingChangesTheTextAndOnlyTheEndOfTheEditReportsIt) {
  test::TestWorld world;
  auto* field = world.Add<TMP_InputField>("Field");
  auto* shown = world.Add<TextMeshProUGUI>("Shown");
  field->set_textComponent(shown);
  std::vector<std::string> changed, ended;
  field->onValueChanged().AddListener([&](std::string s) { changed.push_back(s); });
  field->onEndEdit().AddListener([&](std::string s) { ended.push_back(s); });
  // A change from code updates the shown text and raises the change event without giving the field
  // focus, so the EndEdit that follows has nothing to report.
  field->set_text("12");
  EXPECT_EQ(shown->text(), "12");
  field->EndEdit();
  EXPECT_TRUE(ended.empty()) << "no edit was under way";
  field->ActivateInputField();
  field->Type("125");
  field->EndEdit();
  EXPECT_EQ(changed, (std::vector<std::string>{"12", "125"}));
  EXPECT_EQ(ended, std::vector<std::string>{"125"});
  field->set_interactable(false);
  field->Type("9");
  // Type returns before touching the text when the field is not interactable.
  EXPECT_EQ(field->text(), "125");
}

TEST(DropdownTest, TheValueIsClampedToTheOptionsAndTheCaptionFollows) {
  test::TestWorld world;
  auto* dropdown = world.Add<TMP_Dropdown>("Levels");
  auto* caption = world.Add<TextMeshProUGUI>("Caption");
  dropdown->set_captionText(caption);
  std::vector<int> changes;
  dropdown->onValueChanged().AddListener([&](int v) { changes.push_back(v); });
  // With no options, 3 clamps to 0, which equals the stored value, so no event is raised.
  dropdown->set_value(3);
  EXPECT_EQ(dropdown->value(), 0) << "no options";
  dropdown->AddOptions({"-", "1", "2"});
  dropdown->set_value(2);
  EXPECT_EQ(caption->text(), "2");
  // Clamps to 2, the last index, which is already chosen; again no event.
  dropdown->set_value(9);
  EXPECT_EQ(dropdown->value(), 2);
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(caption->text(), "1");
  // The single entry is from set_value(2); the silent change to 1 moved the caption but is not
  // recorded.
  EXPECT_EQ(changes, std::vector<int>{2});
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->value(), 0);
}
