#pragma once
// The loaded form of a compiled story and the shared payloads of values. Internal to engine/ink.

#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ink/InkValue.h"

namespace engine::ink::detail {

// Every failure of a story is one of these; the story catches it at the edge of each call.
struct InkError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ListDef {
  std::string name;
  std::vector<std::pair<std::string, int>> items;  // ordered by value
};

// List definitions, ordered by name; list values keep them alive.
struct ListDefs {
  std::vector<ListDef> defs;
  int Find(std::string_view name) const;
};

struct ListItem {
  int def;
  int idx;
  int value;
  bool operator==(const ListItem& o) const { return def == o.def && idx == o.idx; }
};

enum class RepKind : uint8_t { String, List, Divert };

struct Rep {
  int refs = 1;
  RepKind kind;
  explicit Rep(RepKind k) : kind(k) {}
};

struct StrRep : Rep {
  StrRep() : Rep(RepKind::String) {}
  uint32_t size = 0;
  uint8_t cls = 0;  // TextClass of the text
  char* data() { return reinterpret_cast<char*>(this + 1); }
  const char* data() const { return reinterpret_cast<const char*>(this + 1); }
  std::string_view view() const { return {data(), size}; }
  static StrRep* Make(std::string_view s);
};

struct ListRep : Rep {
  ListRep() : Rep(RepKind::List) {}
  std::shared_ptr<const ListDefs> defs;
  std::vector<ListItem> items;  // ordered by value, then origin name
  std::vector<int> origins;     // origin lists named where the list is empty
};

struct DivertRep : Rep {
  DivertRep() : Rep(RepKind::Divert) {}
  int target = -1;  // index into Program::targets
  std::string path;
};

void Release(Rep* r) noexcept;

enum TextClass : uint8_t { kInlineWhitespace = 0, kNewline = 1, kNonWhitespace = 2, kNeedsSplit = 3 };
uint8_t ClassifyText(std::string_view s);

struct Access {
  static Rep* rep(const Value& v) { return v.u_.r; }
  static const StrRep* str(const Value& v) { return static_cast<const StrRep*>(v.u_.r); }
  static const ListRep* list(const Value& v) { return static_cast<const ListRep*>(v.u_.r); }
  static const DivertRep* divert(const Value& v) { return static_cast<const DivertRep*>(v.u_.r); }
  static int sym(const Value& v) { return v.u_.p.sym; }
  static int ctx(const Value& v) { return v.u_.p.ctx; }
  // Takes ownership of one reference.
  static Value Adopt(ValueType t, Rep* r) {
    Value v;
    v.type_ = t;
    v.u_.r = r;
    return v;
  }
  static Value Shared(ValueType t, Rep* r) {
    ++r->refs;
    return Adopt(t, r);
  }
  static Value Pointer(int sym, int ctx) {
    Value v;
    v.type_ = ValueType::VariablePointer;
    v.u_.p.sym = sym;
    v.u_.p.ctx = ctx;
    return v;
  }
  static Value MakeVoid() {
    Value v;
    v.type_ = ValueType::Void;
    return v;
  }
};

Value MakeList(std::shared_ptr<const ListDefs> defs, std::vector<ListItem> items, std::vector<int> origins);
// Origins of a list: those of its items, or those it was declared with when empty.
std::vector<int> ListOrigins(const ListRep& l);

enum class Op : uint8_t {
  Container, Text, Glue, Int, Float, Bool, Void, ListLit, DivertTargetLit, VarPointerLit, LegacyTag,
  EvStart, EvEnd, Out, Pop, RetFunc, RetTunnel, Dup, StrStart, StrEnd, Nop, ChoiceCount, Turns, TurnsSince,
  ReadCount, Random, SeedRandom, VisitIndex, SeqShuffle, Thread, Done, End, ListFromInt, ListRange, ListRandom,
  TagStart, TagEnd, Native, Divert, VarAssign, VarRef, ReadCountRef, ChoicePoint, External
};

enum class Native : uint8_t {
  Add, Sub, Mul, Div, Mod, Neg, Eq, Gt, Lt, Ge, Le, Ne, Not, And, Or, Min, Max, Pow, Floor, Ceiling, ToInt, ToFloat,
  Has, Hasnt, Intersect, ListMin, ListMax, ListAll, ListCount, ListValue, ListInvert
};

enum DivertKind : uint8_t { kGoto = 0, kFunction = 1, kTunnel = 2 };
enum DivertFlags : uint8_t { kConditional = 1, kVariableTarget = 2 };
enum AssignFlags : uint8_t { kGlobal = 1, kReassign = 2 };
enum ChoiceFlags : int { kHasCondition = 1, kHasStartContent = 2, kHasChoiceOnlyContent = 4, kInvisibleDefault = 8, kOnceOnly = 16 };
enum ContainerFlags : uint8_t { kCountVisits = 1, kCountTurns = 2, kCountStartOnly = 4 };

struct Node {
  Op op;
  uint8_t flags = 0;
  uint8_t kind = 0;
  int32_t a = 0;
  int32_t b = 0;
};

struct Container {
  std::string name;  // empty when unnamed
  std::string path;  // dotted, from the root
  int parent = -1;
  int indexInParent = -1;  // -1 for named-only content
  uint8_t flags = 0;
  std::vector<Node> content;
  std::map<std::string, int, std::less<>> named;  // child containers by name
};

// Where a path leads: the element at (container, index).
struct Target {
  std::string path;
  int container = -1;
  int index = -1;
  int countContainer = -1;  // the container the path names, for read and turn counts
  bool ok() const { return container >= 0; }
};

struct Program {
  int inkVersion = 0;
  std::vector<Container> containers;  // [0] is the root
  std::vector<Value> strings;         // text and names, as string values
  std::vector<double> floats;
  std::vector<Value> lists;
  std::vector<Value> divertValues;
  std::vector<Target> targets;
  std::vector<std::string> symbols;
  std::unordered_map<std::string, int> symbolIndex;
  std::vector<Value> symbolListItem;  // the one-item list a symbol names, if any
  std::shared_ptr<ListDefs> listDefs = std::make_shared<ListDefs>();
  int globalDecl = -1;

  int Symbol(std::string_view name);
  // Resolves a dotted path from container `from` (relative paths start with '.'); false when it leads nowhere.
  bool Resolve(std::string_view path, int from, Target& out) const;
};

// Builds the program from compiled JSON; throws InkError naming what is wrong or not supported.
void LoadProgram(std::string_view json, Program& p);

}  // namespace engine::ink::detail
