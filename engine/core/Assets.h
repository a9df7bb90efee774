#pragma once
// Data assets: ScriptableObject, TextAsset, and the database that loads them from assets/.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine {

class AsyncOperation;

class Archive;

class ScriptableObject : public Object {
 public:
  virtual void Serialize(Archive&) {}
  virtual void OnValidate() {}
  virtual void OnEnable() {}
  // A runtime instance owned by the engine (destroy it with Object::Destroy).
  template <class T>
  static T* CreateInstance();
  static ScriptableObject* CreateInstance(std::string_view typeName);
};

class TextAsset : public Object {
 public:
  TextAsset() = default;
  explicit TextAsset(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  const std::string& bytes() const { return text_; }
  void set_text(std::string t) { text_ = std::move(t); }

 private:
  std::string text_;
};

class AssetDatabase {
 public:
  // Builds an asset from a file's text (the file's extension selects the loader).
  using Loader = std::function<std::unique_ptr<Object>(const std::string& path, const std::string& text)>;
  static void RegisterLoader(std::string extension, Loader loader, const std::type_info& produces);

  // `path` is relative to the assets folder, with or without its extension. Null when missing
  // (or of another type than wanted); the reason is logged unless `quiet`.
  static Object* Load(std::string_view path, const std::type_info* wanted = nullptr, bool quiet = false);
  static std::vector<Object*> LoadAll(std::string_view folder, const std::type_info* wanted = nullptr);
  // A fresh copy that the cache does not hold (Addressables keeps its own): owned by the world, a prefab by
  // the asset scene; end it with World::DestroyNow. Null (logged) when missing or unreadable.
  static Object* LoadUncached(std::string_view path, const std::type_info* wanted = nullptr);
  // The same from text given for a file at `path` (its extension selects the loader; the file need not exist).
  static Object* LoadUncachedText(std::string_view path, const std::string& text);
  static std::string PathOf(const Object* asset);
  static bool IsAsset(const Object* o);
  // Drops one cached asset (it is destroyed).
  static void Forget(Object* asset);
  // Stops tracking an asset being destroyed; hands back its ownership when the database held it.
  static std::unique_ptr<Object> Untrack(const Object* asset);
  static void Clear();
  // The text of a file under the assets folder, refusing paths that leave it.
  static std::optional<std::string> ReadText(std::string_view path);
  static std::optional<std::string> Resolve(std::string_view path, const std::type_info* wanted);

  // One thread's chain of files being loaded: assets, {"asset": ...} fields inside them and prefab entries.
  // A file already being loaded further up (a reference cycle), or nesting deeper than kMaxNesting, breaks
  // the chain with one logged error; every load of a broken chain then fails, caching and logging nothing more.
  static constexpr int kMaxNesting = 16;
  class NestedLoad {
   public:
    // `path` as Resolve answers it. Not entered (the caller fails) when the chain is or becomes broken.
    explicit NestedLoad(const std::string& path);
    ~NestedLoad();
    NestedLoad(const NestedLoad&) = delete;
    NestedLoad& operator=(const NestedLoad&) = delete;
    bool entered() const { return entered_; }

   private:
    bool entered_ = false;
  };
  // True from the break until the chain's outermost load ends.
  static bool LoadChainBroken();
};

class Resources {
 public:
  // A component type loads the prefab and answers its component of that type (null without one).
  template <class T>
  static T* Load(std::string_view path) {
    if constexpr (std::is_base_of_v<Component, T>) {
      auto* go = dynamic_cast<GameObject*>(AssetDatabase::Load(Prefix(path), &typeid(GameObject), true));
      return go ? go->GetComponent<T>() : nullptr;
    } else {
      return dynamic_cast<T*>(AssetDatabase::Load(Prefix(path), &typeid(T), true));
    }
  }
  static Object* Load(std::string_view path) { return AssetDatabase::Load(Prefix(path), nullptr, true); }
  template <class T>
  static std::vector<T*> LoadAll(std::string_view folder) {
    std::vector<T*> out;
    for (Object* o : AssetDatabase::LoadAll(Prefix(folder), &typeid(T)))
      if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
  }
  static void UnloadAsset(Object* asset);
  // Assets stay cached until the world is reset: nothing here counts their users, so the operation
  // frees nothing; it completes at the start of the next frame (or after SetUnloadFrames frames).
  static std::shared_ptr<AsyncOperation> UnloadUnusedAssets();
  // Frames an unload takes to complete; negative = never (tests of slow unloads). Reset with the world.
  static void SetUnloadFrames(int frames);

 private:
  // Paths that climb out of resources/ become one that never resolves.
  static std::string Prefix(std::string_view path);
  static void InstallUnloadHooks();
};

}  // namespace engine

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {
template <class T>
T* ScriptableObject::CreateInstance() {
  static_assert(std::is_base_of_v<ScriptableObject, T>);
  TypeRegistry::Ensure<T>();
  auto p = std::make_unique<T>();
  T* raw = p.get();
  World::Adopt(std::move(p));
  raw->OnEnable();
  return raw;
}
}  // namespace engine
