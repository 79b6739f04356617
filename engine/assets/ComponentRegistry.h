#pragma once
// Component types by name, each with the fields content files may set.
//
//   class Platform : public engine::Component {
//    public:
//     static void Describe(engine::Fields<Platform>& f) { f.Field("moveRange", &Platform::_moveRange); }
//     (f.Required(...) for a field the file must set)
//   };
//   ENGINE_REGISTER_COMPONENT(Platform);   // in Platform.cpp, inside the class's namespace
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/FieldParsers.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentTypeNames.h"

namespace engine {

using FieldSetter = std::function<void(Component&, const nlohmann::json&, const FieldContext&)>;

struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<std::pair<std::string, FieldSetter>> fields;
  // Fields a content file must set to a value other than null (references the component cannot work without).
  std::vector<std::string> required;
  // Checks a loaded component once every reference of its file is set; returns what is wrong, or "" when sound.
  std::function<std::string(const Component&)> check;

  const FieldSetter* FindField(std::string_view field) const {
    for (const auto& f : fields)
      if (f.first == field) return &f.second;
    return nullptr;
  }
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();
  void Register(ComponentType type);
  const ComponentType* Find(std::string_view name) const;
  const std::vector<ComponentType>& types() const { return _types; }

 private:
  std::vector<ComponentType> _types;
};

template <class T>
class Fields {
 public:
  explicit Fields(ComponentType& type) : _type(type) {}

  template <class V>
  Fields& Field(const char* name, V T::*member) {
    _type.fields.emplace_back(name, [member](Component& c, const nlohmann::json& j, const FieldContext& ctx) {
      ParseValue(j, static_cast<T&>(c).*member, ctx);
    });
    return *this;
  }
  // A number or vector field whose values must lie in `range`: a value outside refuses the file, naming the field.
  template <class V>
  Fields& Field(const char* name, V T::*member, Range range) {
    _type.fields.emplace_back(name, [member, range](Component& c, const nlohmann::json& j, const FieldContext& ctx) {
      V value{};
      ParseValue(j, value, ctx);
      CheckRange(value, range, ctx);
      static_cast<T&>(c).*member = value;
    });
    return *this;
  }
  // A field that content must give (not null): a file that leaves it out is refused, naming file and field.
  template <class V>
  Fields& Required(const char* name, V T::*member) {
    _type.required.emplace_back(name);
    return Field(name, member);
  }
  // What a loaded component needs beyond its fields (a Text on its object when no 'label' is given...): the
  // check returns what is wrong, or "" when the component can work; a fault refuses the file.
  Fields& Check(std::function<std::string(const T&)> check) {
    _type.check = [check](const Component& c) { return check(static_cast<const T&>(c)); };
    return *this;
  }
  // A field with its own parsing (derived values, validation).
  Fields& Custom(const char* name, std::function<void(T&, const nlohmann::json&, const FieldContext&)> set) {
    _type.fields.emplace_back(name, [set](Component& c, const nlohmann::json& j, const FieldContext& ctx) {
      set(static_cast<T&>(c), j, ctx);
    });
    return *this;
  }

 private:
  ComponentType& _type;
};

template <class T>
struct ComponentRegistrar {
  explicit ComponentRegistrar(const char* name) {
    ComponentType type{name, std::type_index(typeid(T)), [] { return Component::Make<T>(); }, {}};
    if constexpr (requires(Fields<T>& f) { T::Describe(f); }) {
      Fields<T> fields(type);
      T::Describe(fields);
    }
    ComponentRegistry::Instance().Register(std::move(type));
  }
};

}  // namespace engine

#define ENGINE_REGISTER_COMPONENT(Type) \
  static const ::engine::ComponentRegistrar<Type> engine_registrar_##Type(#Type)
