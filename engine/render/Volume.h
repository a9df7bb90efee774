#pragma once
// Post-processing volumes, headless: a volume's blend settings and the profile of per-type effect
// overrides it applies. Only the state is kept (nothing is rendered); code switches and tunes it.
//
// A profile holds at most one override per type (Bloom, Vignette, ...); each override has an `active`
// switch and parameters whose `overrideState` says whether the override sets them. `Volume::profile()`
// works like `Renderer::material()`: its first read gives this volume its own copy of `sharedProfile`
// (or a fresh empty profile), so changing it leaves other volumes that share the asset alone; the copy
// is destroyed with the volume. `sharedProfile()` is the assigned asset itself.
//
// Data asset: {"type": "VolumeProfile", "fields": {"components": [
//     {"type": "Bloom", "active": true, "intensity": 1.5, "threshold": {"overrideState": true, "value": 0.8}}]}}
// A parameter is a value (overridden) or {"overrideState", "value"}. Scene fields of a Volume:
// {"isGlobal": true, "weight": 1, "priority": 0, "blendDistance": 0, "sharedProfile": {"asset": "..."}}.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Archive.h"
#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// One parameter of an override: its value and whether the override sets it.
template <class T>
struct VolumeParameter {
  VolumeParameter() = default;
  explicit VolumeParameter(T v, bool overridden = false) : overrideState(overridden), value(v) {}
  // Sets the value and marks it overridden.
  void Override(T v) {
    overrideState = true;
    value = v;
  }
  bool overrideState = false;
  T value{};
};

template <class T>
struct ArchiveTraits<VolumeParameter<T>> {
  static void Write(Archive& a, Json& j, const VolumeParameter<T>& p) {
    j = Json::object();
    j["overrideState"] = p.overrideState;
    a.WriteValue(j["value"], p.value);
  }
  static bool Read(Archive& a, const Json& j, VolumeParameter<T>& p) {
    if (j.is_object() && (j.contains("overrideState") || j.contains("value"))) {
      bool ok = true;
      if (auto it = j.find("overrideState"); it != j.end()) ok = a.ReadValue(*it, p.overrideState) && ok;
      if (auto it = j.find("value"); it != j.end()) ok = a.ReadValue(*it, p.value) && ok;
      return ok;
    }
    T v = p.value;
    if (!a.ReadValue(j, v)) return false;
    p.Override(v);
    return true;
  }
};

// Base of the override types. Owned by its profile; a handle to one tests false once the profile goes.
class VolumeComponent : public ScriptableObject {
 public:
  // Parameters are visited by their subclass; `active` by this base.
  void Serialize(Archive& a) override { a("active", active); }
  // Sets every parameter's overrideState.
  void SetAllOverridesTo(bool state);
  // The registered type name ("Bloom").
  std::string displayName() const { return std::string(typeName()); }

  bool active = true;

 protected:
  // Each subclass lists its parameters' override flags.
  virtual std::vector<bool*> overrideFlags() { return {}; }
};

class Bloom final : public VolumeComponent {
 public:
  void Serialize(Archive& a) override;
  VolumeParameter<float> threshold{0.9f};
  VolumeParameter<float> intensity{0.f};
  VolumeParameter<float> scatter{0.7f};
  VolumeParameter<Color> tint{Color::white()};

 protected:
  std::vector<bool*> overrideFlags() override;
};

class Vignette final : public VolumeComponent {
 public:
  void Serialize(Archive& a) override;
  VolumeParameter<Color> color{Color::black()};
  VolumeParameter<Vector2> center{Vector2(0.5f, 0.5f)};
  VolumeParameter<float> intensity{0.f};
  VolumeParameter<float> smoothness{0.2f};

 protected:
  std::vector<bool*> overrideFlags() override;
};

class ColorAdjustments final : public VolumeComponent {
 public:
  void Serialize(Archive& a) override;
  VolumeParameter<float> postExposure{0.f};
  VolumeParameter<float> contrast{0.f};
  VolumeParameter<float> saturation{0.f};
  VolumeParameter<Color> colorFilter{Color::white()};

