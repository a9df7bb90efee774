// Dialogue text effects: the typewriter reveal of visible characters (rich-text tags stay whole) and
// the per-text highlight material.
#include <gtest/gtest.h>

#include <string>

#include "audio_fx/MaterialInstanceFloat.h"
#include "audio_fx/TypewriterText.h"
#include "engine/render/Shader.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/TextMeshPro.h"

using namespace game;
using engine::GameObject;
using engine::LogType;

namespace {

// Gives each test a fresh world with one object that carries both the text and its typewriter. The
// tests start a reveal with Begin, step the world by frames or seconds, and compare the visible
// characters and the number of completed callbacks. The timings rest on 15 characters per second
// and frames of 1/60 s.
class TypewriterTest : public ::testing::Test {
 protected:
  TypewriterTest() {
    object = world.Spawn("Line");
    text = object->AddComponent<engine::TextMeshProUGUI>();
    typewriter = object->AddComponent<TypewriterText>();
    world.Frames(1);  // a frame time for the first step, which runs at the call
  }

  // The limit on the text may be larger than the text itself, so it is capped by the character
  // count, which leaves out rich-text tags.
  int visible() const { return std::min(text->maxVisibleCharacters(), text->textInfo().characterCount); }
  // The counter is captured by reference and must outlive any reveal that can still call back.
  std::function<void()> Count(int& counter) {
    return [&counter] { ++counter; };
  }

