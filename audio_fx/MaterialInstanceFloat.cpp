/*
 * Builds a private highlight copy of a text's material and swaps the text between the two. Awake
 * must run first, since it fills both material references; the apply and restore calls then only
 * assign one of them through Use. Destruction undoes the swap and frees the copy.
 */
#include "audio_fx/MaterialInstanceFloat.h"

#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/ui/ShaderUtilities.h"

namespace game {

int MaterialInstanceFloat::HighlightPropertyId() { return engine::ShaderUtilities::ID_GlowPower(); }

void MaterialInstanceFloat::Serialize(engine::Archive& a) { a("text", text); }

// If this ends early, both references stay empty and a later Use logs an error instead of giving
// the text a null material.
void MaterialInstanceFloat::Awake() {
  if (!text) {
    engine::Debug::LogError("MaterialInstanceFloat: '" + name() + "' has no text");
    return;
  }
  engine::Material* source = text->fontSharedMaterial();
  if (!source) {
    engine::Debug::LogError("MaterialInstanceFloat: the text of '" + name() + "' has no material");
    return;
  }
  source_ = source;
  // The source may be shared with other texts, so the float is set on a copy and they keep their
  // look.
  engine::Material* copy = engine::Material::Create(source);
  copy->set_name(source->name() + " (Highlight)");
  copy->SetFloat(HighlightPropertyId(), 1.0f);
  highlight_ = copy;
}

void MaterialInstanceFloat::OnDestroy() {
  // A text that outlives this component gets its own material back before the copy goes.
  if (text && highlight_ && text->fontSharedMaterial() == highlight_.get() && source_)
    text->set_fontSharedMaterial(source_.get());
  if (highlight_) engine::Object::Destroy(highlight_.get());
  highlight_ = nullptr;
}

// The step is the caller's name and serves only the error message.
void MaterialInstanceFloat::Use(engine::Material* material, const char* step) {
  if (!text || !material) {
    engine::Debug::LogError(std::string("MaterialInstanceFloat.") + step + ": '" + name() +
                            "' has no text or material");
    return;
  }
  text->set_fontSharedMaterial(material);
}

void MaterialInstanceFloat::ApplyHighlight() { Use(highlight_.get(), "ApplyHighlight"); }
void MaterialInstanceFloat::RestoreSource() { Use(source_.get(), "RestoreSource"); }

}  // namespace game
