#pragma once
// Leaves one decal, picked at random from a list, where the object last collided (1 mm above the
// contact, facing along the contact normal), tinted and randomly sized. Before any collision the
// decal goes to the world origin with zero angles.
// Scene fields: "decalPrefabs" (Decal prefabs, not empty), "minSize", "maxSize" (Sizes), "color".
#include <vector>

#include "audio_fx/HitPieceShedder.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Shader.h"

namespace engine {
class Archive;
class GameObject;
struct Collision;
}  // namespace engine

namespace game {

class RandomDecalSpawner : public engine::MonoBehaviour {
 public:
  static constexpr float kLift = 0.001f;

  void Spawn();
  // The new decal, or null (logged) when the list is empty or the picked prefab is missing.
  engine::GameObject* SpawnRandom();
  // Any prefab of the list, each as likely; null for an empty list.
  engine::GameObject* PickPrefab() const;
  void OnCollisionEnter(const engine::Collision& collision) override;

  const std::vector<engine::Ref<engine::GameObject>>& decalPrefabs() const { return decalPrefabs_; }
  void set_decalPrefabs(std::vector<engine::Ref<engine::GameObject>> list) { decalPrefabs_ = std::move(list); }
  void set_sizes(float minSize, float maxSize) {
    minSize_ = minSize;
    maxSize_ = maxSize;
  }
  engine::Color color() const { return color_; }
  void set_color(const engine::Color& c) { color_ = c; }
  engine::Vector3 spawnPosition() const { return spawnPosition_; }
  engine::Vector3 spawnAngles() const { return spawnAngles_; }
  int colorProperty() const { return colorProperty_; }

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<RandomDecalSpawner>& t) { t.Method("Spawn", &RandomDecalSpawner::Spawn); }

 private:
  int colorProperty_ = engine::Shader::PropertyToID(HitPieceShedder::kColorProperty);
  std::vector<engine::Ref<engine::GameObject>> decalPrefabs_;
  float minSize_ = 0.f;
  float maxSize_ = 0.f;
  engine::Color color_ = engine::Color::white();
  engine::Vector3 spawnPosition_;
  engine::Vector3 spawnAngles_;
};

}  // namespace game
