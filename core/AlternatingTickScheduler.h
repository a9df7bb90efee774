#pragma once
// Spreads per-frame work over alternate frames: items of set A tick on one frame, items of set B on
// the next; items in both sets tick every frame. The first frame runs set B.
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class IAlternatingTickable {
 public:
  virtual ~IAlternatingTickable() = default;
  virtual void Tick() = 0;
};

class AlternatingTickScheduler : public engine::MonoBehaviour {
 public:
  static constexpr int kSetA = 0;
  static constexpr int kBoth = 2;  // any other mode means set B

  // Adding an item a set holds already changes nothing. Safe during a run: the change counts from the
  // next frame's run (an item removed during a run does not tick later in that run).
  void Add(IAlternatingTickable* item, int mode);
  void Remove(IAlternatingTickable* item);

  void Update() override;

  bool useSetA() const { return useSetA_; }
  bool InSetA(const IAlternatingTickable* item) const;
  bool InSetB(const IAlternatingTickable* item) const;

 private:
  struct Entry {
    IAlternatingTickable* item = nullptr;
    engine::Ref<engine::Object> object;  // set when the item is an engine object
    bool isObject = false;
    bool Alive() const { return !isObject || static_cast<bool>(object); }
  };
  using Set = std::vector<Entry>;  // insertion order, no duplicates

  static bool Contains(const Set& set, const IAlternatingTickable* item);
  static void Insert(Set& set, IAlternatingTickable* item);
  static void Erase(Set& set, const IAlternatingTickable* item);
  void Run(Set& set);

  Set setA_;
  Set setB_;
  bool useSetA_ = false;
};

}  // namespace game
