/*
 * Checks the geometry of an axis-aligned box built from a centre and a full size: derived corners,
 * growth, overlap, closest point and ray entry. The fixture gives each test its own box covering 0
 * to 2 on each axis, and tests that mutate work on a copy or a separate Bounds. Larger tests loop
 * over case tables and stream the input into the failure message, so a failing row can be
 * identified.
 */
#include <gtest/gtest.h>

#include "engine/math/Bounds.h"

namespace engine {
namespace {

class BoundsTest : public ::testing::Test {
 protected:
  // Unit cube from (0,0,0) to (2,2,2).
  Bounds box{Vector3(1, 1, 1), Vector3(2, 2, 2)};
};

TEST_F(BoundsTest, CornersAndSetters) {
  EXPECT_EQ(box.min(), Vector3(0, 0, 0));
  EXPECT_EQ(box.max(), Vector3(2, 2, 2));
  EXPECT_EQ(box.extents(), Vector3(1, 1, 1));
  EXPECT_EQ(box.size(), Vector3(2, 2, 2));
  Bounds b;
  b.SetMinMax(Vector3(-1, 0, 2), Vector3(3, 4, 2));
  EXPECT_EQ(b.center(), Vector3(1, 2, 2));
  EXPECT_EQ(b.size(), Vector3(4, 4, 0));
  // Moving one corner keeps the opposite one, so the centre shifts: x now runs from -1 to 5 and
  // the centre becomes (2, 2, 2).
  b.set_max(Vector3(5, 4, 2));
  EXPECT_EQ(b.min(), Vector3(-1, 0, 2));
  EXPECT_EQ(b.max(), Vector3(5, 4, 2));
  // Resizing works about the centre, not the minimum corner: centre 2 less half of size 2 puts the
  // minimum at 1.
  b.set_size(Vector3(2, 2, 2));
  EXPECT_EQ(b.min(), Vector3(1, 1, 1));
  EXPECT_EQ(b.ToString(), "Center: (2.00, 2.00, 2.00), Extents: (1.00, 1.00, 1.00)");
}

TEST_F(BoundsTest, EncapsulateGrowsOnlyWhereNeeded) {
  struct Case {
    Vector3 point, min, max;
  };
  const Case cases[] = {
      {{1, 1, 1}, {0, 0, 0}, {2, 2, 2}},
      {{3, 1, 1}, {0, 0, 0}, {3, 2, 2}},
      {{-1, -2, 5}, {-1, -2, 0}, {2, 2, 5}},
      {{2, 0, 2}, {0, 0, 0}, {2, 2, 2}},
  };
  for (const auto& c : cases) {
    Bounds b = box;
    b.Encapsulate(c.point);
    EXPECT_EQ(b.min(), c.min) << c.point;
    EXPECT_EQ(b.max(), c.max) << c.point;
  }
  Bounds b = box;
  // The added box spans 4.5 to 5.5 in x and 0.5 to 1.5 in y and z, so only the maximum x moves.
  b.Encapsulate(Bounds(Vector3(5, 1, 1), Vector3(1, 1, 1)));
  EXPECT_EQ(b.min(), Vector3(0, 0, 0));
  EXPECT_EQ(b.max(), Vector3(5.5f, 2, 2));
}

TEST_F(BoundsTest, ExpandContainsIntersects) {
  Bounds b = box;
  // The amount is added to the full size, half on each side: 2 moves the minimum from 0 to -1 and
  // makes the size 4. The next call widens x alone, to 6.
  b.Expand(2);
  EXPECT_EQ(b.min(), Vector3(-1, -1, -1));
  b.Expand(Vector3(2, 0, 0));
  EXPECT_EQ(b.size(), Vector3(6, 4, 4));

  EXPECT_TRUE(box.Contains(Vector3(2, 2, 2)));  // faces count
  EXPECT_TRUE(box.Contains(Vector3(1, 0.5f, 0)));
  EXPECT_FALSE(box.Contains(Vector3(2.001f, 1, 1)));

  struct Case {
    Bounds other;
    bool hit;
  };
  const Case cases[] = {
      {Bounds(Vector3(3, 1, 1), Vector3(2, 2, 2)), true},      // touching faces
      {Bounds(Vector3(3.1f, 1, 1), Vector3(2, 2, 2)), false},
      {Bounds(Vector3(1, 1, 1), Vector3(0.1f, 0.1f, 0.1f)), true},  // inside
      {Bounds(Vector3(1, 5, 1), Vector3(10, 2, 10)), false},
  };
  // Overlap must be symmetric, so each pair is tested both ways. In the last row x and z overlap,
  // but y spans 4 to 6, and one separated axis is enough for a miss.
  for (const auto& c : cases) {
    EXPECT_EQ(box.Intersects(c.other), c.hit) << c.other;
    EXPECT_EQ(c.other.Intersects(box), c.hit) << c.other;
  }
}

TEST_F(BoundsTest, ClosestPointAndSqrDistance) {
  struct Case {
    Vector3 point, closest;
    float sqrDistance;
  };
  // The closest point clamps each coordinate to the box. For (3, 4, -2) the offsets are 1, 2 and
  // -2, giving 1 + 4 + 4 = 9; a point inside is its own closest point.
  const Case cases[] = {
      {{1, 1, 1}, {1, 1, 1}, 0},
      {{5, 1, 1}, {2, 1, 1}, 9},
      {{-1, -1, 1}, {0, 0, 1}, 2},
      {{3, 4, -2}, {2, 2, 0}, 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(box.ClosestPoint(c.point), c.closest) << c.point;
    EXPECT_FLOAT_EQ(box.SqrDistance(c.point), c.sqrDistance) << c.point;
  }
}

TEST_F(BoundsTest, IntersectRaySlabTest) {
  struct Case {
    Vector3 origin, direction;
    bool hit;
    float distance;
  };
  const Case cases[] = {
      {{-3, 1, 1}, {1, 0, 0}, true, 3},
      {{-3, 1, 1}, {5, 0, 0}, true, 3},  // distance along the unit direction
      {{-3, 1, 1}, {-1, 0, 0}, false, 0},  // pointing away
      {{-3, 5, 1}, {1, 0, 0}, false, 0},   // parallel to the y slab, outside it
      {{-3, 2, 1}, {1, 0, 0}, true, 3},    // grazing the top face
      {{-1, -1, -1}, {1, 1, 1}, true, std::sqrt(3.0f)},
      {{1, 1, 1}, {0, 1, 0}, true, -1},    // starts inside: entry behind the origin
      {{1, 1, 1}, {0, 0, 0}, false, 0},    // no direction
      {{5, 5, 5}, {1, -1, 0}, false, 0},
  };
  for (const auto& c : cases) {
    // The sentinel matches no expected distance, so a hit that leaves d unwritten fails. On a miss
    // d is not checked, and the 0 in those rows is only filler.
    float d = 123.0f;
    EXPECT_EQ(box.IntersectRay(c.origin, c.direction, d), c.hit) << c.origin << " dir " << c.direction;
    if (c.hit) {
      EXPECT_NEAR(d, c.distance, 1e-5f) << c.origin << " dir " << c.direction;
    }
  }
}

}  // namespace
}  // namespace engine
