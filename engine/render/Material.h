#pragma once
// Materials, headless: a shader, named properties (floats, colours, vectors, textures), keywords and a
// render queue. Properties are addressed by name or by Shader::PropertyToID(name).
// Data asset: {"type": "Material", "fields": {"shader": "Standard", "renderQueue": -1,
//   "floats": {"_Glossiness": 0.5}, "colors": {"_Color": {"r": 1, "g": 0, "b": 0, "a": 1}},
//   "vectors": {"_Tiling": [1, 1, 0, 0]}, "textures": {"_MainTex": {"asset": "textures/wall.asset"}},
//   "keywords": ["_EMISSION"]}}.
// Reading a property that was never set gives 0 (floats, vectors), white (colours) or null
// (textures); `color` is "_Color" and `mainTexture` is "_MainTex".
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {

class Archive;

class Material : public ScriptableObject {
 public:
  Material();

  // The engine's new Material(shader): a runtime material owned by the engine. A null shader is
  // logged and replaced by the error shader.
  static Material* Create(Shader* shader);
  // The engine's new Material(source): a copy with the same name, shader and properties.
  static Material* Create(const Material* source);

  Shader* shader() const { return shader_.get(); }
  void set_shader(Shader* shader);
  Color color() const { return GetColor(ColorId()); }
  void set_color(const Color& c) { SetColor(ColorId(), c); }
  Texture* mainTexture() const { return GetTexture(MainTexId()); }
  void set_mainTexture(Texture* t) { SetTexture(MainTexId(), t); }
  // -1 means the shader's queue (2000, geometry).
  int renderQueue() const { return renderQueue_ < 0 ? 2000 : renderQueue_; }
  void set_renderQueue(int q) { renderQueue_ = q < -1 ? -1 : q; }

  void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
  void SetFloat(int id, float v) { floats_[id] = v; }
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  float GetFloat(int id) const;
  // Integers are kept as floats, as the engine does.
  void SetInt(std::string_view name, int v) { SetFloat(name, static_cast<float>(v)); }
  void SetInt(int id, int v) { SetFloat(id, static_cast<float>(v)); }
  int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
  int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
  // Colours and vectors share their storage: a colour reads back as a vector and the other way round.
  void SetColor(std::string_view name, const Color& c) { SetColor(Shader::PropertyToID(name), c); }
  void SetColor(int id, const Color& c) { vectors_[id] = {Vector4(c), true}; }
  Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  Color GetColor(int id) const;
  void SetVector(std::string_view name, const Vector4& v) { SetVector(Shader::PropertyToID(name), v); }
  void SetVector(int id, const Vector4& v) { vectors_[id] = {v, false}; }
  Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  Vector4 GetVector(int id) const;
  void SetTexture(std::string_view name, Texture* t) { SetTexture(Shader::PropertyToID(name), t); }
  void SetTexture(int id, Texture* t) { textures_[id] = t; }
  Texture* GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
  Texture* GetTexture(int id) const;
  // A property this material has a value for.
  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }
  bool HasProperty(int id) const;

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  // Sorted.
  const std::vector<std::string>& shaderKeywords() const { return keywords_; }
  void set_shaderKeywords(std::vector<std::string> keywords);

  // Properties and keywords of the other material (the shader and the queue stay).
  void CopyPropertiesFromMaterial(const Material* other);

  void Serialize(Archive& a) override;

 private:
  struct Vec {
    Vector4 value;
    bool isColor = false;
  };
  static int ColorId();
  static int MainTexId();

  Ref<Shader> shader_;
  int renderQueue_ = -1;
  std::unordered_map<int, float> floats_;
  std::unordered_map<int, Vec> vectors_;
  std::unordered_map<int, Ref<Texture>> textures_;
  std::vector<std::string> keywords_;
};

}  // namespace engine
