#include "core/CachedResourceAsset.h"

#include "engine/core/Debug.h"

namespace game {

void CachedResourceAsset::EnsureLoaded() {
  if (s_cached) return;
  s_cached = engine::Resources::Load<engine::ScriptableObject>(path_);
}

engine::ScriptableObject* CachedResourceAsset::Get() {
  EnsureLoaded();
  engine::ScriptableObject* asset = s_cached.get();
  if (!asset) engine::Debug::LogWarning("CachedResourceAsset: no data asset at resources path '" + path_ + "'");
  return asset;
}

void CachedResourceAsset::Unload() {
  if (engine::ScriptableObject* asset = s_cached.get()) engine::Resources::UnloadAsset(asset);
  s_cached = nullptr;
}

}  // namespace game
