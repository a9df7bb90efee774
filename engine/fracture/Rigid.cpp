/*
 * Collects damage on a body and splits it into box slabs when the maximum is reached. ApplyDamage
 * and Demolish both run Initialize first, because the split needs the centre and size it caches.
 * demolished_ then closes both paths.
 */
#include "engine/fracture/Rigid.h"

#include <algorithm>
#include <string>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Rigid::Serialize(Archive& a) {
  a("maxDamage", maxDamage);
  a("fragmentCount", fragmentCount);
  a("demolitionSound", demolitionSound);
  a("fragmentLayer", fragmentLayer);
}

void Rigid::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  if (auto* box = GetComponent<BoxCollider>()) {
    center_ = box->center();
    size_ = box->size();
  }
  demolitionSoundReady_ = demolitionSound;
}

bool Rigid::ApplyDamage(float amount, const Vector3&, float) {
  if (demolished_) return false;
  // Negated so that NaN, which fails every comparison, is refused too.
  if (!(amount >= 0.0f)) {
    Debug::LogError("Rigid.ApplyDamage on '" + gameObject()->name() + "': refused amount " + std::to_string(amount));
    return false;
  }
  Initialize();
  damage_ = std::min(damage_ + amount, maxDamage);
  if (damage_ < maxDamage) return false;
  Demolish();
  return true;
}

void Rigid::Demolish() {
  if (demolished_) return;
  Initialize();
  // Set before the event is raised, so a handler calling back into Demolish or ApplyDamage returns
  // at once.
  demolished_ = true;
  const int count = std::clamp(fragmentCount, 1, 64);
  Transform* t = transform();
  const Vector3 scale = t->localScale();
  const Vector3 whole{size_.x * scale.x, size_.y * scale.y, size_.z * scale.z};
  const float width = whole.x / static_cast<float>(count);
  const Vector3 origin = t->position() + t->rotation() * Vector3{center_.x * scale.x, center_.y * scale.y, center_.z * scale.z};
  const Vector3 right = t->rotation() * Vector3{1, 0, 0};
  int layer = gameObject()->layer();
  if (!fragmentLayer.empty()) {
    if (const int named = LayerMask::NameToLayer(fragmentLayer); named >= 0) layer = named;
    else Debug::LogError("Rigid.Demolish on '" + gameObject()->name() + "': no layer named '" + fragmentLayer + "'");
  }
  fragments_.clear();
  for (int i = 0; i < count; ++i) {
    GameObject* go = GameObject::CreateIn(gameObject()->name() + "_frag" + std::to_string(i), gameObject()->scene().handle());
    go->set_layer(layer);
    // Centres of equal slabs: a width of 2 in 4 pieces gives slabs of 0.5 at -0.75, -0.25, 0.25
    // and 0.75.
    go->transform()->set_position(origin + right * ((static_cast<float>(i) + 0.5f) * width - 0.5f * whole.x));
    go->transform()->set_rotation(t->rotation());
    // The size already includes the body's scale, which is not set on the fragment.
    go->AddComponent<BoxCollider>()->set_size({width, whole.y, whole.z});
    go->AddComponent<Rigidbody>();
    Rigid* piece = go->AddComponent<Rigid>();
    piece->demolished_ = true;  // fragments do not split again
    piece->initialized_ = true;
    fragments_.emplace_back(piece);
  }
  gameObject()->SetActive(false);
  // Raised last, so handlers find the fragments complete and the body inactive.
  demolition_.Invoke(this);
}

}  // namespace engine
