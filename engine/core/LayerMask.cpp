/*
 * Keeps one table of 32 layer names for the whole process and translates between names, indexes
 * and bit masks. An empty string marks an unnamed layer, and the lookups and the loader both
 * depend on that. Loading fills a separate array and replaces the table only once every entry has
 * passed, so a rejected file changes nothing. The table is shared without a lock.
 */
#include "engine/core/LayerMask.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Debug.h"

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

// Built on first use, so other static initialisers can call in whatever their order.
std::array<std::string, 32>& Table() {
  static std::array<std::string, 32> table = DefaultNames();
  return table;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view layerName) {
  // Without this an empty name would match the first unnamed slot, which is 3 in the default
  // table.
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
    // "Water" and "UI" give bits 4 and 5, so 16 + 32 = 48. The shift is unsigned because layer 31
    // uses the top bit, which makes the returned int negative.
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

bool LayerMask::LoadLayerTable(const std::string& relativePath) {
  const std::string where = "Layer table '" + relativePath + "'";
  std::optional<std::string> text = AssetDatabase::ReadText(relativePath);
  if (!text) {
    Debug::LogError(where + " cannot be read");
    return false;
  }
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  // Parsing reports failure as a discarded value instead of throwing. contains must come before
  // the index, since a const document cannot create a lacking key.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array()) {
    Debug::LogError(where + " is malformed (expected {\"layers\": [...]})");
    return false;
  }
  std::array<std::string, 32> names;
  for (const nlohmann::json& entry : doc["layers"]) {
    if (!entry.is_object() || !entry.contains("index") || !entry["index"].is_number_integer() ||
        !entry.contains("name") || !entry["name"].is_string()) {
      Debug::LogError(where + ": every entry needs an integer \"index\" and a text \"name\"");
      return false;
    }
    const int index = entry["index"].get<int>();
    const std::string name = entry["name"].get<std::string>();
    if (index < 0 || index >= 32) {
      Debug::LogError(where + ": layer " + std::to_string(index) + " is outside 0..31");
      return false;
    }
    if (name.empty()) {
      Debug::LogError(where + ": layer " + std::to_string(index) + " has an empty name");
      return false;
    }
    // A filled slot means the index was already used; this works because empty names are refused
    // just above.
    if (!names[index].empty()) {
      Debug::LogError(where + ": layer " + std::to_string(index) + " is named twice");
      return false;
    }
    // Slots still empty cannot match, as name is not empty here.
    for (const std::string& other : names)
      if (other == name) {
        Debug::LogError(where + ": the name '" + name + "' is given to two layers");
        return false;
      }
    names[index] = name;
  }
  Table() = names;
  return true;
}

}  // namespace engine
