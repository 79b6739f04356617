/*
 * Turns scene and template JSON into trees of SceneObjects. ReadJson finds, parses and caches a
 * file; Builder then walks it depth first, making each entry an object or a whole template
 * instance and giving it its common fields, overrides, components and children. References between
 * objects wait in a Scope as fixups, because their targets may not be built yet; Scope::Resolve
 * runs them once the file's tree is complete, and the component checks after that. Bad content
 * throws LoadError while the Builder still owns what it made. LoadLayers must run before a build
 * that names the layers it defines.
 */
#include "engine/assets/Assets.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/LoadError.h"
#include "engine/core/JsonText.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
using json = nlohmann::json;

std::string Join(const std::string& a, const std::string& b) { return a.empty() ? b : a + "/" + b; }

// The member `key` of a JSON object, or null: one lookup, where contains() then [] would make two and a key string.
const json* Member(const json& object, std::string_view key) {
  const auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

// Content files may hold // and /* */ comments.
json ParseContent(const std::string& text, const std::string& shownPath) {
  std::string problem;
  std::optional<json> document = ParseJson(text, problem, JsonComments::Allowed);
  if (!document) throw LoadError(shownPath + ": " + problem);
  // The move is spelled out because `*document` is not a plain local name: returned bare, the
  // whole tree would be copied.
  return std::move(*document);
}

// `allowed` is a short list written in place: a scan of it costs less than building a set for every object.
void CheckKeys(const json& j, std::initializer_list<std::string_view> allowed, const std::string& where) {
  for (auto it = j.begin(); it != j.end(); ++it) {
    // Searching backwards from 0 tests just the prefix, so a key with // further in is still
    // checked.
    if (it.key().rfind("//", 0) == 0) continue;  // "//..." keys are comments
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      throw LoadError(where + ": unknown key '" + it.key() + "'");
  }
}

// Far beyond any level, close enough to the origin that float positions still resolve a hundredth of a unit.
constexpr Range kPositionRange{-100000.0, 100000.0};
// Scale may mirror an axis but not flatten it (a collider of no size) or blow it up.
constexpr double kMinScale = 0.001;
constexpr double kMaxScale = 10000.0;

// Judges each axis by its absolute value: (1, -2, 1) passes as a mirror, while (1, 0, 1) fails
// because 0 is below 0.001. `j` is the value as the file gives it, for the message.
void CheckScale(const json& j, const Vec3& scale, const FieldContext& ctx) {
  for (int i = 0; i < 3; ++i) {
    const float magnitude = std::fabs(scale[i]);
    if (magnitude < kMinScale || magnitude > kMaxScale) {
      char range[64];
      std::snprintf(range, sizeof range, "%g to %g", kMinScale, kMaxScale);
      ctx.Fail(std::string("each axis must be ") + range + " (or the same below 0), got " + DescribeJson(j));
    }
  }
}
}  // namespace

// Builds the objects of one scene file or template, and the templates it instantiates.
class Assets::Builder {
 public:
  Builder(Assets& assets, Scene& engine) : _assets(assets), _engine(engine) {}
  // In creation order, a parent before its children, and owned here until the caller moves the
  // list out. The raw pointers kept in scopes stay valid as it grows, since only the unique_ptrs
  // move.
  std::vector<std::unique_ptr<SceneObject>> built;

  // What the objects of one file can refer to by path, and the work that must wait until they all
  // exist. A scene has one and each template instance gets its own, so paths in a template cannot
  // clash with those of the file that uses it.
  struct Scope {
    std::string file;
    std::unordered_map<std::string, SceneObject*> paths;
    std::vector<std::function<void(const ObjectResolver&)>> fixups;
    std::vector<std::function<void()>> checks;  // run once the references are resolved

    // emplace keeps the first entry: when two objects share a path, references find the one added
    // first.
    void Add(const std::string& path, SceneObject* o) { paths.emplace(path, o); }
    void Resolve() {
      ObjectResolver resolve = [this](std::string_view path) -> SceneObject* {
        // "." stands for the empty path, which is where a template's root is stored.
        auto it = paths.find(std::string(path == "." ? std::string_view() : path));
        return it == paths.end() ? nullptr : it->second;
      };
      // Two passes, because a check may look at a reference that a later fixup sets.
      for (auto& f : fixups) f(resolve);
      for (auto& check : checks) check();
    }
  };

