#pragma once
// Shaders by name, headless: Find hands out one shared object per name, made on first request.
// Property ids are process-wide and stable: the same name always gives the same id.
#include <string>
#include <string_view>

#include "engine/core/Object.h"

namespace engine {

class Shader final : public Object {
 public:
  // The shared shader of that name (null for an empty name). A world reset drops them.
  static Shader* Find(std::string_view name);
  static int PropertyToID(std::string_view name);
  // The name of a property id; empty for an id no name produced.
  static const std::string& IdToProperty(int id);

  bool isSupported() const { return true; }

 private:
  friend struct ShaderRegistry;
  Shader() = default;
};

}  // namespace engine
