/*
 * Makes a decal from the prefab, lays it on the floor under the spawner, tints its material and
 * can animate one shader float on it. Both public spawn calls go through Make, which places the
 * decal, then has Attach fetch the material, then starts Spread, a coroutine advancing once a
 * frame. decalMaterial_ and lastSpread_ describe the newest decal, while each running Spread holds
 * its own material reference, so several decals can spread at once.
 */
#include "audio_fx/DecalSpawner.h"

#include "audio_fx/IColorSource.h"
#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace game {

// The order of the casts decides: a component that implements IColorSource gives that colour even
// if it is also a light or graphic. On false, out is left untouched, which lets Awake keep the
// default white.
bool DecalSpawner::ReadColor(const engine::Component* source, engine::Color& out) {
  if (!engine::IsAlive(source)) return false;
  if (const auto* s = dynamic_cast<const IColorSource*>(source)) {
    out = s->SourceColor();
    return true;
  }
  if (const auto* light = dynamic_cast<const engine::Light*>(source)) {
    out = light->color();
    return true;
  }
  if (const auto* graphic = dynamic_cast<const engine::Graphic*>(source)) {
    out = graphic->color();
    return true;
  }
  return false;
}

void DecalSpawner::Awake() {
  if (!ReadColor(colorSource_.get(), color_))
    engine::Debug::LogError("DecalSpawner on '" + name() + "': the colour source is missing or has no colour; "
                            "decals keep the colour " + color_.ToString());
}

void DecalSpawner::SpawnAndSpread() { Make(true); }

void DecalSpawner::SpawnDecal() { Make(false); }

// The order matters: Attach must replace decalMaterial_ before RestartSpread reads it, or the
// spread would run on the previous decal.
void DecalSpawner::Make(bool spread) {
  engine::GameObject* prefab = decalPrefab_.get();
  if (!prefab) {
    engine::Debug::LogError("DecalSpawner on '" + name() + "': no decal prefab is set (null reference)");
    return;
  }
  engine::GameObject* decal = engine::Object::Instantiate(prefab);
  lastDecal_ = decal;
  PlaceDecal(decal);
  Attach(decal);
  if (spread) RestartSpread();
}

void DecalSpawner::PlaceDecal(engine::GameObject* decal) {
  if (!engine::IsAlive(decal)) return;
  const float yaw = engine::Random::Range(0.f, 360.f);
  const float size = engine::Random::Range(minSize_, maxSize_);
  const engine::Vector3 here = transform()->position();
  engine::Transform* t = decal->transform();
  t->set_position({here.x, kFloorHeight, here.z});
  // Looking straight up tips the decal's forward axis to vertical so that it lies flat; the yaw
  // added on y then turns it within the floor plane.
  t->set_eulerAngles(engine::Quaternion::LookRotation(engine::Vector3::up()).eulerAngles() +
                     engine::Vector3(0.f, yaw, 0.f));
  t->set_localScale({size, size, size});
}

void DecalSpawner::Attach(engine::GameObject* decal) {
  // Dropping the handle without stopping it is what keeps RestartSpread from stopping the earlier
  // decal's coroutine.
  lastSpread_ = {};  // the decal attached before keeps spreading to its end
  engine::Renderer* renderer = engine::IsAlive(decal) ? decal->GetComponent<engine::Renderer>() : nullptr;
  if (!renderer) {
    // With no material held, a following RestartSpread returns early instead of animating an older
    // decal.
    decalMaterial_.Reset();
    engine::Debug::LogError("DecalSpawner on '" + name() + "': the decal has no renderer (null reference)");
    return;
  }
  engine::Material* m = renderer->material();
  decalMaterial_ = m;
  m->SetFloat(spreadProperty_, 0.f);
  m->SetColor(colorProperty_, color_);
}

void DecalSpawner::RestartSpread() {
  // Two spreads on one material would overwrite each other's value every frame, so the running one
  // ends first.
  StopCoroutine(lastSpread_);
  lastSpread_ = {};
  if (!decalMaterial_) return;  // no decal, or it is gone
  lastSpread_ = StartCoroutine(Spread(decalMaterial_));
}

engine::IEnumerator DecalSpawner::Spread(engine::Ref<engine::Material> material) {
  float value = 0.f, time = 0.f, step = 1.f;
  while (step > 0.f && value < kSpreadLimit) {
    engine::Material* m = material.get();
    if (!m) co_return;  // the decal was destroyed
    m->SetFloat(spreadProperty_, value);
    const float dt = engine::Time::deltaTime();
    time += dt;
    // Growth slows linearly: the rate is 0.15 - 0.05 * time, which reaches zero at 3 s. The total
    // stays below 0.15 * 3 - 0.05 * 9 / 2 = 0.225, so normally the step turning non-positive ends
    // the loop, not the 0.24 limit.
    step = dt * kSpreadRate - dt * (time * kSpreadSlowdown);
    value += step;
    co_await engine::NextFrame{};
  }
}

engine::GameObject* DecalSpawner::decalPrefab() const { return decalPrefab_.get(); }
void DecalSpawner::set_decalPrefab(engine::GameObject* prefab) { decalPrefab_ = prefab; }
engine::Component* DecalSpawner::colorSource() const { return colorSource_.get(); }
void DecalSpawner::set_colorSource(engine::Component* source) { colorSource_ = source; }
engine::Material* DecalSpawner::decalMaterial() const { return decalMaterial_.get(); }
engine::GameObject* DecalSpawner::lastDecal() const { return lastDecal_.get(); }

void DecalSpawner::Serialize(engine::Archive& a) {
  a("decalPrefab", decalPrefab_);
  a("colorSource", colorSource_);
  a("minSize", minSize_);
  a("maxSize", maxSize_);
}

}  // namespace game
