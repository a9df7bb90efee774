#pragma once
// Lays decals flat on the floor (world height 0.1) under the object, turned by a random yaw and
// scaled by a random size, tinted with the colour copied from the colour source when the spawner
// wakes. A spread decal's spread property then grows for about 3 s to just below 0.225.
// Each decal spreads on its own material instance: a new decal never cuts short an earlier one.
//
// Scene fields: "decalPrefab" (Decal prefab), "colorSource" (a component implementing IColorSource,
// or a Light or UI graphic), "minSize", "maxSize" (Sizes).
#include "audio_fx/HitPieceShedder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/render/Shader.h"

namespace engine {
class Archive;
class Component;
class GameObject;
class Material;
}  // namespace engine

namespace game {

class DecalSpawner : public engine::MonoBehaviour {
 public:
  static constexpr const char* kSpreadProperty = "_Spread";
  static constexpr float kFloorHeight = 0.1f;
  static constexpr float kSpreadLimit = 0.24f;
  static constexpr float kSpreadRate = 0.15f;
  static constexpr float kSpreadSlowdown = 0.05f;

  // The colour of a colour source: IColorSource, else a light's or a UI graphic's colour; null
  // or none of these gives no colour.
  static bool ReadColor(const engine::Component* source, engine::Color& out);

  void Awake() override;
  // A new decal, placed, tinted and spreading (nothing without a prefab, logged).
  void SpawnAndSpread();
  // The same without the spread.
  void SpawnDecal();
  void PlaceDecal(engine::GameObject* decal);
  // Takes the decal's material instance: spread 0 and the tint on it.
  void Attach(engine::GameObject* decal);
  // Starts the spread of the last decal again from 0.
  void RestartSpread();
  engine::IEnumerator Spread(engine::Ref<engine::Material> material);

  engine::GameObject* decalPrefab() const;
  void set_decalPrefab(engine::GameObject* prefab);
  engine::Component* colorSource() const;
  void set_colorSource(engine::Component* source);
  float minSize() const { return minSize_; }
  float maxSize() const { return maxSize_; }
  void set_sizes(float minSize, float maxSize) {
    minSize_ = minSize;
    maxSize_ = maxSize;
  }
  engine::Color color() const { return color_; }
  engine::Material* decalMaterial() const;
  // The decal made last (null when none or destroyed).
  engine::GameObject* lastDecal() const;
  int colorProperty() const { return colorProperty_; }
  int spreadProperty() const { return spreadProperty_; }

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<DecalSpawner>& t) {
    t.Method("SpawnAndSpread", &DecalSpawner::SpawnAndSpread);
    t.Method("SpawnDecal", &DecalSpawner::SpawnDecal);
    t.Method("RestartSpread", &DecalSpawner::RestartSpread);
  }

 private:
  void Make(bool spread);

  int colorProperty_ = engine::Shader::PropertyToID(HitPieceShedder::kColorProperty);
  engine::Ref<engine::GameObject> decalPrefab_;
  engine::Ref<engine::Component> colorSource_;
  float minSize_ = 0.f;
  float maxSize_ = 0.f;
  engine::Color color_ = engine::Color::white();
  engine::Ref<engine::Material> decalMaterial_;
  int spreadProperty_ = engine::Shader::PropertyToID(kSpreadProperty);
  engine::Ref<engine::GameObject> lastDecal_;
  engine::Coroutine lastSpread_;
};

}  // namespace game
