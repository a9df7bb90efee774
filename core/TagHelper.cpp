/*
 * Answers tag and layer questions about a game object. Each public test first asks Present, which
 * logs a missing object under the test's name, and the object is read only after that check
 * passes.
 */
#include "core/TagHelper.h"

#include <cstdint>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace game {

namespace {

bool Present(const engine::GameObject* obj, const char* test) {
  if (engine::IsAlive(obj)) return true;
  engine::Debug::LogError(std::string("TagHelper.") + test + ": the object is missing");
  return false;
}

template <size_t N>
bool AnyOf(const engine::GameObject* obj, const std::array<std::string_view, N>& tags) {
  for (std::string_view t : tags)
    if (obj->CompareTag(t)) return true;
  return false;
}

}  // namespace

bool TagHelper::IsPlayer(const engine::GameObject* obj) {
  return Present(obj, "IsPlayer") && obj->CompareTag(kPlayerTag);
}

bool TagHelper::HasTagB(const engine::GameObject* obj) { return Present(obj, "HasTagB") && obj->CompareTag(kTagB); }

bool TagHelper::IsAnyOfTagsA(const engine::GameObject* obj) {
  return Present(obj, "IsAnyOfTagsA") && AnyOf(obj, kTagsA);
}

bool TagHelper::IsAnyOfTagsB(const engine::GameObject* obj) {
  return Present(obj, "IsAnyOfTagsB") && AnyOf(obj, kTagsB);
}

bool TagHelper::IsInLayerMask(const engine::GameObject* obj, engine::LayerMask mask) {
  if (!Present(obj, "IsInLayerMask")) return false;
  const auto bits = static_cast<std::uint32_t>(mask.value);
  // The shift is kept within 0 to 31, since shifting a 32-bit value by 32 or more is undefined.
  const std::uint32_t bit = 1u << (static_cast<unsigned>(obj->layer()) % 32u);
  // Adding a bit the mask already has changes nothing. Layer 8 gives bit 256: mask 768 stays 768,
  // so true; mask 512 becomes 768, so false.
  return (bits | bit) == bits;
}

}  // namespace game
