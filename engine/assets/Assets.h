#pragma once
// Content by resource path: object templates (templates/<path>.json), scenes (scenes/<name>.json),
// the layer table (layers.json) and any other file, searched in an ordered list of content folders.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/ContentFile.h"

namespace engine {

class Scene;
class SceneObject;
class Transform;

class Assets {
 public:
  // What one scene load or one instantiation may build, templates expanded: far above every level (the
  // biggest has about 500 objects, 4 levels deep), low enough that templates instancing each other many
  // ways are refused at once, before they fill the memory or overflow the stack.
  static constexpr int kMaxObjectsPerBuild = 50000;
  static constexpr int kMaxObjectDepth = 64;

  // Folders are searched in order: put an extra (test, mod) folder before the built-in one.
  Assets(Scene& engine, std::vector<std::filesystem::path> roots);
  ~Assets();

  const std::vector<std::filesystem::path>& roots() const { return _roots; }
  // The first folder's file at this resource path (see ContentFile.h: paths never leave the folders).
  ContentFile Find(const std::string& relativePath) const;
  bool HasScene(const std::string& name) const;

  // Reads layers.json of every folder (built-in first) into the engine's layer table. Throws LoadError.
  void LoadLayers();

  // Build the objects of a scene or a template without waking them; the engine adopts them.
  // Throw LoadError naming the file, object and field on bad content (or the limit above that the file
  // goes beyond); nothing is left behind then.
  std::vector<std::unique_ptr<SceneObject>> BuildScene(const std::string& name);
  std::vector<std::unique_ptr<SceneObject>> BuildTemplate(const std::string& resourcePath, Transform* parent);

 private:
  class Builder;
  const nlohmann::json& ReadJson(const std::string& relativePath, std::string& shownPath);

  Scene& _engine;
  std::vector<std::filesystem::path> _roots;
  struct CachedFile {
    std::string shownPath;
    nlohmann::json json;
  };
  std::map<std::string, CachedFile> _cache;
};

}  // namespace engine
