#pragma once
// The optical settings a virtual camera hands to the real camera. Scene fields (under "m_Lens"):
// {"FieldOfView": 40, "OrthographicSize": 10, "NearClipPlane": 0.1, "FarClipPlane": 5000, "Dutch": 0}.
#include "engine/core/Archive.h"

namespace engine {

struct LensSettings {
  float FieldOfView = 40.f;  // vertical, degrees
  float OrthographicSize = 10.f;
  float NearClipPlane = 0.1f;
  float FarClipPlane = 5000.f;
  float Dutch = 0.f;  // roll around the view axis, degrees

  void Serialize(Archive& a) {
    a("FieldOfView", FieldOfView);
    a("OrthographicSize", OrthographicSize);
    a("NearClipPlane", NearClipPlane);
    a("FarClipPlane", FarClipPlane);
    a("Dutch", Dutch);
  }
};

}  // namespace engine
