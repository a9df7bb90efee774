/*
 * Keeps the process-wide tables behind shader lookup and property ids. Both lookups create an
 * entry on the first request and return the same one afterwards. A world reset empties the shader
 * table but leaves the ids, so an id cached by a caller stays valid while a Shader pointer does
 * not.
 */
#include "engine/render/Shader.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

namespace engine {

struct ShaderRegistry {
  std::unordered_map<std::string, std::unique_ptr<Shader>, StringHash, std::equal_to<>> shaders;
  std::unordered_map<std::string, int, StringHash, std::equal_to<>> ids;
  std::vector<std::string> names{std::string()};  // id 0 is no property

  static ShaderRegistry& Get() {
    static ShaderRegistry r;
    // A static initialiser runs once, so the reset hook is added a single time however often Get
    // is called.
    static const bool hooked = [] {
      World::OnReset([] { Get().shaders.clear(); });
      return true;
    }();
    (void)hooked;
    return r;
  }

  static Shader* Make() { return new Shader(); }
};

Shader* Shader::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  auto& shaders = ShaderRegistry::Get().shaders;
  if (auto it = shaders.find(name); it != shaders.end()) return it->second.get();
  std::unique_ptr<Shader> s(ShaderRegistry::Make());
  s->set_name(std::string(name));
  Shader* raw = s.get();
  shaders.emplace(std::string(name), std::move(s));
  return raw;
}

int Shader::PropertyToID(std::string_view name) {
  auto& r = ShaderRegistry::Get();
  if (auto it = r.ids.find(name); it != r.ids.end()) return it->second;
  // The next id is the current length of names, which starts at 1 because of the empty entry. The
  // first property gets 1, and names[id] finds it again.
  const int id = static_cast<int>(r.names.size());
  r.names.emplace_back(name);
  r.ids.emplace(std::string(name), id);
  return id;
}

const std::string& Shader::IdToProperty(int id) {
  auto& r = ShaderRegistry::Get();
  return id > 0 && id < static_cast<int>(r.names.size()) ? r.names[id] : r.names[0];
}

}  // namespace engine
