/*
 * Maps C++ values to and from JSON by compile-time dispatch on their type. A class's Serialize
 * calls the archive once per field; operator() finds or creates the member, then WriteValue or
 * ReadValue picks the branch for the type and recurses into elements, map values and nested
 * classes, whose child archives share the parent's References and error list. Reading is tolerant:
 * an absent field keeps its current value, and a bad one adds an error while the remaining fields
 * go on. Types can also plug in through ArchiveTraits, as the maths types at the end do.
 */
#pragma once
// The serialization visitor: one Serialize(Archive&) per class serves JSON load and save,
// scene and prefab files, and Instantiate.
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace detail {
// Gives the Object behind a pointer of any referencable type. A class derived from Object converts
// directly; another polymorphic type, such as an interface, needs the dynamic_cast across to
// Object. Null stays null.
template <class T>
const Object* AsObjectPtr(const T* p) {
  if constexpr (std::is_base_of_v<Object, T>) return p;
  else return dynamic_cast<const Object*>(p);
}
}  // namespace detail
using detail::AsObjectPtr;

// How a JSON value fits a number type.
enum class NumberFit { Ok, WrongType, OutOfRange };

// Reads a JSON number into an integer or floating type; nothing is written unless it fits. A
// fractional value read as an integer is cut toward zero first; a float takes a double only
// within the float range.
template <class T>
NumberFit ReadNumber(const Json& j, T& v) {
  // bool is kept out because ReadValue has its own rule for it.
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  if (!j.is_number()) return NumberFit::WrongType;
  if constexpr (std::is_floating_point_v<T>) {
    const double d = j.get<double>();
    if constexpr (sizeof(T) < sizeof(double)) {
      // The negated test also refuses NaN. For a float, 1e39 is out of range, since the largest
      // float is about 3.4e38.
      if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<T>::max()))) return NumberFit::OutOfRange;
    }
    v = static_cast<T>(d);
    return NumberFit::Ok;
  } else {
    // Asked before is_number_integer, which is true for unsigned values too; reading a value above
    // the int64 maximum as signed would turn it negative. Here 300 for an 8-bit unsigned target is
    // OutOfRange.
    if (j.is_number_unsigned()) {
      const auto u = j.get<std::uint64_t>();
      if (!std::in_range<T>(u)) return NumberFit::OutOfRange;
      v = static_cast<T>(u);
      return NumberFit::Ok;
    }
    if (j.is_number_integer()) {
      const auto i = j.get<std::int64_t>();
      if (!std::in_range<T>(i)) return NumberFit::OutOfRange;
      v = static_cast<T>(i);
      return NumberFit::Ok;
    }
    // Bounds are powers of two, exact as doubles; NaN fails both tests.
    const double d = std::trunc(j.get<double>());
    // For a 32-bit int this is 2^31, itself excluded: 2147483647.9 is cut to 2147483647 and fits,
    // 2147483648.0 does not. Casting an unfitting double to an integer would be undefined, so the
    // test must precede the cast.
    const double high = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double low = std::is_signed_v<T> ? -high : 0.0;
    if (!(d >= low && d < high)) return NumberFit::OutOfRange;
    v = static_cast<T>(d);
    return NumberFit::Ok;
  }
}

// Wording for range errors, article included: int gives "a 32-bit integer", unsigned short "an
// unsigned 16-bit integer".
template <class T>
std::string NumberTypeName() {
  if constexpr (std::is_enum_v<T>) return "the enumeration";
  else if constexpr (std::is_floating_point_v<T>) return sizeof(T) == sizeof(float) ? "a float" : "a double";
  else return std::string(std::is_signed_v<T> ? "a " : "an unsigned ") + std::to_string(sizeof(T) * 8) + "-bit integer";
}


// One pass over one JSON object, in a single direction. The node, the References and a given error
// list are borrowed and must outlive the archive.
class Archive {
 public:
  enum class Mode { Read, Write };

  // Names object references while writing and finds them while reading.
  class References {
   public:
    virtual ~References() = default;
    // Called for empty references as well, so target may be null.
    virtual Json Write(const Object* target) = 0;
    virtual Object* Read(const Json& value) = 0;
  };

