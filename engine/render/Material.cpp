/*
 * Keeps a material's shader, render queue, keywords and property values, the values in maps keyed
 * by Shader's property ids. Keywords are a sorted list without duplicates, and the binary searches
 * depend on that order. Saving turns ids back into names, and loading passes the named values
 * through the setters, which look the ids up again.
 */
#include "engine/render/Material.h"

#include <algorithm>
#include <map>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {
constexpr const char* kDefaultShader = "Standard";
constexpr const char* kErrorShader = "Hidden/InternalErrorShader";
}  // namespace

Material::Material() : shader_(Shader::Find(kDefaultShader)) {}

// The id is looked up once and then kept, so reading the main colour needs no further name lookup.
int Material::ColorId() {
  static const int id = Shader::PropertyToID("_Color");
  return id;
}

int Material::MainTexId() {
  static const int id = Shader::PropertyToID("_MainTex");
  return id;
}

Material* Material::Create(Shader* shader) {
  auto* m = ScriptableObject::CreateInstance<Material>();
  if (!IsAlive(shader)) {
    Debug::LogError("new Material: the shader is null");
    // The error shader has to be found, since its name is read just below.
    shader = Shader::Find(kErrorShader);
  }
  m->shader_ = shader;
  m->set_name(shader->name());
  return m;
}

Material* Material::Create(const Material* source) {
  if (!IsAlive(source)) {
    Debug::LogError("new Material: the source material is null");
    // The cast selects the Shader overload; a bare nullptr would fit both.
    return Create(static_cast<Shader*>(nullptr));
  }
  auto* m = ScriptableObject::CreateInstance<Material>();
  m->set_name(source->name());
  m->shader_ = source->shader_;
  // Copies the raw field, because renderQueue() would turn -1 into a fixed 2000. The shader and
  // queue are set here as CopyPropertiesFromMaterial leaves them alone.
  m->renderQueue_ = source->renderQueue_;
  m->CopyPropertiesFromMaterial(source);
  return m;
}

void Material::set_shader(Shader* shader) {
  if (!IsAlive(shader)) {
    Debug::LogError("Material '" + name() + "': the shader is null");
    return;
  }
  shader_ = shader;
}

float Material::GetFloat(int id) const {
  auto it = floats_.find(id);
  return it == floats_.end() ? 0.f : it->second;
}

Color Material::GetColor(int id) const {
  auto it = vectors_.find(id);
  return it == vectors_.end() ? Color::white() : Color(it->second.value);
}

Vector4 Material::GetVector(int id) const {
  auto it = vectors_.find(id);
  return it == vectors_.end() ? Vector4() : it->second.value;
}

Texture* Material::GetTexture(int id) const {
  auto it = textures_.find(id);
  return it == textures_.end() ? nullptr : it->second.get();
}

// Tests for the key, not the value, so a texture set to null still counts.
bool Material::HasProperty(int id) const {
  return floats_.count(id) || vectors_.count(id) || textures_.count(id);
}

void Material::EnableKeyword(std::string_view keyword) {
  auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
  // lower_bound gives either the keyword itself or the place where it belongs, so inserting there
  // keeps the list sorted.
  if (it == keywords_.end() || *it != keyword) keywords_.insert(it, std::string(keyword));
}

void Material::DisableKeyword(std::string_view keyword) {
  auto it = std::lower_bound(keywords_.begin(), keywords_.end(), keyword);
  if (it != keywords_.end() && *it == keyword) keywords_.erase(it);
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::binary_search(keywords_.begin(), keywords_.end(), keyword);
}

void Material::set_shaderKeywords(std::vector<std::string> keywords) {
  std::sort(keywords.begin(), keywords.end());
  // unique drops only neighbouring duplicates, so the sort must come first: B, A, B becomes A, B.
  keywords.erase(std::unique(keywords.begin(), keywords.end()), keywords.end());
  keywords_ = std::move(keywords);
}

void Material::CopyPropertiesFromMaterial(const Material* other) {
  if (!IsAlive(other)) {
    Debug::LogError("Material '" + name() + "': CopyPropertiesFromMaterial of a null material");
    return;
  }
  if (other == this) return;
  // Whole maps are replaced, so a property that only this material had is gone afterwards.
  floats_ = other->floats_;
  vectors_ = other->vectors_;
  textures_ = other->textures_;
  keywords_ = other->keywords_;
}

void Material::Serialize(Archive& a) {
  std::string shaderName = shader_ ? shader_->name() : std::string(kDefaultShader);
  a("shader", shaderName);
  a("renderQueue", renderQueue_);
  std::map<std::string, float> floats;
  std::map<std::string, Color> colors;
  std::map<std::string, Vector4> vectors;
  std::map<std::string, Ref<Texture>> textures;
  std::vector<std::string> keywords = keywords_;
  if (a.writing()) {
    for (auto& [id, v] : floats_) floats[Shader::IdToProperty(id)] = v;
    for (auto& [id, v] : vectors_) {
      // The flag remembers which setter was used last, so a value goes out under the same heading
      // it came from.
      if (v.isColor) colors[Shader::IdToProperty(id)] = Color(v.value);
      else vectors[Shader::IdToProperty(id)] = v.value;
    }
    for (auto& [id, t] : textures_) textures[Shader::IdToProperty(id)] = t;
  }
  a("floats", floats);
  a("colors", colors);
  a("vectors", vectors);
  a("textures", textures);
  a("keywords", keywords);
  if (!a.reading()) return;
  if (!shaderName.empty()) shader_ = Shader::Find(shaderName);
  // The setter raises anything below -1 to -1, so a loaded -5 means the shader's queue.
  if (a.Has("renderQueue")) set_renderQueue(renderQueue_);
  // Loaded properties are laid over those already held, and names not in the data keep their
  // values. Keywords are replaced as a whole.
  for (auto& [n, v] : floats) SetFloat(n, v);
  for (auto& [n, v] : colors) SetColor(n, v);
  for (auto& [n, v] : vectors) SetVector(n, v);
  for (auto& [n, t] : textures) SetTexture(n, t.get());
  set_shaderKeywords(std::move(keywords));
}

}  // namespace engine
