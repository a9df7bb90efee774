#pragma once
// Composite formatting at run time, in the style of .NET's String.Format:
// "{0}", "{1,8}", "{0,-5}", "{0:F2}", "{0:N0}", "{0:D3}", "{0:P0}", "{0:0.0}", "{0:X}", "{{", "}}".
// Patterns usually come from data files, so a bad pattern is not a programming error:
// it is logged with Debug::LogError and the pattern comes back unchanged.
//
// Numbers: the digits of a float/double are those of its shortest round-trip form
// (float arguments use the float form, so 0.1f prints "0.1"), rounded half away from zero
// (2.5 -> "3" with F0, 2.675f -> "2.68" with F2). Negative values that round to zero print
// without a sign, and -0 prints "0". Standard specifiers: D, X, F, N, P (en-US style "50%"),
// E, G, R; custom patterns with 0 # . , % ‰ E+0 ; 'literal' \c.

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

namespace format_detail {

// One argument, type-erased. Text and objects are borrowed for the duration of the call.
struct Arg {
  enum class Kind : unsigned char { Int, UInt, Float, Double, Bool, Char, Text, Object };
  Kind kind = Kind::Text;
  int bits = 64;  // width of an integer argument, for the hex form of negative values
  long long i = 0;
  unsigned long long u = 0;
  double d = 0.0;
  float f = 0.f;
  bool b = false;
  char c = 0;
  std::string_view text;
  const void* object = nullptr;
  std::string (*toString)(const void*, std::string_view) = nullptr;
};

template <class T>
concept HasFormattedToString = requires(const T& t, std::string_view f) {
  { t.ToString(f) } -> std::convertible_to<std::string>;
};
template <class T>
concept HasToString = requires(const T& t) {
  { t.ToString() } -> std::convertible_to<std::string>;
};
template <class>
inline constexpr bool kUnsupported = false;

template <class T>
Arg MakeArg(const T& value) {
  using U = std::remove_cv_t<T>;
  Arg a;
  if constexpr (std::is_same_v<U, bool>) {
    a.kind = Arg::Kind::Bool;
    a.b = value;
  } else if constexpr (std::is_same_v<U, char>) {
    a.kind = Arg::Kind::Char;
    a.c = value;
  } else if constexpr (std::is_integral_v<U> && std::is_signed_v<U>) {
    a.kind = Arg::Kind::Int;
    a.i = static_cast<long long>(value);
    a.bits = static_cast<int>(sizeof(U) * 8);
  } else if constexpr (std::is_integral_v<U>) {
    a.kind = Arg::Kind::UInt;
    a.u = static_cast<unsigned long long>(value);
    a.bits = static_cast<int>(sizeof(U) * 8);
  } else if constexpr (std::is_same_v<U, float>) {
    a.kind = Arg::Kind::Float;
    a.f = value;
  } else if constexpr (std::is_floating_point_v<U>) {
    a.kind = Arg::Kind::Double;
    a.d = static_cast<double>(value);
  } else if constexpr (std::is_enum_v<U>) {
    static_assert(kUnsupported<U>, "StringFormat: pass an enum as a name or a cast integer");
  } else if constexpr (std::is_pointer_v<U> &&
                       std::is_same_v<std::remove_cv_t<std::remove_pointer_t<U>>, char>) {
    a.kind = Arg::Kind::Text;
    a.text = value ? std::string_view(value) : std::string_view();
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    a.kind = Arg::Kind::Text;
    a.text = std::string_view(value);
  } else if constexpr (HasFormattedToString<U>) {
    a.kind = Arg::Kind::Object;
    a.object = &value;
    a.toString = [](const void* p, std::string_view f) -> std::string {
      return static_cast<const U*>(p)->ToString(f);
    };
  } else if constexpr (HasToString<U>) {
    a.kind = Arg::Kind::Object;
    a.object = &value;
    a.toString = [](const void* p, std::string_view) -> std::string {
      return static_cast<const U*>(p)->ToString();
    };
  } else {
    static_assert(kUnsupported<U>, "StringFormat: unsupported argument type");
  }
  return a;
}

std::string Format(std::string_view pattern, const Arg* args, std::size_t count);

}  // namespace format_detail

// Formats `pattern` with the arguments: numbers, bool ("True"/"False"), char, text, and any
// type with ToString(std::string_view format) or ToString().
template <class... Args>
std::string StringFormat(std::string_view pattern, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return format_detail::Format(pattern, nullptr, 0);
  } else {
    const format_detail::Arg list[] = {format_detail::MakeArg(args)...};
    return format_detail::Format(pattern, list, sizeof...(Args));
  }
}

// One number with a .NET format string ("F2", "N0", "0.0", "" for the default form).
// A bad format string is logged and the default form is returned.
std::string FormatFloat(double value, std::string_view spec = {});
std::string FormatFloat(float value, std::string_view spec = {});
template <std::integral T>
std::string FormatFloat(T value, std::string_view spec = {}) {
  return FormatFloat(static_cast<double>(value), spec);
}

}  // namespace engine
