#pragma once
// Bad content: the message names the file, the object, the field and what is wrong.
#include <stdexcept>
#include <string>

namespace engine {

struct LoadError : std::runtime_error {
  explicit LoadError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace engine
