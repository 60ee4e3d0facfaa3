// Named assets by (asset class, name): materials, meshes, clips, sprites,
// fonts, templates. Content files refer to assets by name only.
//
// Asset classes are registered as kinds. A kind either reads entries of asset
// files through a factory:
//
//   catalogue.RegisterKind<Material>("materials",
//       [](const nlohmann::json& props, const std::string& name, AssetCatalogue&) {
//         return std::make_shared<const Material>(name, ...);
//       });
//
// so that a file `{ "materials": { "basket_wood": { ... } } }` adds the asset
// "materials/basket_wood", or loads its assets lazily by name (templates).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/content_error.h"
#include "engine/scene/types.h"

namespace engine {

class AssetCatalogue {
 public:
  template <typename T>
  using Factory = std::function<std::shared_ptr<const T>(const nlohmann::json& props, const std::string& name,
                                                         AssetCatalogue&)>;
  template <typename T>
  using LazySource = std::function<std::shared_ptr<const T>(const std::string& name)>;

  // Registers T as the kind read from the asset files' section `section`; the
  // assets are named "<section>/<entry>". The factory gets that full name and
  // must give it to the asset; it may throw (ContentError or a JSON error) to
  // refuse the entry.
  template <typename T>
  void RegisterKind(std::string section, Factory<T> make) {
    static_assert(std::is_base_of_v<Asset, T>);
    Kind& k = kinds_[typeid(T)];
    k.section = section;
    k.make = [make = std::move(make)](const nlohmann::json& p, const std::string& n,
                                      AssetCatalogue& c) -> std::shared_ptr<const Asset> {
      return make(p, n, c);
    };
    sections_.insert_or_assign(std::move(section), std::type_index(typeid(T)));
  }

  // Assets of T that are not in the catalogue are asked of `load` by name; it
  // returns null when there is no such asset and throws ContentError when the
  // asset exists but is refused. What it returns is kept.
  template <typename T>
  void SetLazySource(std::string kindName, LazySource<T> load) {
    Kind& k = kinds_[typeid(T)];
    if (k.section.empty()) k.section = std::move(kindName);
    k.lazy = [load = std::move(load)](const std::string& n) -> std::shared_ptr<const Asset> {
      return load(n);
    };
  }

  template <typename T>
  void Add(std::shared_ptr<const T> asset) {
    Add(typeid(T), std::move(asset));
  }
  void Add(std::type_index type, std::shared_ptr<const Asset> asset);

  // The asset, or null when there is none (a refused lazy load is logged).
  template <typename T>
  std::shared_ptr<const T> Find(const std::string& name) {
    return std::dynamic_pointer_cast<const T>(FindAsset(typeid(T), name));
  }
  std::shared_ptr<const Asset> FindAsset(std::type_index type, const std::string& name);

  // Every asset of T in the catalogue (lazy ones only once loaded), by name.
  template <typename T>
  std::vector<std::shared_ptr<const T>> AllOf() const {
    std::vector<std::shared_ptr<const T>> out;
    for (const auto& [key, asset] : assets_)
      if (key.first == std::type_index(typeid(T)))
        if (auto a = std::dynamic_pointer_cast<const T>(asset)) out.push_back(std::move(a));
    return out;
  }

  // The asset; throws ContentError when it is missing or refused.
  std::shared_ptr<const Asset> Require(std::type_index type, const std::string& name);

  // Reads an asset file: every section is a registered kind, every entry an
  // asset. A file with a bad entry is refused whole; nothing of it is kept.
  Result<> LoadFile(const std::string& path, const std::string& displayName);
  Result<> LoadText(const std::string& text, const std::string& displayName);

  // The folder that files named by assets (images, sounds, fonts) are read
  // from; readers turn a name into a path under it. Empty: names stay as
  // written.
  void SetContentRoot(std::string root) { contentRoot_ = std::move(root); }
  const std::string& contentRoot() const { return contentRoot_; }

  // A running total over the catalogue's assets (the vertices of all its
  // meshes) kept within `limit`: false, with nothing added, when `amount`
  // would pass it. A refused file gives back what its entries took.
  bool Spend(const std::string& budget, std::uint64_t amount, std::uint64_t limit);

  // The name of T's kind for messages ("materials"), or "asset".
  std::string KindName(std::type_index type) const;
  size_t size() const { return assets_.size(); }

 private:
  struct Kind {
    std::string section;
    std::function<std::shared_ptr<const Asset>(const nlohmann::json&, const std::string&, AssetCatalogue&)>
        make;
    std::function<std::shared_ptr<const Asset>(const std::string&)> lazy;
  };
  using Key = std::pair<std::type_index, std::string>;

  void LoadJson(const nlohmann::json& doc, const std::string& displayName);

  std::map<std::type_index, Kind> kinds_;
  std::map<std::string, std::type_index, std::less<>> sections_;
  std::map<Key, std::shared_ptr<const Asset>> assets_;
  std::string contentRoot_;
  std::map<std::string, std::uint64_t> spent_;
};

}  // namespace engine
