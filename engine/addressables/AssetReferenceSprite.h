#pragma once
// Typed asset references: AssetReferenceT<T> loads its asset as a T; AssetReferenceSprite for sprites.
#include "engine/addressables/Addressables.h"
#include "engine/ui/Sprite.h"

namespace engine {

template <class T>
class AssetReferenceT : public AssetReference {
 public:
  using AssetReference::AssetReference;
  // AssetReference::LoadAssetAsync<T>: the reference keeps the handle until ReleaseAsset.
  AsyncOperationHandle<T> LoadAssetAsync() { return AssetReference::LoadAssetAsync<T>(); }
};

class AssetReferenceSprite : public AssetReferenceT<Sprite> {
 public:
  using AssetReferenceT<Sprite>::AssetReferenceT;
};

}  // namespace engine
