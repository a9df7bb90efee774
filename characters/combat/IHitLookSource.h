#pragma once
// Component interface: the renderer whose look changes on a hit, and the material put in its first slot.
namespace engine {
class Material;
class Renderer;
}  // namespace engine

namespace game {

class IHitLookSource {
 public:
  virtual ~IHitLookSource() = default;
  // 1. Null when there is none.
  virtual engine::Renderer* TargetRenderer() = 0;
  // 2. Null when there is none.
  virtual engine::Material* LookMaterial() = 0;
};

}  // namespace game