  void BuildSceneFile(const std::string& name) {
    Scope scope;
    const json& root = _assets.ReadJson("scenes/" + name + ".json", scope.file);
    _topFile = scope.file;
    if (!root.is_object()) throw LoadError(scope.file + ": expected a JSON object with \"objects\"");
    CheckKeys(root, {"objects", "name"}, scope.file);
    const auto it = root.find("objects");
    if (it == root.end() || !it->is_array()) throw LoadError(scope.file + ": \"objects\" must be an array");
    for (const json& entry : *it) BuildObject(entry, nullptr, scope, "", 1);
    scope.Resolve();
  }

  // Returns the template's root; its objects are added to `paths` by their path inside the template.
  // `depth` is the root's depth in the tree being built (1 at the top).
  SceneObject* BuildTemplateFile(const std::string& resourcePath, Transform* parent, Scope& internal, int depth) {
    // The stack holds just the templates now being expanded, so placing one template twice side by
    // side is fine, while A holding B holding A finds A still on it. The size test also ends long
    // chains: 17 nested templates pass and the next is refused.
    if (_templateStack.size() > 16 || std::count(_templateStack.begin(), _templateStack.end(), resourcePath))
      throw LoadError("template '" + resourcePath + "' instantiates itself (through " + StackText() + ")");
    _templateStack.push_back(resourcePath);
    const json& root = _assets.ReadJson("templates/" + resourcePath + ".json", internal.file);
    // A nested template leaves this alone, so the object limit is reported against the file that
    // was asked for.
    if (_topFile.empty()) _topFile = internal.file;
    if (!root.is_object()) throw LoadError(internal.file + ": expected a JSON object describing the root object");
    // The depth is passed on unchanged because the template's root takes the place of the entry
    // that instantiates it, rather than sitting below it.
    SceneObject* object = BuildObject(root, parent, internal, "", depth, true);
    // Resolved before the caller applies its overrides: the template's own references see only the
    // objects inside it, and the instance's changes land on top.
    internal.Resolve();
    _templateStack.pop_back();
    return object;
  }

 private:
  std::string StackText() const {
    std::string s;
    for (const auto& t : _templateStack) s += (s.empty() ? "" : " -> ") + t;
    return s;
  }

  // A template's root has an empty path, so its "name" is shown instead, or "(root)" when that is
  // missing or not a string.
  std::string Where(const Scope& scope, const std::string& path, const json& entry) const {
    std::string shown = path;
    if (shown.empty()) {
      const json* name = entry.is_object() ? Member(entry, "name") : nullptr;
      shown = name && name->is_string() ? name->get<std::string>() : std::string("(root)");
    }
    return scope.file + ": object '" + shown + "'";
  }

  // The context of one field of what `where` names; it views both texts.
  FieldContext Context(Scope& scope, const std::string& where, std::string_view field) {
    // The fixup outlives this context but not the scope, which is captured by reference and must
    // stay in place until its Resolve has run.
    return FieldContext(where, field, [&scope](std::function<void(const ObjectResolver&)> f) {
      scope.fixups.push_back(std::move(f));
    });
  }

