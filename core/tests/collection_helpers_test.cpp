// The generic collection and registry helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/CollectionExtensions.h"
#include "core/EnumAttributeLookup.h"
#include "core/KindListRegistry.h"
#include "core/SelectedComponent.h"
#include "core/ServiceRegistry.h"
#include "core/TypedAccess.h"
#include "core/TypedHandlerRegistry.h"
#include "engine/testing/TestWorld.h"
#include "engine/ui/EventSystem.h"

namespace game {
namespace {

using engine::LogType;
using engine::test::TestWorld;

// Answers scripted draws and records the bounds asked for.
struct ScriptedRandom {
  std::vector<int> draws;
  std::vector<int> bounds;
  int Next(int maxValue) {
    bounds.push_back(maxValue);
    // A script that has run out answers 0 instead of reading an empty vector; the surplus call
    // still shows up in bounds.
    const int k = draws.empty() ? 0 : draws.front();
    if (!draws.empty()) draws.erase(draws.begin());
    return k;
  }
};

// The last case traced: {1,2,3,4} with n = 4 and k = 1 swaps positions 3 and 1 to give {1,4,3,2};
// n = 3 and k = 0 gives {3,4,1,2}; n = 2 and k = 0 gives {4,3,1,2}.
TEST(CollectionShuffle, SwapsFromTheEndDrawingBeforeEachStep) {
  struct Case {
    std::vector<int> list, draws, expected, bounds;
  };
  const Case cases[] = {
      {{}, {}, {}, {}},
      {{7}, {}, {7}, {}},
      {{1, 2}, {0}, {2, 1}, {2}},
      {{1, 2}, {1}, {1, 2}, {2}},  // k may equal n - 1: the element stays
      {{1, 2, 3}, {0, 0}, {2, 3, 1}, {3, 2}},
      {{1, 2, 3}, {2, 1}, {1, 2, 3}, {3, 2}},
      {{1, 2, 3, 4}, {1, 0, 0}, {4, 3, 1, 2}, {4, 3, 2}},
  };
  for (const Case& c : cases) {
    std::vector<int> list = c.list;
    ScriptedRandom random{c.draws, {}};
    CollectionExtensions::Shuffle(list, random);
    EXPECT_EQ(list, c.expected) << "list of " << c.list.size();
    // A list of n elements asks for bounds n down to 2, which is n - 1 draws; lists of zero or one
    // element must not draw at all, or a shared generator would advance for nothing.
    EXPECT_EQ(random.bounds, c.bounds) << "list of " << c.list.size();
  }
}

TEST(CollectionShuffle, SharedGeneratorKeepsTheElementsAndNullIsAnError) {
  TestWorld world;
  SceneUtility::ReseedSharedRandom(11);
  std::vector<int> list{1, 2, 3, 4, 5, 6, 7, 8};
  CollectionExtensions::Shuffle(&list);
  // Sorting a copy proves that no element was lost or doubled without tying the test to one
  // particular order; list itself stays shuffled for the comparison with again.
  std::vector<int> sorted = list;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

  // The same seed gives the same order.
  SceneUtility::ReseedSharedRandom(11);
  std::vector<int> again{1, 2, 3, 4, 5, 6, 7, 8};
  CollectionExtensions::Shuffle(&again);
  EXPECT_EQ(again, list);

  // The element type is spelled out because it cannot be deduced from nullptr.
  CollectionExtensions::Shuffle<int>(nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "the list is null"));
}

struct Alpha {
  int id = 0;
};
struct Beta {
  int id = 0;
};

// A later object of a type that is already present is dropped, not swapped in.
TEST(CollectionServiceRegistry, FirstObjectPerTypeWins) {
  ServiceRegistry registry;
  EXPECT_EQ(registry.Get<Alpha>(), nullptr);
  auto first = std::make_shared<Alpha>(Alpha{1});
  registry.Register(first);
  registry.Register(std::make_shared<Alpha>(Alpha{2}));
  // If this null took the Beta slot, the first-wins rule would shut out the real Beta registered
  // further down.
  registry.Register(std::shared_ptr<Beta>());  // null registers nothing
  // Shared pointers compare by address, so this checks for the very same object and not just an
  // equal id.
  EXPECT_EQ(registry.Get<Alpha>(), first);
  EXPECT_EQ(registry.Get<Beta>(), nullptr);
  registry.Register(std::make_shared<Beta>(Beta{3}));
  ASSERT_NE(registry.Get<Beta>(), nullptr);
  EXPECT_EQ(registry.Get<Beta>()->id, 3);
  EXPECT_EQ(registry.size(), 2u);
}

// Owners whose hash is chosen by the test.
struct Owner {
  int hash = 0;
  // Left out of the hash, so that a and sameHashAsA differ as owners yet lead to one key.
  int identity = 0;
};

}  // namespace
}  // namespace game

