#pragma once
// Errors the input layer throws where the engine's own API throws (lookups asked to throw, bad reads).
#include <stdexcept>
#include <string>

namespace engine {

// A bad argument: a name that does not exist when the caller asked for an exception.
class ArgumentException : public std::invalid_argument {
 public:
  explicit ArgumentException(const std::string& message) : std::invalid_argument(message) {}
};

// A call that is not valid in the object's current state (reading a value of the wrong type).
class InvalidOperationException : public std::logic_error {
 public:
  explicit InvalidOperationException(const std::string& message) : std::logic_error(message) {}
};

}  // namespace engine