 protected:
  std::vector<bool*> overrideFlags() override;
};

class MotionBlur final : public VolumeComponent {
 public:
  void Serialize(Archive& a) override;
  VolumeParameter<float> intensity{0.f};
  VolumeParameter<float> clamp{0.05f};

 protected:
  std::vector<bool*> overrideFlags() override;
};

// The overrides of a volume, at most one per type, in the order they were added.
class VolumeProfile : public ScriptableObject {
 public:
  VolumeProfile();
  ~VolumeProfile() override;

  const std::vector<std::unique_ptr<VolumeComponent>>& components() const { return components_; }

  // The override of type T (an exact type match), or false with out = null.
  template <class T>
  bool TryGet(T*& out) const {
    out = Find<T>();
    return out != nullptr;
  }
  template <class T>
  bool Has() const {
    return Find<T>() != nullptr;
  }
  // A new override of type T (every parameter overridden when `overrides`); null with an error when the
  // profile has one already.
  template <class T>
  T* Add(bool overrides = false) {
    static_assert(std::is_base_of_v<VolumeComponent, T>, "a profile holds volume overrides");
    TypeRegistry::Ensure<T>();
    auto made = std::make_unique<T>();
    return static_cast<T*>(Insert(std::move(made), overrides));
  }
  // Removes the override of type T; false when there is none.
  template <class T>
  bool Remove() {
    return RemoveExact(typeid(T));
  }
  // Set when an override was added or removed since the flag was last cleared.
  bool isDirty = false;

  // {"components": [{"type": "Bloom", ...}]}; an unknown type or a second override of a type is reported
  // and skipped.
  void Serialize(Archive& a) override;

 private:
  template <class T>
  T* Find() const {
    for (const auto& c : components_)
      if (typeid(*c) == typeid(T)) return static_cast<T*>(c.get());
    return nullptr;
  }
  VolumeComponent* Insert(std::unique_ptr<VolumeComponent> component, bool overrides);
  bool RemoveExact(const std::type_info& type);

  std::vector<std::unique_ptr<VolumeComponent>> components_;
};

class Volume final : public Behaviour {
 public:
  bool isGlobal() const { return isGlobal_; }
  void set_isGlobal(bool v) { isGlobal_ = v; }
  // Clamped to 0..1.
  float weight() const { return weight_; }
  void set_weight(float v);
  float priority() const { return priority_; }
  void set_priority(float v) { priority_ = v; }
  // Never below 0.
  float blendDistance() const { return blendDistance_; }
  void set_blendDistance(float v);

  // The assigned profile asset (shared with every volume that names it).
  VolumeProfile* sharedProfile() const { return sharedProfile_.get(); }
  void set_sharedProfile(VolumeProfile* p) { sharedProfile_ = p; }
  // This volume's own profile: made on first read from sharedProfile (or empty without one).
  VolumeProfile* profile();
  // Uses `p` as this volume's own profile, without copying it.
  void set_profile(VolumeProfile* p) { instance_ = p; }
  bool HasInstantiatedProfile() const { return static_cast<bool>(instance_); }
  // The profile in effect: the own one when there is one, else the shared one.
  VolumeProfile* profileRef() const { return instance_ ? instance_.get() : sharedProfile_.get(); }

  void Serialize(Archive& a) override;
  void OnDestroy() override;

 private:
  bool isGlobal_ = true;
  float weight_ = 1.f;
  float priority_ = 0.f;
  float blendDistance_ = 0.f;
  Ref<VolumeProfile> sharedProfile_;
  Ref<VolumeProfile> instance_;
  Ref<VolumeProfile> madeHere_;  // the copy profile() made, destroyed with the volume
};

// Registers Volume, VolumeProfile and the override types by name.
void RegisterVolumeTypes();

}  // namespace engine
