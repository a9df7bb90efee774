/*
 * Shares loaded assets through one static map keyed by resources path. Get fills the slot through
 * EnsureLoaded, then reads it back through cached.
 */
#include "core/CachedResourceAsset.h"

#include "engine/core/Debug.h"

namespace game {

void CachedResourceAsset::EnsureLoaded() {
  // Indexing adds an empty slot for a new path; a load that finds nothing leaves it empty, so the
  // next call loads again.
  engine::Ref<engine::ScriptableObject>& slot = s_cached[path_];
  if (slot) return;
  slot = engine::Resources::Load<engine::ScriptableObject>(path_);
}

engine::ScriptableObject* CachedResourceAsset::Get() {
  EnsureLoaded();
  engine::ScriptableObject* asset = cached(path_);
  if (!asset) engine::Debug::LogWarning("CachedResourceAsset: no data asset at resources path '" + path_ + "'");
  return asset;
}

void CachedResourceAsset::Unload() {
  // Taken out first: unloading may run code that reaches this cache again.
  auto all = std::move(s_cached);
  // A moved-from map has unspecified contents, so it is cleared explicitly before any asset is
  // unloaded.
  s_cached.clear();
  for (auto& [path, ref] : all)
    if (engine::ScriptableObject* asset = ref.get()) engine::Resources::UnloadAsset(asset);
}

engine::ScriptableObject* CachedResourceAsset::cached(const std::string& path) {
  const auto it = s_cached.find(path);
  return it == s_cached.end() ? nullptr : it->second.get();
}

}  // namespace game