// A specialization of std::hash has to stand outside namespace game and before the first use that
// instantiates it, which is why the namespaces are closed and reopened around it.
template <>
struct std::hash<game::Owner> {
  size_t operator()(const game::Owner& o) const { return static_cast<size_t>(o.hash); }
};

namespace game {
namespace {

// The registry first picks a map by value type and then a slot by owner hash, so replacing and
// removing act within one type.
TEST(CollectionTypedHandlerRegistry, OneValuePerTypeAndOwnerKey) {
  TypedHandlerRegistry registry;
  const Owner a{1, 1}, b{2, 2}, sameHashAsA{1, 3};

  registry.Add<std::string>(a, std::string("first"));
  registry.Add<std::string>(a, std::string("second"));
  // The second Add under the same type and key overwrites, which leaves the count at 1.
  EXPECT_EQ(registry.Get<std::string>(a), "second");
  EXPECT_EQ(registry.Count<std::string>(), 1u);

  // Equal hashes share the slot.
  registry.Add<std::string>(sameHashAsA, std::string("third"));
  EXPECT_EQ(registry.Get<std::string>(a), "third");

  // Types are apart.
  registry.Add<int>(a, 5);
  EXPECT_EQ(registry.Get<int>(a), 5);
  EXPECT_EQ(registry.Get<std::string>(a), "third");
  EXPECT_EQ(registry.Get<int>(b), std::nullopt);
  EXPECT_EQ(registry.Get<double>(a), std::nullopt);

  registry.Remove<double>(a);  // absent type: nothing
  registry.Remove<int>(b);     // absent key: nothing
  // The string under the same owner key lives in another inner map and must survive this.
  registry.Remove<int>(a);
  EXPECT_EQ(registry.Get<int>(a), std::nullopt);
  EXPECT_EQ(registry.Get<std::string>(a), "third");
}

struct KindRecord {
  int kind = 0;
  int value = 0;
};
// Ignores kind on purpose of the cases below: {1,10} and {2,10} match by value, yet both are kept
// because matches are looked for within one kind's list.
struct SameValue {
  bool operator()(const KindRecord& x, const KindRecord& y) const { return x.value == y.value; }
};

TEST(CollectionKindListRegistry, ListsByKindWithoutMatchingDuplicates) {
  struct Case {
    const char* what;
    std::vector<KindRecord> records;
    std::vector<std::pair<int, size_t>> counts;  // kind, list size
  };
  // In the last case the third record equals the first and not its neighbour, so the whole list
  // has to be searched: three records, size 2.
  const Case cases[] = {
      {"one record", {{1, 10}}, {{1, 1}, {2, 0}}},
      {"two kinds", {{1, 10}, {2, 10}}, {{1, 1}, {2, 1}}},
      {"a match in the same kind is dropped", {{1, 10}, {1, 10}}, {{1, 1}}},
      {"no match: appended", {{1, 10}, {1, 11}, {1, 12}}, {{1, 3}}},
      {"a match after others is dropped", {{1, 10}, {1, 11}, {1, 10}}, {{1, 2}}},
  };
  for (const Case& c : cases) {
    KindListRegistry<KindRecord, SameValue> registry;
    for (const KindRecord& r : c.records) registry.Register(r);
    // Count answers 0 for a kind that was never registered, whereas Find gives null for one.
    for (auto [kind, size] : c.counts) EXPECT_EQ(registry.Count(kind), size) << c.what << ", kind " << kind;
  }

  KindListRegistry<KindRecord, SameValue> registry;
  registry.Register(KindRecord{4, 1});
  registry.Register(KindRecord{4, 2});
  const std::vector<KindRecord>* list = registry.Find(4);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ((*list)[0].value, 1);
  EXPECT_EQ((*list)[1].value, 2);
  EXPECT_EQ(registry.Find(5), nullptr);

  // A record of another type registers nothing.
  registry.Register(std::any(Alpha{4}));
  registry.Register(std::any(KindRecord{4, 3}));
  // Two records from above plus the one with value 3. The Alpha adds nothing even though its id is
  // also 4, because the type decides and not the number.
  EXPECT_EQ(registry.Count(4), 3u);
}

struct SlotCategory {
  int category = 0;
};
struct Marker {
  const char* text = "";
};

enum class Plain { A = 1, B = 2 };
enum class Tagged { None = 0, Weapon = 1, Tool = 2 };

}  // namespace
}  // namespace game

