/*
 * Holds the two process-wide tables behind TypeRegistry and the lookups on them. Types() owns one
 * TypeInfo per C++ type, while byName() only points into it, so several names may lead to one
 * entry. Both are function-local statics, so registrations that run during static initialization
 * find them ready.
 */
#include "engine/core/TypeRegistry.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>

namespace engine {

namespace {
std::map<std::type_index, std::unique_ptr<TypeInfo>>& Types() {
  static std::map<std::type_index, std::unique_ptr<TypeInfo>> t;
  return t;
}
}  // namespace

std::unordered_map<std::string, TypeInfo*, StringHash, std::equal_to<>>& TypeRegistry::byName() {
  static std::unordered_map<std::string, TypeInfo*, StringHash, std::equal_to<>> m;
  return m;
}

TypeInfo& TypeRegistry::Slot(std::type_index t) {
  auto& p = Types()[t];
  if (!p) p = std::make_unique<TypeInfo>();
  return *p;
}

void TypeRegistry::SetMask(Component& c, uint32_t m) { c.messageMask_ = m; }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& m = byName();
  auto it = m.find(name);
  return it == m.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  auto& t = Types();
  auto it = t.find(type);
  // An entry without a name counts as unregistered.
  return it == t.end() || it->second->name.empty() ? nullptr : it->second.get();
}

std::unique_ptr<Object> TypeRegistry::Create(std::string_view name) {
  const TypeInfo* info = Find(name);
  if (!info || !info->create) return nullptr;
  return info->create();
}

std::string TypeRegistry::ShortName(const std::type_info& t) {
  int status = 0;
  char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string full = status == 0 && d ? d : t.name();
  std::free(d);
  // Drop namespaces but keep template arguments readable.
  const size_t angle = full.find('<');
  // The search for the last :: starts at the first <, so game::Pool<game::Item> becomes
  // Pool<game::Item> rather than Item>.
  const size_t colons = full.rfind("::", angle);
  return colons == std::string::npos ? full : full.substr(colons + 2);
}

}  // namespace engine
