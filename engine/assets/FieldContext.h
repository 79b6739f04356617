#pragma once
// What a field parser knows while reading one field of one component in a content file.
#include <functional>
#include <string>
#include <string_view>

#include "engine/assets/LoadError.h"

namespace engine {

class SceneObject;

// Finds objects of the file being loaded by path ("Ramp", "Level/Respawn A"); null when absent.
using ObjectResolver = std::function<SceneObject*(std::string_view path)>;

class FieldContext {
 public:
  FieldContext(std::string where, std::function<void(std::function<void(const ObjectResolver&)>)> defer)
      : _where(std::move(where)), _defer(std::move(defer)) {}

  // Throws a LoadError naming the file, object, component and field.
  [[noreturn]] void Fail(const std::string& what) const { throw LoadError(_where + ": " + what); }
  // Runs the fixup once every object of the file exists (references between objects).
  void Defer(std::function<void(const ObjectResolver&)> fixup) const { _defer(std::move(fixup)); }
  const std::string& where() const { return _where; }

 private:
  std::string _where;
  std::function<void(std::function<void(const ObjectResolver&)>)> _defer;
};

}  // namespace engine