  // `path` is the object's path inside its file ("" for a template's root); `depth` its depth in the tree
  // being built, across the templates it goes through.
  SceneObject* BuildObject(const json& entry, Transform* parent, Scope& scope, const std::string& parentPath,
                           int depth, bool isTemplateRoot = false) {
    // Tested before any work because this method recurses through children and templates alike:
    // depth 64 is built, 65 is refused.
    if (depth > kMaxObjectDepth)
      throw LoadError(scope.file + ": object '" + (parentPath.empty() ? "(root)" : parentPath) +
                      "': children nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    if (!entry.is_object()) throw LoadError(scope.file + ": an object entry must be a JSON object, got " + DescribeJson(entry));
    std::string name = "Object";
    const json* const nameField = Member(entry, "name");
    if (nameField) {
      if (!nameField->is_string()) throw LoadError(scope.file + ": object name must be a string, got " + DescribeJson(*nameField));
      name = nameField->get<std::string>();
    }
    const std::string path = isTemplateRoot ? std::string() : Join(parentPath, name);
    const std::string where = Where(scope, path, entry);
    CheckKeys(entry, {"name", "template", "layer", "active", "position", "rotation", "scale", "components",
                      "children", "overrides"}, where);

    SceneObject* object = nullptr;
    // Stays empty unless the entry uses a template. It is declared out here because its paths are
    // needed further down, for the inner objects and the overrides.
    Scope internal;
    const json* const overrides = Member(entry, "overrides");
    if (const json* templatePath = Member(entry, "template")) {
      if (!templatePath->is_string()) throw LoadError(where + ": \"template\" must be a resource path string");
      object = BuildTemplateFile(templatePath->get<std::string>(), parent, internal, depth);
      // Without a name in the entry, the instance keeps the one its template gave it.
      if (nameField) object->SetName(name);
    } else {
      if (overrides) throw LoadError(where + ": \"overrides\" needs a \"template\"");
      // Counts over the whole build and is tested before the object is made, so 50000 fit and the
      // next is refused. The template branch needs no test of its own, since its objects come
      // through here too.
      if (built.size() >= static_cast<std::size_t>(kMaxObjectsPerBuild))
        throw LoadError(_topFile + ": expands to more than " + std::to_string(kMaxObjectsPerBuild) +
                        " objects, templates included (reached at " + where + ")");
      auto owned = std::make_unique<SceneObject>(_engine, name);
      object = owned.get();
      built.push_back(std::move(owned));
      if (parent) object->transform().SetParent(parent, false);
    }
    scope.Add(path, object);
    // Makes the template's inner objects reachable from this file: with the instance at
    // "Level/Gate", an inner "Door" becomes "Level/Gate/Door". The empty path is left out because
    // it is `object` itself, added just above.
    for (const auto& [innerPath, inner] : internal.paths)
      if (!innerPath.empty()) scope.Add(Join(path, innerPath), inner);

    ApplyCommon(entry, *object, scope, where);
    // Runs before the entry's own components are attached, so an override can address only what
    // the template brought.
    if (overrides) ApplyOverrides(*overrides, internal, scope, where);
    if (const json* components = Member(entry, "components")) {
      if (!components->is_array()) throw LoadError(where + ": \"components\" must be an array");
      for (const json& c : *components) AddComponent(c, *object, scope, where);
    }
    if (const json* children = Member(entry, "children")) {
      if (!children->is_array()) throw LoadError(where + ": \"children\" must be an array");
      // For a template instance these come in addition to the children the template already built.
      for (const json& child : *children) BuildObject(child, &object->transform(), scope, path, depth + 1);
    }
    return object;
  }

  // A field the entry leaves out is not touched, so an instance keeps its template's value. One
  // that is given replaces that value rather than adding to it: (0, 1, 0) in the template and (5,
  // 0, 0) in the instance end as (5, 0, 0).
  void ApplyCommon(const json& entry, SceneObject& object, Scope& scope, const std::string& where) {
    if (const json* layer = Member(entry, "layer")) {
      const json& l = *layer;
      if (!l.is_string()) throw LoadError(where + ": \"layer\" must be a layer name");
      auto index = _engine.layers().Find(l.get<std::string>());
      if (!index) throw LoadError(where + ": unknown layer '" + l.get<std::string>() + "' (define it in layers.json)");
      object.SetLayer(*index);
    }
    Transform& t = object.transform();
    if (const json* activeField = Member(entry, "active")) {
      bool active = true;
      ParseValue(*activeField, active, Context(scope, where, "active"));
      object.SetActive(active);
    }
    if (const json* position = Member(entry, "position")) {
      Vec3 p;
      const FieldContext ctx = Context(scope, where, "position");
      ParseValue(*position, p, ctx);
      CheckRange(p, kPositionRange, ctx);
      t.SetLocalPosition(p);
    }
    if (const json* rotation = Member(entry, "rotation")) {
      Quat r;
      ParseValue(*rotation, r, Context(scope, where, "rotation"));
      t.SetLocalRotation(r);
    }
    if (const json* scale = Member(entry, "scale")) {
      Vec3 s;
      const FieldContext ctx = Context(scope, where, "scale");
      ParseValue(*scale, s, ctx);
      CheckScale(*scale, s, ctx);
      t.SetLocalScale(s);
    }
  }

  void AddComponent(const json& c, SceneObject& object, Scope& scope, const std::string& where) {
    const json* const typeField = c.is_object() ? Member(c, "type") : nullptr;
    if (!typeField || !typeField->is_string())
      throw LoadError(where + ": each component needs a \"type\" name, got " + DescribeJson(c));
    const std::string& typeName = typeField->get_ref<const std::string&>();
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (!type) throw LoadError(where + ": unknown component type '" + typeName + "'");
    Component& component = object.Attach(type->create(), typeName);
    SetFields(c, component, *type, scope, where + ": component '" + typeName + "'", true);
    // SetFields sees just the keys that are present, so a required field left out altogether has
    // to be caught here.
    for (const std::string& field : type->required) {
      const auto value = c.find(field);
      if (value == c.end() || value->is_null())
        throw LoadError(where + ": component '" + typeName + "': required field '" + field + "' is not set");
    }
    if (type->check) {
      // Put off until Scope::Resolve, when the references the check may look at are set. The
      // message is composed now and held by value, because `where` belongs to a BuildObject call
      // that has returned by then.
      scope.checks.push_back([&component, type, message = where + ": component '" + typeName + "'"] {
        const std::string fault = type->check(component);
        if (!fault.empty()) throw LoadError(message + ": " + fault);
      });
    }
  }

  // Serves component entries and overrides alike. Absent keys leave the component's values as they
  // are, which lets an override change a single field.
  void SetFields(const json& fields, Component& component, const ComponentType& type, Scope& scope,
                 const std::string& where, bool skipType) {
    if (!fields.is_object()) throw LoadError(where + ": expected an object of field values");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
      // In a component entry "type" picks the component; in an override it is looked up like any
      // other field name, hence the flag.
      if (skipType && it.key() == "type") continue;
      if (it.key().rfind("//", 0) == 0) continue;
      const FieldSetter* setter = type.FindField(it.key());
      if (!setter) throw LoadError(where + ": unknown field '" + it.key() + "'");
      // An override may not clear what the component cannot work without.
      if (it.value().is_null() && std::count(type.required.begin(), type.required.end(), it.key()))
        throw LoadError(where + ": required field '" + it.key() + "' is not set");
      (*setter)(component, it.value(), Context(scope, where, it.key()));
    }
  }

