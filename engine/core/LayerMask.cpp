#include "engine/core/LayerMask.h"

#include <utility>

#include "engine/math/Mathf.h"

namespace engine {

namespace {

std::array<std::string, 32> DefaultNames() {
  std::array<std::string, 32> names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

std::array<std::string, 32>& Table() {
  static std::array<std::string, 32> table = DefaultNames();
  return table;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view layerName) {
  if (layerName.empty()) return -1;
  const auto& table = Table();
  for (int i = 0; i < 32; ++i)
    if (table[i] == layerName) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Table()[layer];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
  unsigned mask = 0;
  for (std::string_view name : layerNames) {
    const int layer = NameToLayer(name);
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

int LayerMask::GetMask(const std::vector<std::string>& layerNames) {
  unsigned mask = 0;
  for (const std::string& name : layerNames) {
    const int layer = NameToLayer(name);
    if (layer >= 0) mask |= 1u << layer;
  }
  return static_cast<int>(mask);
}

void LayerMask::SetLayerNames(const std::array<std::string, 32>& names) { Table() = names; }

bool LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) {
    math_detail::ReportError("LayerMask.SetLayerName: layer " + std::to_string(layer) + " is outside 0..31");
    return false;
  }
  Table()[layer] = std::move(name);
  return true;
}

void LayerMask::ResetLayerNames() { Table() = DefaultNames(); }

}  // namespace engine
