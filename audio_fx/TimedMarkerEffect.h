#pragma once
// Shows a pooled, tinted mesh flip-book (MeshFrameAnimator) at a hit point, parented to this object,
// and can shed a debris piece of a linked HitPieceShedder at the same time. After Release nothing
// more is shown.
// Scene fields: "color", "pieceShedder", "marker" (asset reference of the marker prefab; without it
// there is no pool and nothing shows).
#include <memory>

#include "audio_fx/MeshFrameAnimator.h"
#include "core/AddressablePool.h"
#include "engine/addressables/Addressables.h"
#include "core/IHitMarker.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Shader.h"

namespace engine {
class Archive;
}

namespace game {

class HitPieceShedder;

class TimedMarkerEffect : public engine::MonoBehaviour, public IHitMarker {
 public:
  static constexpr int kPoolSize = 5;

  TimedMarkerEffect();
  ~TimedMarkerEffect() override;

  void Awake() override;
  // Show at the position, then shed a piece of the linked shedder when there is one.
  void ShowAndShed(const engine::Vector3& position) override;
  void Show(const engine::Vector3& position);
  // Gives every marker back to Addressables; later shows do nothing.
  void Release();

  engine::Color color() const { return color_; }
  void set_color(const engine::Color& c) { color_ = c; }
  HitPieceShedder* pieceShedder() const;
  void set_pieceShedder(HitPieceShedder* shedder);
  const engine::AssetReference& marker() const { return marker_; }
  void set_marker(engine::AssetReference reference) { marker_ = std::move(reference); }
  bool released() const { return released_; }
  AddressablePool<MeshFrameAnimator>* pool() const { return pool_.get(); }

  void Serialize(engine::Archive& a) override;

  static void Reflect(engine::TypeBuilder<TimedMarkerEffect>& t) { t.Method("Release", &TimedMarkerEffect::Release); }

 private:
  int colorProperty_;
  engine::Color color_ = engine::Color::white();
  engine::Ref<HitPieceShedder> pieceShedder_;
  engine::AssetReference marker_;
  std::unique_ptr<AddressablePool<MeshFrameAnimator>> pool_;
  bool released_ = false;
};

}  // namespace game