  // "Type" addresses the instance root's component; "Child/Path:Type" one of a child of the template.
  void ApplyOverrides(const json& overrides, Scope& internal, Scope& scope, const std::string& where) {
    if (!overrides.is_object()) throw LoadError(where + ": \"overrides\" must be an object");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string& key = it.key();
      // Split at the last colon, since object names may hold colons too: "Arm/Claw:Motor" gives
      // "Arm/Claw" and "Motor". Plain "Motor" leaves the child path empty, which finds the
      // template's root.
      const auto colon = key.rfind(':');
      const std::string childPath = colon == std::string::npos ? std::string() : key.substr(0, colon);
      const std::string typeName = colon == std::string::npos ? key : key.substr(colon + 1);
      auto target = internal.paths.find(childPath);
      if (target == internal.paths.end())
        throw LoadError(where + ": override '" + key + "': the template has no object '" + childPath + "'");
      Component* component = nullptr;
      // The first component of that type is taken; a second one on the same object cannot be
      // addressed.
      for (const auto& c : target->second->components())
        if (c->typeName() == typeName) { component = c.get(); break; }
      if (!component)
        throw LoadError(where + ": override '" + key + "': no component '" + typeName + "' on that object");
      const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
      // Passes the outer scope, not `internal`, whose fixups have already run: an object named in
      // an override is looked up among the paths of the file that holds the instance.
      SetFields(it.value(), *component, *type, scope, where + ": override '" + key + "'", false);
    }
  }

  Assets& _assets;
  Scene& _engine;
  // Outermost first, which gives StackText its order.
  std::vector<std::string> _templateStack;
  std::string _topFile;  // the scene or template asked for
};

Assets::Assets(Scene& engine, std::vector<std::filesystem::path> roots) : _engine(engine), _roots(std::move(roots)) {}
Assets::~Assets() = default;

ContentFile Assets::Find(const std::string& relativePath) const { return FindContentFile(_roots, relativePath); }

bool Assets::HasScene(const std::string& name) const {
  // The bare name is tested first because the prefix and suffix would hide some faults: an empty
  // name would become "scenes/.json", which passes as a path. The file is not parsed, so true does
  // not promise that it loads.
  return ResourcePathFault(name).empty() && Find("scenes/" + name + ".json").found();
}