  // Without an error list the archive collects into its own; nested archives are given the
  // parent's, so errors at any depth end up in one place.
  Archive(Mode mode, Json& node, References* refs = nullptr, std::vector<std::string>* errors = nullptr)
      : mode_(mode), node_(&node), refs_(refs), errors_(errors ? errors : &ownErrors_) {
    // A node that is already an object keeps its members, and fields written now replace those of
    // the same name. A node of another kind is discarded.
    if (mode_ == Mode::Write && !node_->is_object()) *node_ = Json::object();
  }

  bool reading() const { return mode_ == Mode::Read; }
  bool writing() const { return mode_ == Mode::Write; }
  Json& node() { return *node_; }
  References* references() const { return refs_; }
  const std::vector<std::string>& errors() const { return *errors_; }
  void Error(std::string message) { errors_->push_back(std::move(message)); }
  bool Has(std::string_view name) const { return node_->is_object() && node_->contains(name); }

  // Visits one named field in the archive's direction. On reading, a missing member is no error,
  // which is how defaults survive in partial files; an existing member that does not fit is
  // reported by name.
  template <class T>
  Archive& operator()(std::string_view name, T& value) {
    if (writing()) {
      Json j;
      WriteValue(j, value);
      (*node_)[std::string(name)] = std::move(j);
    } else if (node_->is_object()) {
      auto it = node_->find(name);
      if (it == node_->end()) return *this;
      // Cleared for each field, or an earlier field's range message would be reported for this
      // one.
      rangeProblem_.clear();
      if (!ReadValue(*it, value))
        Error("field '" + std::string(name) + "' " + (rangeProblem_.empty() ? "has the wrong type" : rangeProblem_));
    }
    return *this;
  }

  // A field that older files stored under another name: written under `name`, read from `name`,
  // else from `olderName`.
  template <class T>
  Archive& operator()(std::string_view name, T& value, std::string_view olderName) {
    // The older name counts only when the new one is absent; with both present the new one wins,
    // even if its value turns out not to fit.
    if (reading() && !Has(name) && Has(olderName)) return (*this)(olderName, value);
    return (*this)(name, value);
  }

  // Value conversions, public so that collection and custom types can reuse them.
  template <class T>
  void WriteValue(Json& j, const T& v);
  template <class T>
  bool ReadValue(const Json& j, T& v);

 private:
  Mode mode_;
  Json* node_;
  References* refs_;
  std::vector<std::string>* errors_;
  std::vector<std::string> ownErrors_;
  std::string rangeProblem_;  // why the last number read was refused; empty when it was not out of range

  // Turns a range failure into the text that operator() appends to the field's name. A wrong type
  // leaves the text empty, and the general message is used.
  template <class T>
  bool ReadNumberValue(const Json& j, T& v) {
    const NumberFit fit = ReadNumber(j, v);
    if (fit == NumberFit::OutOfRange)
      rangeProblem_ = "holds " + j.dump() + ", out of range for " + NumberTypeName<T>() + "; ignored";
    return fit == NumberFit::Ok;
  }
};

// Custom value types specialise this with static Write(Archive&, Json&, const T&) and Read(...)->bool.
template <class T, class = void>
struct ArchiveTraits;

// Satisfied by any type whose Serialize accepts an Archive&, which makes it a nested JSON object.
template <class T>
concept HasSerialize = requires(T& t, Archive& a) { t.Serialize(a); };
// Both directions are required. A new specialisation must be declared before the first read or
// write of its type, because the branch is chosen when the template is instantiated.
template <class T>
concept HasArchiveTraits = requires(Archive& a, Json& j, const T& c, T& m) {
  ArchiveTraits<T>::Write(a, j, c);
  { ArchiveTraits<T>::Read(a, j, m) } -> std::same_as<bool>;
};

template <class>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
// Only maps keyed by std::string qualify, since the keys become JSON member names.
template <class>
struct IsStringMap : std::false_type {};
template <class T>
struct IsStringMap<std::map<std::string, T>> : std::true_type {};
template <class>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class>
struct IsStdArray : std::false_type {};
template <class T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};

// Floats are written in their shortest exact form ("0.1", not "0.10000000149011612").
double ShortestFloat(float f);
// The reference read from a value, adapted to the wanted type (a game object's component, a component's object).
Object* AdaptReference(Object* found, const std::type_info& wanted, Object* (*cast)(Object*));

