#pragma once
// A light, headless: its settings are kept for the code that reads and animates them.
// Scene fields: {"type": "Point", "intensity": 1, "range": 10, "color": {...}, "spotAngle": 30}.
#include <array>

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/math/Color.h"

namespace engine {

class Archive;

enum class LightType { Spot = 0, Directional = 1, Point = 2, Area = 3 };

template <>
struct EnumTable<LightType> {
  static constexpr std::array members{
      EnumMember<LightType>{LightType::Spot, "Spot"}, EnumMember<LightType>{LightType::Directional, "Directional"},
      EnumMember<LightType>{LightType::Point, "Point"}, EnumMember<LightType>{LightType::Area, "Area"}};
};

class Light final : public Behaviour {
 public:
  LightType type() const { return type_; }
  void set_type(LightType t) { type_ = t; }
  // Never below 0.
  float intensity() const { return intensity_; }
  void set_intensity(float v);
  float range() const { return range_; }
  void set_range(float v);
  Color color() const { return color_; }
  void set_color(const Color& c) { color_ = c; }
  float spotAngle() const { return spotAngle_; }
  void set_spotAngle(float degrees);

  void Serialize(Archive& a) override;

 private:
  LightType type_ = LightType::Point;
  float intensity_ = 1.f;
  float range_ = 10.f;
  Color color_ = Color::white();
  float spotAngle_ = 30.f;
};

}  // namespace engine
