#pragma once
// Rich text components, headless: the text, its style and what a renderer would show.
//
// `text` may carry rich-text tags (<b>, <color=#f00>, <sprite=3> ...) while `richText` is on; the
// parsed text drops them, and `characterCount` counts what is left (a <sprite> counts as one
// character). `maxVisibleCharacters` limits how many of those are shown (the typewriter reveal).
// `fontMaterial` hands out this text's own copy of the shared font material on first read, so a
// change to it never reaches other texts.
#include <string>
#include <string_view>

#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct TMP_TextInfo {
  int characterCount = 0;
};

class TMP_Text : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void set_text(std::string value);
  void SetText(std::string value) { set_text(std::move(value)); }
  bool richText() const { return richText_; }
  void set_richText(bool v);
  float fontSize() const { return fontSize_; }
  void set_fontSize(float v) { fontSize_ = v; }
  // Space kept free inside the rectangle: left, top, right, bottom (x, y, z, w).
  Vector4 margin() const { return margin_; }
  void set_margin(const Vector4& m) { margin_ = m; }
  int maxVisibleCharacters() const { return maxVisibleCharacters_; }
  void set_maxVisibleCharacters(int v) { maxVisibleCharacters_ = v < 0 ? 0 : v; }
  // Visible characters (tags removed) and their count.
  std::string GetParsedText() const;
  const TMP_TextInfo& textInfo() const { return info_; }
  // Recomputes textInfo now (the engine does it before drawing; set_text does it here).
  void ForceMeshUpdate() { Parse(); }

  Material* fontSharedMaterial() const { return sharedFont_.get(); }
  void set_fontSharedMaterial(Material* m);
  Material* fontMaterial();
  Material* materialForRendering() const override;

  // Tags of `text` removed (when richText; else the text itself). Static for tests and helpers.
  static std::string StripTags(std::string_view text);
  // Number of visible characters (UTF-8 code points; a <sprite ...> tag counts as one).
  static int CountVisible(std::string_view text, bool richText);

  void Serialize(Archive& a) override;
  void OnDestroy() override;

 private:
  void Parse();
  std::string text_;
  bool richText_ = true;
  float fontSize_ = 36.0f;
  Vector4 margin_{0, 0, 0, 0};
  int maxVisibleCharacters_ = 99999;
  TMP_TextInfo info_;
  Ref<Material> sharedFont_;
  Ref<Material> instance_;  // made by fontMaterial
};

// Text on a canvas.
class TextMeshProUGUI : public TMP_Text {};
// Text in the world (a mesh renderer's text).
class TextMeshPro : public TMP_Text {};

}  // namespace engine
