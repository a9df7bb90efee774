#pragma once
// Records to and from compact JSON: members named after the fields, in declaration order;
// members missing on read keep their defaults.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Archive.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneIO.h"

namespace engine {

class JsonUtility {
 public:
  template <class T>
  static std::string ToJson(const T& obj, bool prettyPrint = false) {
    Json j = Json::object();
    Archive a(Archive::Mode::Write, j, &SceneIO::InstanceIdReferences());
    const_cast<T&>(obj).Serialize(a);
    return prettyPrint ? j.dump(4) : j.dump();
  }

  // Malformed text logs an error and yields a default record.
  template <class T>
  static T FromJson(std::string_view json) {
    T out{};
    FromJsonOverwrite(json, out);
    return out;
  }

  template <class T>
  static std::optional<T> TryFromJson(std::string_view json) {
    T out{};
    if (!FromJsonOverwrite(json, out)) return std::nullopt;
    return out;
  }

  // Overwrites the members present in the text; false (with an error logged) when it is not a JSON object.
  template <class T>
  static bool FromJsonOverwrite(std::string_view json, T& obj) {
    Json j = Json::parse(json.begin(), json.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      Debug::LogError("JSON parse error: the text is not a JSON object (" + Excerpt(json) + ")");
      return false;
    }
    std::vector<std::string> errors;
    Archive a(Archive::Mode::Read, j, &SceneIO::InstanceIdReferences(), &errors);
    obj.Serialize(a);
    for (auto& e : errors) Debug::LogWarning("JSON: " + e);
    return true;
  }

 private:
  static std::string Excerpt(std::string_view s) {
    return s.size() > 60 ? std::string(s.substr(0, 60)) + "..." : std::string(s);
  }
};

}  // namespace engine
