#pragma once
// Task types by name, so tree files can name them. The engine registers its stock tasks; each game
// library registers its own at start-up, beside its component types.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/behavior/Task.h"

namespace engine::behavior {

struct TaskTypeInfo {
  std::string name;
  std::string category;     // T::kCategory when the type has one
  std::string description;  // T::kDescription when the type has one
  std::function<std::unique_ptr<Task>()> create;
};

class TaskRegistry {
 public:
  // Registers (or replaces) the type under a name.
  template <class T>
  static const TaskTypeInfo& Register(std::string name) {
    static_assert(std::is_base_of_v<Task, T> && std::is_default_constructible_v<T>);
    TaskTypeInfo info;
    info.name = std::move(name);
    if constexpr (requires { T::kCategory; }) info.category = std::string(T::kCategory);
    if constexpr (requires { T::kDescription; }) info.description = std::string(T::kDescription);
    info.create = [] { return std::unique_ptr<Task>(std::make_unique<T>()); };
    return Add(std::move(info));
  }
  // Null for an unknown name.
  static const TaskTypeInfo* Find(std::string_view name);
  // A new task of that type, or null for an unknown name.
  static std::unique_ptr<Task> Create(std::string_view name);
  // The name a task was registered under ("" for a type never registered).
  static std::string_view NameOf(const Task& task);

 private:
  static const TaskTypeInfo& Add(TaskTypeInfo info);
};

}  // namespace engine::behavior
