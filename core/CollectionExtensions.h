#pragma once
// In-place shuffle over the shared random generator (SceneUtility::SharedRandom).
#include <utility>
#include <vector>

#include "core/SceneUtility.h"
#include "engine/core/Debug.h"

namespace game {

class CollectionExtensions {
 public:
  CollectionExtensions() = delete;

  // Fisher-Yates from the end: k is drawn in [0, n) before n is lowered, so an element may stay put.
  // Lists of fewer than two elements draw nothing. A null list is logged and left alone.
  template <class T>
  static void Shuffle(std::vector<T>* list) {
    if (!list) {
      engine::Debug::LogError("CollectionExtensions.Shuffle: the list is null");
      return;
    }
    Shuffle(*list, SceneUtility::SharedRandom());
  }

  // The same with a given generator (anything with Next(int)).
  template <class T, class Random>
  static void Shuffle(std::vector<T>& list, Random& random) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
      const int k = random.Next(n);
      --n;
      using std::swap;
      swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
  }
};

}  // namespace game
