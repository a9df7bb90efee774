#pragma once
// One data asset loaded lazily from the engine's resources and shared by every holder: the first
// holder's path decides which asset that is, whatever path later holders carry.
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Ref.h"

namespace game {

class CachedResourceAsset {
 public:
  CachedResourceAsset() = default;
  explicit CachedResourceAsset(std::string path) : path_(std::move(path)) {}

  const std::string& Path() const { return path_; }

  // Loads Path when the shared asset is not there (never loaded, unloaded or destroyed).
  void EnsureLoaded();
  // The shared asset, or null (with a warning) while Path names none; the next call tries again.
  engine::ScriptableObject* Get();
  template <class T>
  T* Get() {
    return dynamic_cast<T*>(Get());
  }
  // Unloads the shared asset; the next Get loads it again.
  static void Unload();
  static engine::ScriptableObject* cached() { return s_cached.get(); }

 private:
  std::string path_;
  static inline engine::Ref<engine::ScriptableObject> s_cached;
};

}  // namespace game