  engine::test::TestWorld world;
  GameObject* object = nullptr;
  engine::TextMeshProUGUI* text = nullptr;
  TypewriterText* typewriter = nullptr;
};

TEST_F(TypewriterTest, ThirtyCharactersShowAfterTwoSecondsAndTheCallbackFollowsAFrameLater) {
  int done = 0;
  const std::string line(30, 'x');
  typewriter->Begin(line, Count(done));
  const int first = engine::Time::frameCount();
  int previous = visible();
  // The cap of 200 frames ends the loop if the reveal stalls; the expected reveal needs about 120.
  while (visible() < 30 && engine::Time::frameCount() - first < 200) {
    world.Frames(1);
    EXPECT_GE(visible(), previous);  // never goes back
    previous = visible();
  }
  // One is added because Begin already makes the first step before a frame passes. 30 characters
  // at 15 per second take 2 s.
  const float elapsed = static_cast<float>(engine::Time::frameCount() - first + 1) * engine::World::FrameStep();
  EXPECT_NEAR(elapsed, 2.f, engine::World::FrameStep() + 1e-4f);
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(typewriter->IsTyping());
  world.Frames(1);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(typewriter->IsTyping());
  EXPECT_EQ(text->text(), line);
  // Further frames must not run the callback a second time.
  world.Frames(5);
  EXPECT_EQ(done, 1);
}

TEST_F(TypewriterTest, ALongFrameRevealsSeveralCharactersButNeverMoreThanTheText) {
  engine::Time::set_timeScale(30.f);  // frames of 0.5 s
  // Begin steps with the current frame time, so one frame has to run at the new scale first. Its
  // 0.5 s then reveals 15 * 0.5 = 7.5 characters, shown as 7.
  world.Frames(1);
  typewriter->Begin("abcdefghij");
  EXPECT_EQ(visible(), 7);  // 7.5 revealed
  world.Frames(1);
  // The second step would reach 15, so the count has to be held at the ten characters of the text.
  EXPECT_EQ(visible(), 10);
  EXPECT_EQ(typewriter->shown, 10);
}

TEST_F(TypewriterTest, RichTextTagsAreNeverCutAndOnlyVisibleCharactersCount) {
  // Visible characters: 2 for "Hi", 1 space, 5 for "there" and 1 for the sprite, 9 in total. At 15
  // per second they need about 36 frames, within the loop's 60.
  const std::string line = "<b>Hi</b> <color=#f00>there</color><sprite=2>";
  int done = 0;
  typewriter->Begin(line, Count(done));
  for (int i = 0; i < 60 && !done; ++i) {
    EXPECT_EQ(text->text(), line);  // always the whole text, tags included
    EXPECT_LE(text->maxVisibleCharacters(), 9);
    world.Frames(1);
  }
  EXPECT_EQ(done, 1);
  EXPECT_EQ(typewriter->shown, 9);  // "Hi there" and the sprite
  EXPECT_EQ(visible(), 9);
}

TEST_F(TypewriterTest, AnEmptyTextCompletesAtOnce) {
  int done = 0;
  typewriter->Begin("", Count(done));
  // The callback runs inside Begin, with no frame in between.
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(typewriter->IsTyping());
  typewriter->Begin("again");
  EXPECT_TRUE(typewriter->IsTyping());
}

// A callback that begins the next line from inside an empty line's completion: the next line is the
// only reveal running, so a third line stops it and its callback never runs.
TEST_F(TypewriterTest, ABeginFromTheCompletionOfAnEmptyLineLeavesOneRevealRunning) {
  int second = 0, third = 0;
  // The tags hold no visible character, so the inner Begin runs before the outer one returns. The
  // outer call must not reset the reveal just started.
  typewriter->Begin("<b></b>", [&] { typewriter->Begin(std::string(20, 'b'), Count(second)); });
  EXPECT_TRUE(typewriter->IsTyping());
  world.Frames(10);
  typewriter->Begin("cc", Count(third));
  // Long enough for the 20-character line too, which needs about 1.3 s. A second reveal left
  // running would therefore have raised its counter.
  world.Seconds(2.f);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(third, 1);
  EXPECT_EQ(text->text(), "cc");
}

TEST_F(TypewriterTest, ANewBeginStartsOverAndDropsTheOldCallback) {
  int first = 0, second = 0;
  typewriter->Begin(std::string(20, 'a'), Count(first));
  // Half a second reveals about 7 of the 20 characters, so the first line is cut off midway.
  world.Frames(30);
  EXPECT_GT(visible(), 5);
  typewriter->Begin("bbbb", Count(second));
  // The first step of the new line reveals only 0.25 of a character, so a higher count would mean
  // the old progress was kept.
  EXPECT_LT(visible(), 2);
  world.Seconds(1.f);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(text->text(), "bbbb");
}

TEST_F(TypewriterTest, AnInactiveTextStartsWhenEnabledAndResumesWhereItStopped) {
  object->SetActive(false);
  int done = 0;
  // Begin on an inactive object only stores the text and callback; the reveal waits for the object
  // to be enabled.
  typewriter->Begin(std::string(30, 'z'), Count(done));
  world.Frames(10);
  EXPECT_EQ(typewriter->shown, 0);
  object->SetActive(true);
  world.Frames(40);
  const int reached = typewriter->shown;
  EXPECT_GT(reached, 5);
  object->SetActive(false);  // stops the reveal
  world.Frames(20);
  EXPECT_EQ(typewriter->shown, reached);
  object->SetActive(true);
  // Read before any frame passes: enabling must continue from the reached count, not from zero.
  EXPECT_GE(visible(), reached);
  world.Seconds(2.f);
  EXPECT_EQ(done, 1);
}

TEST_F(TypewriterTest, RestartWithoutAPendingTextDoesNothing) {
  int done = 0;
  typewriter->Begin("ok", Count(done));
  world.Seconds(1.f);
  ASSERT_EQ(done, 1);
  // The finished line is no longer pending, so Restart must neither reveal it again nor repeat its
  // callback.
  typewriter->Restart();
  world.Frames(2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(world.log().Count(LogType::Error), 0);
}

TEST(TypewriterMissingText, WithoutATextComponentTheRevealIsAnError) {
  engine::test::TestWorld world;
  auto* typewriter = world.Add<TypewriterText>("Bare");
  typewriter->Begin("hello");
  EXPECT_TRUE(world.log().Contains(LogType::Error, "has no text component"));
}

// ---------------------------------------------------------------------------------------------
// MaterialInstanceFloat

class TypewriterHighlight : public ::testing::Test {
 protected:
  struct Choice {
    engine::TextMeshProUGUI* text;
    engine::Material* font;
    MaterialInstanceFloat* highlight;
  };
  Choice MakeChoice(const std::string& name) {
    GameObject* go = world.Spawn(name);
    // Kept inactive until the font material and the text field are set, since the highlight
    // component picks up both when it wakes.
    go->SetActive(false);
    auto* text = go->AddComponent<engine::TextMeshProUGUI>();
    // A separate font material for each choice, so a mix-up between two texts shows as a wrong
    // pointer.
    engine::Material* font = engine::Material::Create(engine::Shader::Find("TextMeshPro/Distance Field"));
    font->set_name(name + " Font");
    text->set_fontSharedMaterial(font);
    auto* highlight = go->AddComponent<MaterialInstanceFloat>();
    highlight->text = text;
    go->SetActive(true);
    return {text, font, highlight};
  }
  engine::test::TestWorld world;
};

TEST_F(TypewriterHighlight, ApplyThenRestoreGivesEachTextItsOwnMaterialBack) {
  Choice a = MakeChoice("A");
  Choice b = MakeChoice("B");  // wakes later: it must not take over A's materials
  a.highlight->ApplyHighlight();
  engine::Material* lit = a.text->fontSharedMaterial();
  ASSERT_NE(lit, a.font);
  EXPECT_FLOAT_EQ(lit->GetFloat(MaterialInstanceFloat::HighlightPropertyId()), 1.f);
  // The highlight is set on the copy only. Writing it to the source material would light up other
  // texts sharing that font.
  EXPECT_FLOAT_EQ(a.font->GetFloat(MaterialInstanceFloat::HighlightPropertyId()), 0.f);
  EXPECT_NE(lit, b.highlight->highlightMaterial());
  a.highlight->RestoreSource();
  EXPECT_EQ(a.text->fontSharedMaterial(), a.font);
  b.highlight->ApplyHighlight();
  b.highlight->RestoreSource();
  EXPECT_EQ(b.text->fontSharedMaterial(), b.font);
}

TEST_F(TypewriterHighlight, TheHighlightCopyGoesWithItsComponent) {
  Choice a = MakeChoice("A");
  a.highlight->ApplyHighlight();
  engine::Ref<engine::Material> copy = a.highlight->highlightMaterial();
  // Only the component is destroyed, not the object. The text survives and must be given its font
  // material back, or it would keep pointing at the destroyed copy.
  engine::Object::Destroy(a.highlight);
  world.Frames(2);
  EXPECT_FALSE(copy);
  EXPECT_EQ(a.text->fontSharedMaterial(), a.font);
}

TEST_F(TypewriterHighlight, AMissingTextIsAnError) {
  auto* bare = world.Add<MaterialInstanceFloat>("Bare");
  EXPECT_TRUE(world.log().Contains(LogType::Error, "has no text"));
  // Waking without a text is already logged, and calling the method afterwards must log again
  // instead of using the null text.
  bare->ApplyHighlight();
  EXPECT_TRUE(world.log().Contains(LogType::Error, "ApplyHighlight"));
}

}  // namespace
