/*
 * Implements the effect overrides, the profile that owns them and the volume that picks a profile.
 * Adding an override and loading one from data both end in VolumeProfile::Insert, which keeps the
 * rule of one override per type. Volume::profile() makes a private profile on first read, and
 * OnDestroy removes it. Nothing here blends or applies the effects.
 */
#include "engine/render/Volume.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

// --- overrides -----------------------------------------------------------------

void VolumeComponent::SetAllOverridesTo(bool state) {
  // The pointers lead into this object's own parameters, so a parameter missing from a subclass's
  // overrideFlags() would keep its old state here.
  for (bool* flag : overrideFlags()) *flag = state;
}

void Bloom::Serialize(Archive& a) {
  VolumeComponent::Serialize(a);
  a("threshold", threshold);
  a("intensity", intensity);
  a("scatter", scatter);
  a("tint", tint);
}
std::vector<bool*> Bloom::overrideFlags() {
  return {&threshold.overrideState, &intensity.overrideState, &scatter.overrideState, &tint.overrideState};
}

void Vignette::Serialize(Archive& a) {
  VolumeComponent::Serialize(a);
  a("color", color);
  a("center", center);
  a("intensity", intensity);
  a("smoothness", smoothness);
}
std::vector<bool*> Vignette::overrideFlags() {
  return {&color.overrideState, &center.overrideState, &intensity.overrideState, &smoothness.overrideState};
}

void ColorAdjustments::Serialize(Archive& a) {
  VolumeComponent::Serialize(a);
  a("postExposure", postExposure);
  a("contrast", contrast);
  a("saturation", saturation);
  a("colorFilter", colorFilter);
}
std::vector<bool*> ColorAdjustments::overrideFlags() {
  return {&postExposure.overrideState, &contrast.overrideState, &saturation.overrideState,
          &colorFilter.overrideState};
}

void MotionBlur::Serialize(Archive& a) {
  VolumeComponent::Serialize(a);
  a("intensity", intensity);
  a("clamp", clamp);
}
std::vector<bool*> MotionBlur::overrideFlags() { return {&intensity.overrideState, &clamp.overrideState}; }

// --- profile -------------------------------------------------------------------

VolumeProfile::VolumeProfile() = default;
VolumeProfile::~VolumeProfile() = default;

// Takes ownership in either outcome: a refused component is destroyed when this returns null. The
// returned pointer is borrowed and lasts until the override is removed or the profile is loaded
// again or destroyed.
VolumeComponent* VolumeProfile::Insert(std::unique_ptr<VolumeComponent> component, bool overrides) {
  // Dereferencing gives the dynamic type, so Bloom and Vignette differ here although both arrive
  // as VolumeComponent.
  const std::type_info& type = typeid(*component);
  for (const auto& c : components_)
    if (typeid(*c) == type) {
      Debug::LogError("VolumeProfile '" + name() + "': it has a " + std::string(c->typeName()) +
                      " override already; a profile holds one override per type");
      return nullptr;
    }
  if (overrides) component->SetAllOverridesTo(true);
  component->set_name(std::string(component->typeName()));
  components_.push_back(std::move(component));
  isDirty = true;
  return components_.back().get();
}

bool VolumeProfile::RemoveExact(const std::type_info& type) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&type](const std::unique_ptr<VolumeComponent>& c) { return typeid(*c) == type; });
  if (it == components_.end()) return false;
  // Erasing destroys the override, so raw pointers from TryGet or Add dangle afterwards; the rest
  // keep their order.
  components_.erase(it);
  isDirty = true;
  return true;
}

