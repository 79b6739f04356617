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
  using DeferFunction = std::function<void(std::function<void(const ObjectResolver&)>)>;

  // `where` names the file, object and component (and whatever else locates the value).
  FieldContext(std::string where, DeferFunction defer) : _owned(std::move(where)), _where(_owned), _defer(std::move(defer)) {}
  // The same for one field of what `where` names: messages read "<where>: field '<field>': ...". The loader
  // makes one for every field it reads, so it views both texts, which must outlive the context, and composes
  // them only when a message needs them.
  FieldContext(std::string_view where, std::string_view field, DeferFunction defer)
      : _where(where), _field(field), _defer(std::move(defer)) {}
  // It may view its own text: a copy would view the original's.
  FieldContext(const FieldContext&) = delete;
  FieldContext& operator=(const FieldContext&) = delete;

  // Throws a LoadError naming the file, object, component and field.
  [[noreturn]] void Fail(const std::string& what) const { throw LoadError(where() + ": " + what); }
  // Runs the fixup once every object of the file exists (references between objects).
  void Defer(std::function<void(const ObjectResolver&)> fixup) const { _defer(std::move(fixup)); }
  std::string where() const {
    std::string text(_where);
    if (!_field.empty()) text.append(": field '").append(_field).append("'");
    return text;
  }

 private:
  std::string _owned;
  std::string_view _where;
  std::string_view _field;
  DeferFunction _defer;
};

}  // namespace engine
