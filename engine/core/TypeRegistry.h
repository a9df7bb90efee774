/*
 * Maps C++ types and their names to TypeInfo records that can create an object and call its
 * methods by name. Register fills a record and hands a TypeBuilder to the type's Reflect, which
 * wraps member function pointers in closures taking a plain Object pointer. Callers look a record
 * up by name or type, then call a stored closure on an object of that same type. Ensure covers
 * types used without explicit registration.
 */
#pragma once
// Type names to factories, per-type method tables (Invoke and StartCoroutine by name).
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace engine {

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  bool isComponent = false;
  uint32_t messageMask = 0;
  std::function<std::unique_ptr<Object>()> create;  // empty for abstract types
  std::unordered_map<std::string, std::function<void(Object*)>> methods;
  std::unordered_map<std::string, std::function<IEnumerator(Object*, const std::any&)>> coroutines;
  // One-argument methods (inspector-bound events), by name: one slot per argument type.
  struct ArgMethods {
    std::function<void(Object*, float)> withFloat;
    std::function<void(Object*, int)> withInt;
    std::function<void(Object*, bool)> withBool;
    std::function<void(Object*, const std::string&)> withString;
  };
  std::unordered_map<std::string, ArgMethods> argMethods;
};

// Collects a type's named methods; Reflect functions of base classes may add to it too.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}
  template <class U>
  TypeBuilder& Method(std::string name, void (U::*fn)()) {
    static_assert(std::is_base_of_v<U, T>);
    // The cast to T is unchecked, so the object passed in must be a T. Going through T rather than
    // U lets a method inherited from a base run on the derived object.
    info_.methods[std::move(name)] = [fn](Object* o) { (static_cast<T*>(o)->*fn)(); };
    return *this;
  }
  // A method taking one float, int, bool or string (overloads may share a name).
  template <class U, class A>
  TypeBuilder& Method(std::string name, void (U::*fn)(A)) {
    static_assert(std::is_base_of_v<U, T>);
    using Arg = std::remove_cvref_t<A>;
    // Overloads share this entry: registering SetVolume for float and then for int fills two
    // slots, while a second method taking float under that name replaces the first.
    TypeInfo::ArgMethods& slot = info_.argMethods[std::move(name)];
    if constexpr (std::is_same_v<Arg, float>)
      slot.withFloat = [fn](Object* o, float v) { (static_cast<T*>(o)->*fn)(v); };
    else if constexpr (std::is_same_v<Arg, int>)
      slot.withInt = [fn](Object* o, int v) { (static_cast<T*>(o)->*fn)(v); };
    else if constexpr (std::is_same_v<Arg, bool>)
      slot.withBool = [fn](Object* o, bool v) { (static_cast<T*>(o)->*fn)(v); };
    else if constexpr (std::is_same_v<Arg, std::string>)
      slot.withString = [fn](Object* o, const std::string& v) { (static_cast<T*>(o)->*fn)(v); };
    else
      static_assert(sizeof(A) == 0, "one-argument methods take a float, int, bool or std::string");
    return *this;
  }
  template <class U>
  TypeBuilder& Coroutine(std::string name, IEnumerator (U::*fn)()) {
    static_assert(std::is_base_of_v<U, T>);
    info_.coroutines[std::move(name)] = [fn](Object* o, const std::any&) { return (static_cast<T*>(o)->*fn)(); };
    return *this;
  }
  template <class U, class A>
  TypeBuilder& Coroutine(std::string name, IEnumerator (U::*fn)(A)) {
    static_assert(std::is_base_of_v<U, T>);
    using Arg = std::decay_t<A>;
    info_.coroutines[std::move(name)] = [fn](Object* o, const std::any& arg) {
      // any_cast matches the exact type only and gives null for an empty or different value, so a
      // coroutine taking float that is started with an int 3 receives 0.
      const Arg* v = std::any_cast<Arg>(&arg);
      return (static_cast<T*>(o)->*fn)(v ? *v : Arg{});
    };
    return *this;
  }

 private:
  TypeInfo& info_;
};

struct StringHash {
  using is_transparent = void;
  // Together with is_transparent this lets byName() be searched with a string_view without
  // building a std::string.
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

class TypeRegistry {
 public:
  // Registers (or renames) T under a name; T::Reflect(TypeBuilder<T>&) adds its methods.
  template <class T>
  static TypeInfo& Register(std::string name) {
    // Registering T again refills the same record in place, so TypeInfo pointers handed out
    // earlier stay valid.
    TypeInfo& info = Slot(typeid(T));
    if (!info.name.empty() && info.name != name) byName()[info.name] = &info;  // old name stays an alias
    info.name = name;
    info.type = typeid(T);
    info.isComponent = std::is_base_of_v<Component, T>;
    if constexpr (std::is_base_of_v<Component, T>) info.messageMask = DetectMessages<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info.create = []() -> std::unique_ptr<Object> {
        auto p = std::make_unique<T>();
        // The mask is stored on each new component, because EnableComponent picks the per-frame
        // lists from the object's own mask.
        if constexpr (std::is_base_of_v<Component, T>) SetMask(*p, DetectMessages<T>());
        return p;
      };
    }
    // Emptied before Reflect runs, so a repeated registration leaves no entries from the previous
    // one.
    info.methods.clear();
    info.coroutines.clear();
    info.argMethods.clear();
    // A type without a suitable Reflect still registers; its method tables just stay empty.
    if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) {
      TypeBuilder<T> b(info);
      T::Reflect(b);
    }
    byName()[info.name] = &info;
    return info;
  }
  // Registers T under its C++ name the first time it is used without registration.
  template <class T>
  static void Ensure() {
    // The static makes the lookup run once per T; a type registered beforehand keeps its chosen
    // name.
    static const bool once = [] {
      if (Find(std::type_index(typeid(T))) == nullptr) Register<T>(ShortName(typeid(T)));
      return true;
    }();
    (void)once;
  }
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  static const TypeInfo* Of(const Object& o) { return Find(std::type_index(typeid(o))); }
  static std::unique_ptr<Object> Create(std::string_view name);
  // "game::MusicManager" -> "MusicManager"
  static std::string ShortName(const std::type_info& t);

 private:
  static void SetMask(Component& c, uint32_t m);
  static TypeInfo& Slot(std::type_index t);
  static std::unordered_map<std::string, TypeInfo*, StringHash, std::equal_to<>>& byName();
};

}  // namespace engine