// The lookup reads attributes from this table. Each member here carries one bare SlotCategory, in
// contrast to the tuple of optionals used for Tagged, so both table shapes get exercised.
template <>
struct engine::EnumTable<game::Plain> {
  static constexpr std::array members{
      engine::EnumMember<game::Plain, game::SlotCategory>{game::Plain::A, "A", {3}},
      engine::EnumMember<game::Plain, game::SlotCategory>{game::Plain::B, "B", {4}},
  };
};
template <>
struct engine::EnumTable<game::Tagged> {
  using Attr = std::tuple<std::optional<game::SlotCategory>, std::optional<game::Marker>>;
  // Empty braces leave both optionals unset, and std::nullopt leaves out just one, so a member can
  // have no attribute, one or both.
  static constexpr std::array members{
      engine::EnumMember<game::Tagged, Attr>{game::Tagged::None, "None", {}},
      engine::EnumMember<game::Tagged, Attr>{game::Tagged::Weapon, "Weapon", {game::SlotCategory{1}, game::Marker{"w"}}},
      engine::EnumMember<game::Tagged, Attr>{game::Tagged::Tool, "Tool", {std::nullopt, game::Marker{"t"}}},
  };
};

namespace game {
namespace {

// Separates three answers: the attribute is there, the member lacks it, or the value is no member
// at all.
TEST(CollectionEnumAttributeLookup, ReadsTheMembersAttributes) {
  TestWorld world;
  ASSERT_TRUE(EnumAttributeLookup::Get<SlotCategory>(Plain::B).has_value());
  EXPECT_EQ(EnumAttributeLookup::Get<SlotCategory>(Plain::B)->category, 4);
  EXPECT_FALSE(EnumAttributeLookup::Get<Marker>(Plain::A).has_value());  // another attribute type

  struct Case {
    Tagged value;
    bool hasCategory, hasMarker;
  };
  const Case cases[] = {{Tagged::None, false, false}, {Tagged::Weapon, true, true}, {Tagged::Tool, false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(EnumAttributeLookup::Get<SlotCategory>(c.value).has_value(), c.hasCategory) << static_cast<int>(c.value);
    EXPECT_EQ(EnumAttributeLookup::Get<Marker>(c.value).has_value(), c.hasMarker) << static_cast<int>(c.value);
  }
  EXPECT_STREQ(EnumAttributeLookup::Get<Marker>(Tagged::Tool)->text, "t");
  // A missing attribute is an ordinary result and must not be logged; this has to be checked
  // before the bad value below adds an error.
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  // Not a member: an error and nothing.
  EXPECT_FALSE(EnumAttributeLookup::Get<SlotCategory>(static_cast<Tagged>(9)).has_value());
  EXPECT_TRUE(world.log().Contains(LogType::Error, "9 is not a member"));
}

TEST(CollectionTypedAccess, TypedOrNullAndAWrongTypeIsAnError) {
  TestWorld world;
  TypedAccess empty;
  EXPECT_EQ(empty.AsFirst<int>(), nullptr);
  EXPECT_EQ(empty.AsSecond<int>(), nullptr);
  // Holding nothing gives null quietly; the error is kept for an object of the wrong type.
  EXPECT_EQ(world.log().Count(LogType::Error), 0);

  TypedAccess holder(std::any(Alpha{7}), std::any(std::string("x")));
  ASSERT_NE(holder.AsFirst<Alpha>(), nullptr);
  EXPECT_EQ(holder.AsFirst<Alpha>()->id, 7);
  ASSERT_NE(holder.AsSecond<std::string>(), nullptr);
  EXPECT_EQ(*holder.AsSecond<std::string>(), "x");

  // Alpha and Beta have the same layout, but std::any_cast goes by exact type, so the held Alpha
  // is refused.
  EXPECT_EQ(holder.AsFirst<Beta>(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "TypedAccess.AsFirst"));
}

class Marked : public engine::MonoBehaviour {};

// Goes through the steps that can fail in turn: no event system, nothing selected, a selected
// object without the component, and finally one that has it.
TEST(CollectionSelectedComponent, ComponentOfTheSelectedObject) {
  TestWorld world;
  EXPECT_EQ(SelectedComponent<Marked>(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no current event system"));

  auto* system = world.Add<engine::EventSystem>("EventSystem");
  EXPECT_EQ(SelectedComponent<Marked>(), nullptr);
  EXPECT_TRUE(world.log().Contains(LogType::Error, "no object is selected"));

  engine::GameObject* plain = world.Spawn("Plain");
  system->SetSelectedGameObject(plain);
  EXPECT_EQ(SelectedComponent<Marked>(), nullptr);

  auto* marked = world.Add<Marked>("Marked");
  system->SetSelectedGameObject(marked->gameObject());
  EXPECT_EQ(SelectedComponent<Marked>(), marked);
}

}  // namespace
}  // namespace game