void VolumeProfile::Serialize(Archive& a) {
  if (a.writing()) {
    Json list = Json::array();
    for (const auto& c : components_) {
      Json item = Json::object();
      item["type"] = std::string(c->typeName());
      // The child archive writes into item and uses the parent's references, so object links
      // inside an override are handled in the same context as the profile's own.
      Archive child(Archive::Mode::Write, item, a.references());
      c->Serialize(child);
      list.push_back(std::move(item));
    }
    a.node()["components"] = std::move(list);
    return;
  }
  // A missing field or one that is not a list returns before the clear below, leaving the present
  // overrides untouched.
  if (!a.Has("components")) return;
  const Json& list = a.node()["components"];
  if (!list.is_array()) {
    a.Error("field 'components' is not a list of overrides");
    return;
  }
  // Loading replaces the overrides rather than merging them, which also keeps old entries from
  // clashing with loaded ones of the same type.
  components_.clear();
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& item = list[i];
    const std::string where = "components[" + std::to_string(i) + "]";
    if (!item.is_object() || !item.contains("type") || !item["type"].is_string()) {
      a.Error(where + " has no override type; skipped");
      continue;
    }
    const std::string type = item["type"].get<std::string>();
    std::unique_ptr<Object> made = TypeRegistry::Create(type);
    // The registry can create other kinds of object too, such as "Light". The cast gives null for
    // those, and made then frees the object.
    auto* component = dynamic_cast<VolumeComponent*>(made.get());
    if (!component) {
      a.Error(where + ": '" + type + "' is not a volume override type; skipped");
      continue;
    }
    // Ownership moves from the Object pointer to the VolumeComponent pointer; without the release,
    // both would delete the same object.
    made.release();
    std::unique_ptr<VolumeComponent> owned(component);
    Json fields = item;
    std::vector<std::string> errors;
    // Errors are collected separately so that each can be passed on with its position, such as
    // "components[2]: ...".
    Archive child(Archive::Mode::Read, fields, a.references(), &errors);
    component->Serialize(child);
    for (auto& e : errors) a.Error(where + ": " + e);
    // The false matters: true would mark every parameter as overridden and lose the overrideState
    // values just read.
    if (!Insert(std::move(owned), false)) a.Error(where + ": a second " + type + " override; skipped");
  }
  // Insert raised the flag for each loaded entry, but loading does not count as a change.
  isDirty = false;
}

// --- volume --------------------------------------------------------------------

void Volume::set_weight(float v) { weight_ = std::clamp(v, 0.f, 1.f); }

void Volume::set_blendDistance(float v) { blendDistance_ = std::max(0.f, v); }

VolumeProfile* Volume::profile() {
  if (instance_) return instance_.get();
  VolumeProfile* copy = nullptr;
  if (VolumeProfile* shared = sharedProfile_.get()) {
    copy = Object::Instantiate(shared);
  }
  // Reached without a shared profile, and also if Instantiate gave null, so the caller gets a
  // profile in those cases too.
  if (!copy) {
    copy = ScriptableObject::CreateInstance<VolumeProfile>();
    copy->set_name(gameObject() ? gameObject()->name() + " Profile" : std::string("Volume Profile"));
  }
  instance_ = copy;
  // Recorded apart from instance_, because set_profile can later point that at a profile this
  // volume did not make.
  madeHere_ = copy;
  return copy;
}

void Volume::Serialize(Archive& a) {
  a("isGlobal", isGlobal_);
  a("weight", weight_);
  a("priority", priority_);
  a("blendDistance", blendDistance_);
  a("sharedProfile", sharedProfile_);
  // The archive fills the fields directly, past the setters. Running them again applies the
  // limits: a weight of 1.5 becomes 1 and a blendDistance of -2 becomes 0.
  if (a.reading()) {
    set_weight(weight_);
    set_blendDistance(blendDistance_);
  }
}

void Volume::OnDestroy() {
  // Goes by madeHere_ and not instance_, so a profile handed in through set_profile survives the
  // volume.
  if (VolumeProfile* made = madeHere_.get()) Object::Destroy(made);
  madeHere_ = nullptr;
  instance_ = nullptr;
}

void RegisterVolumeTypes() {
  TypeRegistry::Register<Volume>("Volume");
  TypeRegistry::Register<VolumeProfile>("VolumeProfile");
  TypeRegistry::Register<Bloom>("Bloom");
  TypeRegistry::Register<Vignette>("Vignette");
  TypeRegistry::Register<ColorAdjustments>("ColorAdjustments");
  TypeRegistry::Register<MotionBlur>("MotionBlur");
}

}  // namespace engine
