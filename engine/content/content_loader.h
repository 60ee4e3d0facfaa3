// Reads scenes, templates, asset files and the build list from the content
// folder, and writes loaded objects back in the same format (docs/content-format.md).
//
// Every component type's one field declaration (engine/scene/type_info.h)
// drives both directions. A file is checked whole before anything is built:
// a bad file is refused with one ContentError naming the file, the object path
// and the field, the error is logged, and nothing of it enters the world.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/asset_catalogue.h"
#include "engine/content/content_error.h"
#include "engine/content/layer_table.h"
#include "engine/content/template.h"
#include "engine/scene/world.h"

namespace engine {

class ContentLoader {
 public:
  // What one template or scene file may build, its instances included: a few
  // files instancing each other would otherwise ask for millions of objects.
  static constexpr size_t kMaxTemplateObjects = 10'000;
  static constexpr size_t kMaxTemplateValues = 200'000;

  // The folder holding scenes/, levels/, templates/, assets/ and layers.json:
  // `root`, or when empty $TIDYSHELF_CONTENT_DIR, or the source tree's content/.
  explicit ContentLoader(std::string root = {}, const TypeRegistry& types = TypeRegistry::Global());
  ContentLoader(const ContentLoader&) = delete;
  ContentLoader& operator=(const ContentLoader&) = delete;

  static std::string DefaultRoot();
  const std::string& root() const { return root_; }

  AssetCatalogue& assets() { return assets_; }
  LayerTable& layers() { return layers_; }

  // layers.json (when present) and every assets/*.json file, in name order.
  Result<> LoadLayers();
  Result<> LoadAssetFiles();

  // A template by name ("templates/item_duck", "levels/level_01" for
  // <root>/levels/level_01.json), parsed once and kept in the catalogue.
  Result<std::shared_ptr<const Template>> ParseTemplate(const std::string& name);
  // A template or scene file given as text; `displayName` names it in errors.
  Result<std::shared_ptr<const Template>> ParseTemplateText(const std::string& text,
                                                            const std::string& displayName);
  Result<std::shared_ptr<const Template>> ParseSceneText(const std::string& text,
                                                         const std::string& displayName);

  // Adds the objects of a scene file ("scenes/game") to the world as roots.
  Result<std::vector<GameObject*>> LoadScene(World& world, const std::string& name);
  Result<std::vector<GameObject*>> LoadSceneText(World& world, const std::string& text,
                                                 const std::string& displayName);

  // Scene builders for World::SetBuildList from a list file of scene names
  // (default "scenes/build"). The builders use this loader, which must outlive them.
  Result<std::vector<World::SceneBuilder>> BuildList(const std::string& name = "scenes/build");
  Result<> InstallBuildList(World& world, const std::string& name = "scenes/build");
  // The error of the last scene that a build-list entry refused to load (the
  // world is then left without it); empty while every load succeeded.
  const std::optional<ContentError>& refusedScene() const { return refusedScene_; }

  // The objects (with their subtrees) as a file: `{ "template": ... }` for one
  // object, `{ "objects": [...] }` for a scene. References must stay inside
  // the dumped objects.
  Result<nlohmann::json> DumpTemplate(const GameObject& root) const;
  Result<nlohmann::json> DumpScene(std::span<GameObject* const> roots) const;
  // Every root of the world that is not kept across scene loads.
  Result<nlohmann::json> DumpScene(const World& world) const;

  // "templates/item" -> "<root>/templates/item.json"; and its name in errors.
  std::string PathOf(const std::string& name) const;
  std::string DisplayOf(const std::string& name) const;

 private:
  class Parser;
  std::shared_ptr<const Template> ParseDocument(const std::string& text, const std::string& displayName,
                                                const std::string& assetName, bool scene);
  std::shared_ptr<const Template> LoadTemplateFile(const std::string& name);
  Result<nlohmann::json> Dump(std::span<GameObject* const> roots, bool scene) const;

  std::string root_;
  const TypeRegistry& types_;
  AssetCatalogue assets_;
  LayerTable layers_;
  std::set<std::string> loading_;  // templates being parsed, to refuse instance cycles
  bool layersRead_ = false;        // layers.json was found and read
  std::optional<ContentError> refusedScene_;
};

}  // namespace engine
