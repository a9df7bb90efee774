#pragma once
// A bit mask of the 32 layers, and the project's table of layer names.
#include <array>
#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int mask) : value(mask) {}             // NOLINT(google-explicit-constructor)
  constexpr operator int() const { return value; }           // NOLINT(google-explicit-constructor)

  // Layer index of a name (case-sensitive); -1 when no layer has that name.
  static int NameToLayer(std::string_view layerName);
  // Name of a layer; "" when unnamed or outside 0..31.
  static std::string LayerToName(int layer);
  // Mask with the bits of the named layers; unknown names are ignored.
  static int GetMask(std::initializer_list<std::string_view> layerNames);
  static int GetMask(const std::vector<std::string>& layerNames);
  template <class... Names>
    requires(sizeof...(Names) > 0 && (std::convertible_to<const Names&, std::string_view> && ...))
  static int GetMask(const Names&... layerNames) {
    return GetMask({std::string_view(layerNames)...});
  }

  // The project's layer table. The default is the engine's built-in one:
  // 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
  // Set it while loading, before other code reads it (the table is not locked).
  static void SetLayerNames(const std::array<std::string, 32>& names);
  // False (and reported) for a layer outside 0..31.
  static bool SetLayerName(int layer, std::string name);
  static void ResetLayerNames();
  // Reads the project's table from a file under the assets folder:
  //   {"layers": [{"index": 8, "name": "Player"}, ...]}  (layers left out stay unnamed)
  // A missing or malformed file, an index outside 0..31, an empty name or a name or index given
  // twice is logged as an error and leaves the current table as it was (false).
  static bool LoadLayerTable(const std::string& relativePath = "layers.json");
};

}  // namespace engine
