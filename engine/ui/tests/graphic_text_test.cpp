/*
 * Checks tag parsing, material copies and the basic controls by their visible results. The parsing
 * cases call static functions and need no world; the other tests add components to a world and
 * drive them through their setters and Press.
 */
#include <gtest/gtest.h>

#include "engine/testing/TestWorld.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshPro.h"

using namespace engine;

TEST(TextMeshProTest, ParsedTextAndVisibleCountIgnoreTags) {
  struct Case {
    const char* text;
    const char* parsed;
    int count;
  };
  // In the third row the tags vanish and "bold", " and " and "red" leave 4 + 5 + 3 = 12. The
  // sprite row strips to 10 characters but counts 11, because the tag is dropped from the text yet
  // counted.
  const Case cases[] = {
      {"", "", 0},
      {"plain", "plain", 5},
      {"<b>bold</b> and <color=#ff0000>red</color>", "bold and red", 12},
      {"a < b > c", "a < b > c", 9},          // not a tag: space after '<'
      {"press <sprite=3> now", "press  now", 11},  // a sprite counts as one character
      {"caf\xC3\xA9", "caf\xC3\xA9", 4},       // code points, not bytes
      {"unclosed <b", "unclosed <b", 11},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TMP_Text::StripTags(c.text), c.parsed) << c.text;
    EXPECT_EQ(TMP_Text::CountVisible(c.text, true), c.count) << c.text;
  }
  // With rich text off the tags are ordinary characters: 3 + 1 + 4 = 8.
  EXPECT_EQ(TMP_Text::CountVisible("<b>x</b>", false), 8);
}

TEST(TextMeshProTest, FontMaterialIsPerInstance) {
  test::TestWorld world;
  auto* shared = Material::Create(Shader::Find("TextMeshPro/Distance Field"));
  auto* a = world.Add<TextMeshProUGUI>("a");
  auto* b = world.Add<TextMeshProUGUI>("b");
  a->set_fontSharedMaterial(shared);
  b->set_fontSharedMaterial(shared);
  a->fontMaterial()->SetFloat("_FaceDilate", 0.5f);
  EXPECT_NE(a->fontMaterial(), shared);
  EXPECT_EQ(a->fontMaterial(), a->materialForRendering());
  // The write above went to a's copy, so the shared material never gained the property.
  EXPECT_FALSE(shared->HasProperty("_FaceDilate"));
  EXPECT_EQ(b->materialForRendering(), shared);
  a->set_text("<i>hi</i>");
  // No ForceMeshUpdate is needed, since set_text recounts immediately.
  EXPECT_EQ(a->textInfo().characterCount, 2);
}

TEST(UiControlsTest, ToggleNotifiesOnChangeOnlyAndButtonNeedsInteractable) {
  test::TestWorld world;
  auto* toggle = world.Add<Toggle>("toggle");
  std::vector<bool> seen;
  toggle->onValueChanged().AddListener([&](bool v) { seen.push_back(v); });
  toggle->set_isOn(true);  // already on
  toggle->set_isOn(false);
  toggle->SetIsOnWithoutNotify(true);
  toggle->Press();
  // The first false is from set_isOn(false), the second from Press, which flips the silently
  // restored true.
  EXPECT_EQ(seen, (std::vector<bool>{false, false}));

  auto* button = world.Add<Button>("button");
  int clicks = 0;
  button->onClick().AddListener([&] { ++clicks; });
  button->Press();
  button->set_interactable(false);
  button->Press();
  // The second Press came after the button was made non-interactable and adds no click.
  EXPECT_EQ(clicks, 1);

  auto* image = world.Add<Image>("image");
  image->set_fillAmount(1.5f);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  auto* group = world.Add<CanvasGroup>("group");
  group->set_alpha(-1.0f);
  EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
}
