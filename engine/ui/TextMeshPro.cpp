/*
 * Parses rich text by scanning bytes and manages a private copy of the font material. Changing the
 * text or the rich-text flag recounts the visible characters at once, and tag stripping and
 * counting share one tag test so that they agree on what is markup. The private material is
 * created on demand, takes priority in rendering and is destroyed with the text or when the shared
 * material is set.
 */
#include "engine/ui/TextMeshPro.h"

#include <cctype>

#include "engine/core/Archive.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {

// Length of the tag starting at text[i] ('<'), or 0 when it is not a tag: '<', an optional '/',
// a letter or '#', then anything but '<' up to '>'.
size_t TagLength(std::string_view text, size_t i) {
  // For "</b>" at 0, j skips the slash to 2, finds '>' at 3 and the result is 4.
  size_t j = i + 1;
  if (j < text.size() && text[j] == '/') ++j;
  if (j >= text.size()) return 0;
  unsigned char first = static_cast<unsigned char>(text[j]);
  // The cast to unsigned char above matters: isalpha is undefined for negative values, which UTF-8
  // bytes can be as plain char.
  if (!std::isalpha(first) && first != '#') return 0;
  for (; j < text.size(); ++j) {
    if (text[j] == '<') return 0;
    if (text[j] == '>') return j - i + 1;
  }
  return 0;
}

// The shortest match is "<sprite>", 8 bytes; a closing "</sprite>" has '/' at index 1 and does not
// match.
bool IsSpriteTag(std::string_view tag) { return tag.size() > 7 && tag.substr(1, 6) == "sprite"; }

// UTF-8 continuation bytes have the form 10xxxxxx. In C3 A9 the lead byte counts and A9 does not,
// giving one character.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string TMP_Text::StripTags(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      if (size_t n = TagLength(text, i)) {
        i += n;
        continue;
      }
    }
    // A '<' that opens no tag lands here too and is kept as text.
    out.push_back(text[i++]);
  }
  return out;
}

int TMP_Text::CountVisible(std::string_view text, bool richText) {
  int count = 0;
  for (size_t i = 0; i < text.size();) {
    if (richText && text[i] == '<') {
      if (size_t n = TagLength(text, i)) {
        if (IsSpriteTag(text.substr(i, n))) ++count;
        i += n;
        continue;
      }
    }
    if (!IsContinuationByte(text[i])) ++count;
    ++i;
  }
  return count;
}

void TMP_Text::set_text(std::string value) {
  text_ = std::move(value);
  Parse();
}

void TMP_Text::set_richText(bool v) {
  richText_ = v;
  Parse();
}

std::string TMP_Text::GetParsedText() const { return richText_ ? StripTags(text_) : text_; }

void TMP_Text::Parse() { info_.characterCount = CountVisible(text_, richText_); }

void TMP_Text::set_fontSharedMaterial(Material* m) {
  sharedFont_ = m;
  // The copy was made from the earlier shared material; dropping it lets the next fontMaterial
  // call copy the new one.
  if (instance_) {
    Object::Destroy(instance_.get());
    instance_ = nullptr;
  }
}

Material* TMP_Text::fontMaterial() {
  if (instance_) return instance_.get();
  Material* copy = sharedFont_ ? Material::Create(sharedFont_.get()) : Material::Create(Shader::Find("TextMeshPro/Distance Field"));
  copy->set_name((sharedFont_ ? sharedFont_->name() : std::string("Font Material")) + " (Instance)");
  instance_ = copy;
  return copy;
}

Material* TMP_Text::materialForRendering() const {
  if (instance_) return instance_.get();
  return sharedFont_ ? sharedFont_.get() : Graphic::materialForRendering();
}

void TMP_Text::Serialize(Archive& a) {
  Graphic::Serialize(a);
  a("text", text_);
  a("richText", richText_);
  a("fontSize", fontSize_);
  a("maxVisibleCharacters", maxVisibleCharacters_);
  a("margin", margin_);
  a("fontSharedMaterial", sharedFont_);
  // The count is not archived, so it is rebuilt from the loaded text and flag.
  if (a.reading()) {
    if (maxVisibleCharacters_ < 0) maxVisibleCharacters_ = 0;
    Parse();
  }
}

void TMP_Text::OnDestroy() {
  if (instance_) Object::Destroy(instance_.get());
  instance_ = nullptr;
}

}  // namespace engine
