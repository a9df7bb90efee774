#pragma once
// A value of an ink story: what variables hold and the evaluation stack carries. Strings, lists and
// divert targets share their immutable payload by reference count, so copies never allocate. A value
// belongs to one story's thread of use: copies must not be made concurrently from several threads.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ink {

namespace detail {
struct Rep;
struct Access;
}  // namespace detail

// Tag is the story's own: the tag of a choice's text on its way to the choice.
enum class ValueType : uint8_t { None, Void, Bool, Int, Float, List, String, DivertTarget, VariablePointer, Tag };

class Value {
 public:
  Value() = default;
  static Value Int(int v);
  static Value Float(double v);
  static Value Bool(bool v);
  static Value String(std::string_view s);

  Value(const Value& o) noexcept;
  Value(Value&& o) noexcept;
  Value& operator=(const Value& o) noexcept;
  Value& operator=(Value&& o) noexcept;
  ~Value();

  ValueType type() const { return type_; }
  bool isNone() const { return type_ == ValueType::None; }
  // Numeric reads convert between bool, int and float; 0 for other types.
  int asInt() const;
  double asFloat() const;
  bool asBool() const;
  // The text of a string value; empty for other types.
  std::string_view asString() const;
  // "Origin.item" names of a list value in list order; empty for other types.
  std::vector<std::string> listItems() const;
  // The text the story prints for the value ("3", "2.5", "true", "a, b", the text of a string).
  std::string ToString() const;

  friend bool operator==(const Value& a, const Value& b);

 private:
  friend struct detail::Access;
  ValueType type_ = ValueType::None;
  union Payload {
    int32_t i;
    double f;
    bool b;
    detail::Rep* r;
    struct {
      int32_t sym, ctx;
    } p;
  } u_{.f = 0};
};

}  // namespace engine::ink