// Branch order matters: bool also counts as integral, and ArchiveTraits comes before Serialize, so
// a type with both uses its traits. ReadValue tests in a matching order to read back what is
// written here.
template <class T>
void Archive::WriteValue(Json& j, const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    j = v;
  } else if constexpr (std::is_enum_v<T>) {
    // Enumerations are stored as numbers, so renumbering one changes the meaning of files already
    // saved.
    j = static_cast<std::underlying_type_t<T>>(v);
  } else if constexpr (std::is_integral_v<T>) {
    j = v;
  } else if constexpr (std::is_same_v<T, float>) {
    j = ShortestFloat(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    j = static_cast<double>(v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    j = v;
  } else if constexpr (HasArchiveTraits<T>) {
    ArchiveTraits<T>::Write(*this, j, v);
  } else if constexpr (IsRef<T>::value) {
    // Without References there is no way to name an object, and the field is written as null.
    j = refs_ ? refs_->Write(AsObjectPtr(v.get())) : Json(nullptr);
  } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
    j = Json::array();
    for (const auto& e : v) {
      Json item;
      WriteValue(item, e);
      j.push_back(std::move(item));
    }
  } else if constexpr (IsStringMap<T>::value) {
    j = Json::object();
    for (const auto& [k, e] : v) WriteValue(j[k], e);
  } else if constexpr (HasSerialize<T>) {
    j = Json::object();
    // The child fills j in place and passes on References and errors, so nested classes can hold
    // references too.
    Archive child(Mode::Write, j, refs_, errors_);
    // Serialize is not const because it also reads; in Write mode the archive only takes values
    // from the fields.
    const_cast<T&>(v).Serialize(child);
  } else {
    // The condition depends on T, so it fires only when an unsupported type is actually used.
    static_assert(sizeof(T) == 0, "type cannot be serialized: give it Serialize(Archive&) or ArchiveTraits");
  }
}

// Returns whether the value fitted. Scalars and strings are left untouched on failure, but
// containers may already hold the parts that could be read.
template <class T>
bool Archive::ReadValue(const Json& j, T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean()) { v = j.get<bool>(); return true; }
    // Integers are taken as flags, 0 as false and others as true; 1.0 is not an integer in JSON
    // terms and fails.
    if (j.is_number_integer()) { v = j.get<long long>() != 0; return true; }
    return false;
  } else if constexpr (std::is_enum_v<T>) {
    // Read into a temporary, so a failure leaves v alone. The range checked is that of the
    // underlying type, not the list of enumerators.
    std::underlying_type_t<T> raw{};
    const NumberFit fit = ReadNumber(j, raw);
    if (fit == NumberFit::OutOfRange) rangeProblem_ = "holds " + j.dump() + ", out of range for the enumeration; ignored";
    if (fit != NumberFit::Ok) return false;
    v = static_cast<T>(raw);
    return true;
  } else if constexpr (std::is_arithmetic_v<T>) {
    return ReadNumberValue(j, v);
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!j.is_string()) return false;
    v = j.get<std::string>();
    return true;
  } else if constexpr (HasArchiveTraits<T>) {
    return ArchiveTraits<T>::Read(*this, j, v);
  } else if constexpr (IsRef<T>::value) {
    using Target = std::remove_pointer_t<decltype(v.get())>;
    // An explicit null clears the reference, while an absent field never gets here and keeps it.
    if (j.is_null()) { v = nullptr; return true; }
    // The read succeeds whatever the lookup finds, so an unresolved reference adds no error here.
    Object* found = refs_ ? refs_->Read(j) : nullptr;
    // The lambda captures nothing and so converts to a plain function pointer, which lets
    // AdaptReference test for Target without being a template. The cast goes back to Object
    // because Target need not derive from it.
    Object* adapted = AdaptReference(found, typeid(Target), [](Object* o) -> Object* {
      return dynamic_cast<Object*>(dynamic_cast<Target*>(o));
    });
    v = dynamic_cast<Target*>(adapted);
    return true;
  } else if constexpr (IsVector<T>::value) {
    if (!j.is_array()) return false;
    // Built aside and then moved in, so old elements are replaced, not appended to.
    T out;
    out.reserve(j.size());
    bool ok = true;
    for (const auto& item : j) {
      typename T::value_type e{};
      // ReadValue stands left of && so that elements after a bad one are still read. The bad one
      // keeps its slot with a default value: [1, "x", 3] as ints gives 1, 0, 3 and a failed read.
      ok = ReadValue(item, e) && ok;
      out.push_back(std::move(e));
    }
    v = std::move(out);
    return ok;
  } else if constexpr (IsStdArray<T>::value) {
    if (!j.is_array()) return false;
    bool ok = true;
    // Filled in place: surplus JSON items are ignored, and slots beyond a shorter array keep their
    // values.
    for (size_t i = 0; i < v.size() && i < j.size(); ++i) ok = ReadValue(j[i], v[i]) && ok;
    return ok;
  } else if constexpr (IsStringMap<T>::value) {
    if (!j.is_object()) return false;
    T out;
    bool ok = true;
    // operator[] creates the entry even when its value then fails to read; keys missing from the
    // JSON are gone once out replaces v.
    for (auto it = j.begin(); it != j.end(); ++it) ok = ReadValue(it.value(), out[it.key()]) && ok;
    v = std::move(out);
    return ok;
  } else if constexpr (HasSerialize<T>) {
    if (!j.is_object()) return false;
    // The cast only satisfies the constructor, which takes a mutable node; in Read mode the
    // archive does not change it.
    Archive child(Mode::Read, const_cast<Json&>(j), refs_, errors_);
    v.Serialize(child);
    // True even if nested fields failed: the child has already put those errors in the shared
    // list, and returning false would report the outer field as well.
    return true;
  } else {
    static_assert(sizeof(T) == 0, "type cannot be serialized: give it Serialize(Archive&) or ArchiveTraits");
  }
}

