#pragma once
// Component types by name, each with the fields content files may set.
//
//   class Platform : public engine::Component {
//    public:
//     static void Describe(engine::Fields<Platform>& f) { f.Field("moveRange", &Platform::_moveRange); }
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

namespace engine {

using FieldSetter = std::function<void(Component&, const nlohmann::json&, const FieldContext&)>;

struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<std::pair<std::string, FieldSetter>> fields;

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
  const ComponentType* FindByType(const std::type_info& type) const;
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
    ComponentType type{name, std::type_index(typeid(T)), [] { return std::make_unique<T>(); }, {}};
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
