/*
 * Keeps two process-wide tables under one mutex: name to type info, which Find and Create use, and
 * C++ type to name, which NameOf uses. Add fills both.
 */
#include "engine/behavior/TaskRegistry.h"

#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace engine::behavior {

namespace {
struct Tables {
  std::mutex mutex;
  std::unordered_map<std::string, std::unique_ptr<TaskTypeInfo>> byName;
  std::unordered_map<std::type_index, std::string> nameOf;
};
Tables& T() {
  // Built on first use, so registration from static initializers works in any order.
  static Tables t;
  return t;
}
}  // namespace

const TaskTypeInfo& TaskRegistry::Add(TaskTypeInfo info) {
  Tables& t = T();
  std::lock_guard lock(t.mutex);
  // The concrete type is known only from an instance, so one is made for typeid.
  const std::unique_ptr<Task> sample = info.create();
  const std::type_index type = typeid(*sample);
  auto& slot = t.byName[info.name];
  // A replaced name reuses its heap entry, so pointers from Find stay valid but show the new info.
  if (!slot) slot = std::make_unique<TaskTypeInfo>();
  *slot = std::move(info);
  t.nameOf[type] = slot->name;
  return *slot;
}

const TaskTypeInfo* TaskRegistry::Find(std::string_view name) {
  Tables& t = T();
  std::lock_guard lock(t.mutex);
  auto it = t.byName.find(std::string(name));
  return it == t.byName.end() ? nullptr : it->second.get();
}

std::unique_ptr<Task> TaskRegistry::Create(std::string_view name) {
  const TaskTypeInfo* info = Find(name);
  return info ? info->create() : nullptr;
}

std::string_view TaskRegistry::NameOf(const Task& task) {
  Tables& t = T();
  std::lock_guard lock(t.mutex);
  auto it = t.nameOf.find(typeid(task));
  return it == t.nameOf.end() ? std::string_view() : std::string_view(it->second);
}

}  // namespace engine::behavior