// Fixed-member maths types as JSON objects {"x":..,"y":..}.
template <class T, size_t N>
struct FloatFields {
  static void Write(Archive&, Json& j, const T& v, const std::array<const char*, N>& names,
                    const std::array<float, N>& vals) {
    (void)v;
    j = Json::object();
    // names and vals are paired by index, so callers must list both in the same order.
    for (size_t i = 0; i < N; ++i) j[names[i]] = ShortestFloat(vals[i]);
  }
  static bool Read(const Json& j, const std::array<const char*, N>& names, const std::array<float*, N>& out) {
    if (j.is_array() && j.size() == N) {  // [x, y, z] is accepted in authored files
      // The array form is all or nothing: values go to a temporary first, so [1, "a", 3] leaves
      // the vector as it was.
      std::array<float, N> read{};
      for (size_t i = 0; i < N; ++i)
        if (ReadNumber(j[i], read[i]) != NumberFit::Ok) return false;
      for (size_t i = 0; i < N; ++i) *out[i] = read[i];
      return true;
    }
    if (!j.is_object()) return false;
    bool ok = true;
    for (size_t i = 0; i < N; ++i) {
      auto it = j.find(names[i]);
      // The object form works member by member. A missing or non-numeric member keeps its value
      // without failing the read; one out of range keeps it too but fails the read.
      if (it != j.end() && it->is_number()) ok = ReadNumber(*it, *out[i]) == NumberFit::Ok && ok;
    }
    return ok;
  }
};

