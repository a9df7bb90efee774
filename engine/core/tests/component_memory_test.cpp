// Components share pooled blocks by size: each keeps its own bytes and its alignment however
// components of other sizes are made and destroyed around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/testing/TestWorld.h"

using namespace engine;

namespace {

template <int N>
struct Payload : MonoBehaviour {
  unsigned char bytes[N];
  void Fill(unsigned char v) {
    for (unsigned char& b : bytes) b = v;
  }
  bool Holds(unsigned char v) const {
    for (unsigned char b : bytes)
      if (b != v) return false;
    return true;
  }
};

struct alignas(64) Aligned : MonoBehaviour {
  unsigned char bytes[40];
};

using Tiny = Payload<1>;
using Odd = Payload<23>;    // not a multiple of the pooling grain
using Wide = Payload<400>;
using Huge = Payload<5000>;  // beyond the pooled sizes

struct Made {
  Ref<Component> ref;
  std::function<bool()> holds;
};

class ComponentMemory : public ::testing::Test {
 protected:
  template <class T>
  void Make(unsigned char v) {
    T* c = world.Add<T>("C");
    c->Fill(v);
    made.push_back({Ref<Component>(c), [c, v] { return c->Holds(v); }});
  }
  void MakeRound(unsigned char v) {
    Make<Tiny>(v);
    Make<Odd>(static_cast<unsigned char>(v + 1));
    Make<Wide>(static_cast<unsigned char>(v + 2));
    Make<Huge>(static_cast<unsigned char>(v + 3));
  }
  test::TestWorld world;
  std::vector<Made> made;
};

TEST_F(ComponentMemory, EachComponentKeepsItsBytesThroughChurn) {
  for (int i = 0; i < 300; ++i) MakeRound(static_cast<unsigned char>(i * 4));
  // Destroy every third one (whole objects and single components), then make more into the gaps.
  for (size_t i = 0; i < made.size(); i += 3) {
    Component* c = made[i].ref.get();
    if (i % 2) Object::DestroyImmediate(c);
    else Object::DestroyImmediate(c->gameObject());
  }
  for (int i = 0; i < 200; ++i) MakeRound(static_cast<unsigned char>(i * 4 + 1));
  world.Frames(2);
  int alive = 0;
  for (const Made& m : made) {
    if (!m.ref) continue;
    ++alive;
    ASSERT_TRUE(m.holds());
  }
  EXPECT_EQ(alive, 2000 - 400);
}

TEST_F(ComponentMemory, OverAlignedComponentsAreAligned) {
  for (int i = 0; i < 50; ++i) {
    world.Add<Tiny>("pad");
    auto* a = world.Add<Aligned>("A");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 64, 0u);
  }
}

}  // namespace
