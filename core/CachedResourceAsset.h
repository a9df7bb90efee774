#pragma once
// A data asset loaded lazily from the engine's resources and shared by every holder of the same
// path: each path has its own cached asset.
#include <map>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Ref.h"

namespace game {

class CachedResourceAsset {
 public:
  CachedResourceAsset() = default;
  explicit CachedResourceAsset(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // Loads Path when its asset is not cached (never loaded, unloaded or destroyed).
  void EnsureLoaded();
  // The asset of Path, or null (with a warning) while Path names none; the next call tries again.
  engine::ScriptableObject* Get();
  template <class T>
  T* Get() {
    return dynamic_cast<T*>(Get());
  }
  // Unloads every cached asset; the next Get of each path loads it again.
  static void Unload();
  // The cached asset of a path, or null.
  static engine::ScriptableObject* cached(const std::string& path);

 private:
  std::string path_;
  static inline std::map<std::string, engine::Ref<engine::ScriptableObject>, std::less<>> s_cached;
};

}  // namespace game