template <>
struct ArchiveTraits<Vector2> {
  static void Write(Archive& a, Json& j, const Vector2& v) { FloatFields<Vector2, 2>::Write(a, j, v, {"x", "y"}, {v.x, v.y}); }
  // Passes the addresses of the members, so a partial object such as {"y": 2} changes y and leaves
  // x.
  static bool Read(Archive&, const Json& j, Vector2& v) { return FloatFields<Vector2, 2>::Read(j, {"x", "y"}, {&v.x, &v.y}); }
};
template <>
struct ArchiveTraits<Vector3> {
  static void Write(Archive& a, Json& j, const Vector3& v) {
    FloatFields<Vector3, 3>::Write(a, j, v, {"x", "y", "z"}, {v.x, v.y, v.z});
  }
  static bool Read(Archive&, const Json& j, Vector3& v) {
    return FloatFields<Vector3, 3>::Read(j, {"x", "y", "z"}, {&v.x, &v.y, &v.z});
  }
};
template <>
struct ArchiveTraits<Vector4> {
  static void Write(Archive& a, Json& j, const Vector4& v) {
    FloatFields<Vector4, 4>::Write(a, j, v, {"x", "y", "z", "w"}, {v.x, v.y, v.z, v.w});
  }
  static bool Read(Archive&, const Json& j, Vector4& v) {
    return FloatFields<Vector4, 4>::Read(j, {"x", "y", "z", "w"}, {&v.x, &v.y, &v.z, &v.w});
  }
};
template <>
struct ArchiveTraits<Quaternion> {
  static void Write(Archive& a, Json& j, const Quaternion& v) {
    FloatFields<Quaternion, 4>::Write(a, j, v, {"x", "y", "z", "w"}, {v.x, v.y, v.z, v.w});
  }
  static bool Read(Archive&, const Json& j, Quaternion& v) {
    return FloatFields<Quaternion, 4>::Read(j, {"x", "y", "z", "w"}, {&v.x, &v.y, &v.z, &v.w});
  }
};
template <>
struct ArchiveTraits<Color> {
  static void Write(Archive& a, Json& j, const Color& v) {
    FloatFields<Color, 4>::Write(a, j, v, {"r", "g", "b", "a"}, {v.r, v.g, v.b, v.a});
  }
  static bool Read(Archive&, const Json& j, Color& v) {
    return FloatFields<Color, 4>::Read(j, {"r", "g", "b", "a"}, {&v.r, &v.g, &v.b, &v.a});
  }
};
// Integer members of an object; a member that is no number or out of range fails the read and is left as it was.
template <size_t N>
bool IntFields(const Json& j, const std::array<const char*, N>& names, const std::array<int*, N>& out) {
  // Only the object form is accepted here; the [x, y] shorthand works for the float types alone.
  if (!j.is_object()) return false;
  bool ok = true;
  for (size_t i = 0; i < N; ++i) {
    auto it = j.find(names[i]);
    if (it != j.end()) ok = ReadNumber(*it, *out[i]) == NumberFit::Ok && ok;
  }
  return ok;
}

template <>
struct ArchiveTraits<Vector2Int> {
  // A braced list of pairs that start with strings becomes a JSON object, in the order given.
  static void Write(Archive&, Json& j, const Vector2Int& v) { j = Json{{"x", v.x}, {"y", v.y}}; }
  static bool Read(Archive&, const Json& j, Vector2Int& v) {
    return IntFields<2>(j, {"x", "y"}, {&v.x, &v.y});
  }
};
template <>
struct ArchiveTraits<Vector3Int> {
  static void Write(Archive&, Json& j, const Vector3Int& v) { j = Json{{"x", v.x}, {"y", v.y}, {"z", v.z}}; }
  static bool Read(Archive&, const Json& j, Vector3Int& v) {
    return IntFields<3>(j, {"x", "y", "z"}, {&v.x, &v.y, &v.z});
  }
};
template <>
struct ArchiveTraits<Bounds> {
  static void Write(Archive& a, Json& j, const Bounds& b) {
    j = Json::object();
    // Goes through the archive's own WriteValue, so both members take the Vector3 form.
    a.WriteValue(j["m_Center"], b.center());
    a.WriteValue(j["m_Extent"], b.extents());
  }
  static bool Read(Archive& a, const Json& j, Bounds& b) {
    if (!j.is_object()) return false;
    // Starts from the present values, so a file that gives only one of the two members keeps the
    // other.
    Vector3 c = b.center(), e = b.extents();
    // The check is needed because operator[] on a const JSON object must not be given a missing
    // key.
    if (j.contains("m_Center")) a.ReadValue(j["m_Center"], c);
    if (j.contains("m_Extent")) a.ReadValue(j["m_Extent"], e);
    b.set_center(c);
    b.set_extents(e);
    return true;
  }
};
// Saved as the raw mask number, but also readable from a list of layer names, which does not tie a
// file to layer numbers.
template <>
struct ArchiveTraits<LayerMask> {
  static void Write(Archive&, Json& j, const LayerMask& m) { j = m.value; }
  static bool Read(Archive&, const Json& j, LayerMask& m) {
    if (j.is_number_integer()) return ReadNumber(j, m.value) == NumberFit::Ok;
    if (j.is_array()) {  // authored as layer names
      std::vector<std::string> names;
      // Entries that are not strings are skipped, and an empty list still goes to GetMask.
      for (auto& n : j)
        if (n.is_string()) names.push_back(n.get<std::string>());
      m.value = LayerMask::GetMask(names);
      return true;
    }
    return false;
  }
};

}  // namespace engine