// Parses a file once and then serves it from the cache, so later edits on disk are not seen by
// this Assets. The reference stays valid while other files are read, because std::map does not
// move its entries; Builder relies on that when it reads a template halfway through a scene.
const nlohmann::json& Assets::ReadJson(const std::string& relativePath, std::string& shownPath) {
  if (auto it = _cache.find(relativePath); it != _cache.end()) {
    shownPath = it->second.shownPath;
    return it->second.json;
  }
  // relativePath is "scenes/<name>.json" or "templates/<resource path>.json"; messages name the scene or template.
  const bool isScene = relativePath.rfind("scenes/", 0) == 0;
  // "templates/props/Crate.json" first becomes "props/Crate.json", then "props/Crate" once the 5
  // characters of the suffix are cut.
  std::string what = relativePath.substr(relativePath.find('/') + 1);
  what = what.substr(0, what.size() - 5);  // drop ".json"
  const std::string named = std::string(isScene ? "scene '" : "template '") + what + "'";
  if (const std::string fault = ResourcePathFault(what); !fault.empty())
    throw LoadError(named + " is not a resource path: " + fault);
  const ContentFile file = Find(relativePath);
  if (!file.fault.empty()) throw LoadError(named + ": " + file.fault);
  if (!file.found()) throw LoadError(named + " not found (" + relativePath + " in: " + DescribeFolders(_roots) + ")");
  shownPath = file.file.string();
  std::ifstream in(file.file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) throw LoadError(shownPath + ": cannot be read");
  // Parsed before the cache entry is made: if this throws, no empty entry is left for the next
  // call to find.
  json document = ParseContent(text.str(), shownPath);
  auto& entry = _cache[relativePath];
  entry.json = std::move(document);
  entry.shownPath = shownPath;
  return entry.json;
}

void Assets::LoadLayers() {
  // Last folder first, so layers of the built-in folder are defined before those an extra folder
  // adds.
  for (auto root = _roots.rbegin(); root != _roots.rend(); ++root) {
    // Searching one folder at a time reads the file of each; a search over all roots would stop at
    // the first found.
    const ContentFile found = FindContentFile({*root}, "layers.json");
    if (!found.fault.empty()) throw LoadError(found.fault);
    if (!found.found()) continue;
    const std::filesystem::path& file = found.file;
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const json j = ParseContent(text.str(), file.string());
    if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array())
      throw LoadError(file.string() + ": expected {\"layers\": [names...]}");
    for (const json& name : j["layers"]) {
      if (!name.is_string()) throw LoadError(file.string() + ": layer names must be strings, got " + DescribeJson(name));
      if (!_engine.layers().Define(name.get<std::string>()))
        throw LoadError(file.string() + ": more than 32 layers");
    }
    // Comes after this file's layers are defined, so a pair may name those or layers of folders
    // already read. A layer defined only in a folder read later is refused.
    if (j.contains("ignoreCollisions")) {
      for (const json& pair : j["ignoreCollisions"]) {
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
          throw LoadError(file.string() + ": ignoreCollisions entries are [\"LayerA\", \"LayerB\"]");
        auto a = _engine.layers().Find(pair[0].get<std::string>());
        auto b = _engine.layers().Find(pair[1].get<std::string>());
        if (!a || !b) throw LoadError(file.string() + ": ignoreCollisions names an unknown layer: " + pair.dump());
        _engine.layers().SetCollides(*a, *b, false);
      }
    }
  }
}

std::vector<std::unique_ptr<SceneObject>> Assets::BuildScene(const std::string& name) {
  Builder builder(*this, _engine);
  builder.BuildSceneFile(name);
  // The move is needed because `built` is a member: a plain return would copy it, and a vector of
  // unique_ptr cannot be copied.
  return std::move(builder.built);
}

std::vector<std::unique_ptr<SceneObject>> Assets::BuildTemplate(const std::string& resourcePath, Transform* parent) {
  Builder builder(*this, _engine);
  // BuildTemplateFile resolves this scope itself, so nothing is left to run on it afterwards.
  Builder::Scope internal;
  builder.BuildTemplateFile(resourcePath, parent, internal, 1);
  return std::move(builder.built);
}

}  // namespace engine
