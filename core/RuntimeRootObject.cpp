/*
 * Makes the shared root only while the stored reference is empty.
 */
#include "core/RuntimeRootObject.h"

namespace game {

void RuntimeRootObject::Ensure() {
  if (s_root) return;
  s_root = engine::GameObject::Create(kName);
}

}  // namespace game
