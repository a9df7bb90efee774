#pragma once
// The accessor of game services: one persistent component per service type, created on first request
// from its resources prefab (when the type names one) or bare, and handed out as its interface.
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Assets.h"
#include "engine/core/Debug.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/World.h"

namespace game {

// A service type names its prefab with `static constexpr std::string_view kSingletonPrefab = "...";`
// (inherited by subclasses, as the class attribute is).
template <class T>
concept HasSingletonPrefab = requires {
  { T::kSingletonPrefab } -> std::convertible_to<std::string_view>;
};

struct SingletonNames {
  static constexpr std::string_view kFolder = "Singletons/";   // resources folder of service prefabs
  static constexpr std::string_view kCloneMarker = "(Clone)";  // replaced in a clone's name by kSuffix
  static constexpr std::string_view kSuffix = " (Singleton)";
};

template <class TImpl, class TService>
class Singleton : public engine::MonoBehaviour {
 public:
  // The one instance, as its interface; null when creation failed or the service was destroyed since.
  static TService* Instance() {
    static_assert(std::is_base_of_v<TService, TImpl>, "a service must implement its service interface");
    Holder& h = holder();
    if (!h.created.load(std::memory_order_acquire)) {
      std::lock_guard lock(h.mutex);
      if (!h.created.load(std::memory_order_relaxed)) {
        h.instance = CreateInstance();
        h.created.store(true, std::memory_order_release);
      }
    }
    TImpl* impl = h.instance.get();
    return impl ? static_cast<TService*>(impl) : nullptr;
  }

  static std::string PrefabName() {
    if constexpr (HasSingletonPrefab<TImpl>) return std::string(TImpl::kSingletonPrefab);
    else return {};
  }

 protected:
  Singleton() = default;

 private:
  struct Holder {
    std::mutex mutex;
    std::atomic<bool> created{false};
    engine::Ref<TImpl> instance;
  };

  static Holder& holder() {
    static Holder h;
    // A world reset is a new application run: the holder starts empty again.
    static const bool armed = [] {
      engine::World::OnReset([] {
        Holder& hh = holder();
        std::lock_guard lock(hh.mutex);
        hh.instance = nullptr;
        hh.created.store(false, std::memory_order_release);
      });
      return true;
    }();
    (void)armed;
    return h;
  }

  static TImpl* CreateInstance() {
    TImpl* impl = LoadPrefab();
    if (!engine::IsAlive(impl)) impl = CreateNew();
    if (!impl) return nullptr;
    engine::Object::DontDestroyOnLoad(impl->gameObject());
    return impl;
  }

  static TImpl* LoadPrefab() {
    const std::string name = PrefabName();
    if (name.empty()) return nullptr;
    const std::string path = std::string(SingletonNames::kFolder) + name;
    auto* prefab = dynamic_cast<engine::GameObject*>(engine::Resources::Load(path));
    if (!prefab) return nullptr;
    if (!prefab->GetComponent<TImpl>()) {
      engine::Debug::LogError("Singleton: the prefab '" + path + "' has no " +
                              engine::TypeRegistry::ShortName(typeid(TImpl)) + " component; using a bare instance");
      return nullptr;
    }
    engine::GameObject* clone = engine::Object::Instantiate(prefab);
    if (!clone) return nullptr;
    std::string n = clone->name();
    if (size_t at = n.find(SingletonNames::kCloneMarker); at != std::string::npos)
      n.replace(at, SingletonNames::kCloneMarker.size(), SingletonNames::kSuffix);
    clone->set_name(std::move(n));
    return clone->GetComponent<TImpl>();
  }

  static TImpl* CreateNew() {
    engine::GameObject* go = engine::GameObject::Create(engine::TypeRegistry::ShortName(typeid(TImpl)) +
                                                        std::string(SingletonNames::kSuffix));
    return go->AddComponent<TImpl>();
  }
};

}  // namespace game
