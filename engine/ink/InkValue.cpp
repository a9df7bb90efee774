/*
 * Builds, shares, converts, prints and compares story values. Numbers, bools and variable pointers
 * sit in the value's own union; strings, lists, divert targets and tags hold a pointer to a
 * payload whose count the copy operations raise and detail::Release lowers. The makers at the top
 * fill a payload once and the rest of the code only reads it, so the text class and the item order
 * computed there can be relied on later. HasRep decides which of the two kinds of storage a type
 * has, and copying, assigning and destroying all go by it.
 */
#include "engine/ink/InkValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/ink/StoryData.h"

namespace engine::ink {

using detail::Access;
using detail::Rep;

namespace detail {

// Header and characters share one block, so a string costs one allocation; Release has to undo it
// by hand with the destructor and operator delete.
StrRep* StrRep::Make(std::string_view s) {
  void* mem = ::operator new(sizeof(StrRep) + s.size());
  auto* r = new (mem) StrRep();
  r->size = static_cast<uint32_t>(s.size());
  std::copy(s.begin(), s.end(), r->data());
  r->cls = ClassifyText(s);
  return r;
}

void Release(Rep* r) noexcept {
  if (--r->refs != 0) return;
  switch (r->kind) {
    case RepKind::String: {
      auto* s = static_cast<StrRep*>(r);
      s->~StrRep();
      ::operator delete(s);
      break;
    }
    case RepKind::List:
      delete static_cast<ListRep*>(r);
      break;
    case RepKind::Divert:
      delete static_cast<DivertRep*>(r);
      break;
  }
}

// Text with a newline among other characters needs splitting, " \n" as well as "a\nb"; empty text
// counts as inline whitespace because no character speaks against it.
uint8_t ClassifyText(std::string_view s) {
  if (s == "\n") return kNewline;
  bool allInline = true, hasNewline = false;
  for (char c : s) {
    if (c == '\n') hasNewline = true;
    if (c != ' ' && c != '\t') allInline = false;
  }
  if (allInline) return kInlineWhitespace;
  if (hasNewline) return kNeedsSplit;
  return kNonWhitespace;
}

int ListDefs::Find(std::string_view name) const {
  for (size_t i = 0; i < defs.size(); ++i)
    if (defs[i].name == name) return static_cast<int>(i);
  return -1;
}

// Sorts by value, then by origin, so front() is the lowest item and back() the highest; asInt and
// the list operators depend on that order.
Value MakeList(std::shared_ptr<const ListDefs> defs, std::vector<ListItem> items, std::vector<int> origins) {
  std::sort(items.begin(), items.end(), [](const ListItem& a, const ListItem& b) {
    return a.value != b.value ? a.value < b.value : a.def < b.def;
  });
  // unique drops only neighbours, hence the sort first.
  items.erase(std::unique(items.begin(), items.end()), items.end());
  std::sort(origins.begin(), origins.end());
  origins.erase(std::unique(origins.begin(), origins.end()), origins.end());
  auto* r = new ListRep();
  r->defs = std::move(defs);
  r->items = std::move(items);
  r->origins = std::move(origins);
  return Access::Adopt(ValueType::List, r);
}

// Joins the stored origins with those of the items; for an empty list the stored ones are all
// there is.
std::vector<int> ListOrigins(const ListRep& l) {
  std::vector<int> o = l.origins;
  for (const ListItem& it : l.items)
    if (std::find(o.begin(), o.end(), it.def) == o.end()) o.push_back(it.def);
  std::sort(o.begin(), o.end());
  return o;
}

}  // namespace detail

namespace {
// Must name each type whose union member is r: one left out would leak its payload, one too many
// would make Release follow a number as a pointer.
bool HasRep(ValueType t) {
  return t == ValueType::String || t == ValueType::List || t == ValueType::DivertTarget || t == ValueType::Tag;
}

std::string FormatFloat(double v) {
  char buf[128];
  const double a = std::fabs(v);
  // Plain digits for 0 and from 1e-6 up to below 1e21, exponent form outside; to_chars then gives
  // the shortest text that reads back the same, 2.5 as "2.5" and 3 as "3".
  const auto fmt = (a == 0 || (a >= 1e-6 && a < 1e21)) ? std::chars_format::fixed : std::chars_format::scientific;
  auto res = std::to_chars(buf, buf + sizeof buf, v, fmt);
  if (res.ec != std::errc()) return "0";
  return std::string(buf, res.ptr);
}
}  // namespace

Value Value::Int(int v) {
  Value r;
  r.type_ = ValueType::Int;
  r.u_.i = v;
  return r;
}
Value Value::Float(double v) {
  Value r;
  r.type_ = ValueType::Float;
  r.u_.f = v;
  return r;
}
Value Value::Bool(bool v) {
  Value r;
  r.type_ = ValueType::Bool;
  r.u_.b = v;
  return r;
}
Value Value::String(std::string_view s) { return Access::Adopt(ValueType::String, detail::StrRep::Make(s)); }

Value::Value(const Value& o) noexcept : type_(o.type_) {
  u_ = o.u_;
  if (HasRep(type_)) ++u_.r->refs;
}
Value::Value(Value&& o) noexcept : type_(o.type_) {
  u_ = o.u_;
  // The payload changes hands without a count; None keeps the source's destructor from releasing
  // it.
  o.type_ = ValueType::None;
}
Value& Value::operator=(const Value& o) noexcept {
  if (this == &o) return *this;
  if (HasRep(o.type_)) ++o.u_.r->refs;
  if (HasRep(type_)) detail::Release(u_.r);
  type_ = o.type_;
  u_ = o.u_;
  return *this;
}
Value& Value::operator=(Value&& o) noexcept {
  if (this == &o) return *this;
  if (HasRep(type_)) detail::Release(u_.r);
  type_ = o.type_;
  u_ = o.u_;
  o.type_ = ValueType::None;
  return *this;
}
Value::~Value() {
  if (HasRep(type_)) detail::Release(u_.r);
}

int Value::asInt() const {
  switch (type_) {
    case ValueType::Int: return u_.i;
    case ValueType::Bool: return u_.b ? 1 : 0;
    // Rounds down, not toward zero: -2.5 becomes -3.
    case ValueType::Float: return static_cast<int>(std::floor(u_.f));
    case ValueType::List: {
      const auto* l = Access::list(*this);
      // The last item is the highest, so a list reads as its top value.
      return l->items.empty() ? 0 : l->items.back().value;
    }
    default: return 0;
  }
}
double Value::asFloat() const { return type_ == ValueType::Float ? u_.f : static_cast<double>(asInt()); }
bool Value::asBool() const {
  switch (type_) {
    case ValueType::Bool: return u_.b;
    case ValueType::Int: return u_.i != 0;
    case ValueType::Float: return u_.f != 0;
    case ValueType::String: return Access::str(*this)->size > 0;
    case ValueType::List: return !Access::list(*this)->items.empty();
    default: return false;
  }
}
std::string_view Value::asString() const {
  // The view borrows the payload and lasts only while some value still holds it.
  return type_ == ValueType::String ? Access::str(*this)->view() : std::string_view{};
}
std::vector<std::string> Value::listItems() const {
  std::vector<std::string> out;
  if (type_ != ValueType::List) return out;
  const auto* l = Access::list(*this);
  for (const auto& it : l->items) {
    const auto& def = l->defs->defs[it.def];
    out.push_back(def.name + "." + def.items[it.idx].first);
  }
  return out;
}

std::string Value::ToString() const {
  switch (type_) {
    case ValueType::Int: return std::to_string(u_.i);
    case ValueType::Float: return FormatFloat(u_.f);
    case ValueType::Bool: return u_.b ? "true" : "false";
    case ValueType::String:
    case ValueType::Tag: return std::string(Access::str(*this)->view());
    case ValueType::List: {
      const auto* l = Access::list(*this);
      std::string s;
      for (const auto& it : l->items) {
        if (!s.empty()) s += ", ";
        s += l->defs->defs[it.def].items[it.idx].first;
      }
      return s;
    }
    case ValueType::DivertTarget: return "DivertTargetValue(" + Access::divert(*this)->path + ")";
    case ValueType::VariablePointer: return "VariablePointerValue(" + std::to_string(u_.p.sym) + ")";
    default: return {};
  }
}

bool operator==(const Value& a, const Value& b) {
  // No conversion here: Int 1 and Float 1 differ. The == of a story's own expressions converts
  // first, in Binary.
  if (a.type_ != b.type_) return false;
  switch (a.type_) {
    case ValueType::None:
    case ValueType::Void: return true;
    case ValueType::Bool: return a.u_.b == b.u_.b;
    case ValueType::Int: return a.u_.i == b.u_.i;
    case ValueType::Float: return a.u_.f == b.u_.f;
    case ValueType::String:
    case ValueType::Tag: return Access::str(a)->view() == Access::str(b)->view();
    // Origins are left out, so two empty lists of different origins are equal.
    case ValueType::List: return Access::list(a)->items == Access::list(b)->items;
    case ValueType::DivertTarget: return Access::divert(a)->path == Access::divert(b)->path;
    case ValueType::VariablePointer: return a.u_.p.sym == b.u_.p.sym && a.u_.p.ctx == b.u_.p.ctx;
  }
  return false;
}

}  // namespace engine::ink
