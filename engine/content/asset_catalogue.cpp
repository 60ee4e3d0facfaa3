/*
 * Fills and searches one map of assets keyed by class and full name. LoadFile reads the text and
 * hands it to LoadText, which parses it and passes the document to LoadJson, where the registered
 * kinds make the assets. Lookups go through Require, which falls back on a kind's lazy source and
 * keeps what that returns. Inside, failures travel as ContentError; FindAsset and the two public
 * loaders log them and turn them into null or an error result.
 */
#include "engine/content/asset_catalogue.h"

#include "engine/log/log.h"
#include "engine/storage/json_file.h"

namespace engine {

void AssetCatalogue::Add(std::type_index type, std::shared_ptr<const Asset> asset) {
  if (!asset) return;
  // An asset already under this key is replaced, unlike in LoadJson, which refuses duplicates. The
  // move empties the pointer only inside the assignment, after name() has been read for the key.
  assets_[{type, asset->name()}] = std::move(asset);
}

std::shared_ptr<const Asset> AssetCatalogue::FindAsset(std::type_index type, const std::string& name) {
  try {
    return Require(type, name);
  } catch (const ContentError& e) {
    // A name that simply doesn't exist is logged too, not just a refused load. Exceptions other
    // than ContentError pass through to the caller.
    log::Error("{}", e.what());
    return nullptr;
  }
}

std::shared_ptr<const Asset> AssetCatalogue::Require(std::type_index type, const std::string& name) {
  if (auto it = assets_.find({type, name}); it != assets_.end()) return it->second;
  auto kind = kinds_.find(type);
  if (kind != kinds_.end() && kind->second.lazy) {
    // Copy: the source may register kinds while it loads.
    auto lazy = kind->second.lazy;
    // A null result isn't remembered, so the next request for that name asks the source again.
    if (auto asset = lazy(name)) {
      assets_[{type, name}] = asset;
      return asset;
    }
  }
  throw ContentError("no " + KindName(type) + " asset named \"" + name + "\"");
}

std::string AssetCatalogue::KindName(std::type_index type) const {
  auto it = kinds_.find(type);
  return it == kinds_.end() || it->second.section.empty() ? std::string("asset") : it->second.section;
}

Result<> AssetCatalogue::LoadFile(const std::string& path, const std::string& displayName) {
  FileText file = ReadFileText(path, kContentJson.maxBytes);
  if (!file.ok()) {
    ContentError e(displayName, {}, {}, file.missing ? "cannot open the file" : file.error);
    log::Error("{}", e.what());
    return e;
  }
  return LoadText(file.text, displayName);
}

Result<> AssetCatalogue::LoadText(const std::string& text, const std::string& displayName) {
  try {
    JsonRead doc = ParseJson(text, kContentJson);
    // Thrown rather than returned, so that bad JSON is logged by the same handler as a refused
    // entry.
    if (!doc.ok()) throw ContentError(displayName, {}, {}, "bad JSON: " + doc.error);
    LoadJson(doc.value, displayName);
    return {};
  } catch (const ContentError& e) {
    log::Error("{}", e.what());
    return e;
  }
}

bool AssetCatalogue::Spend(const std::string& budget, std::uint64_t amount, std::uint64_t limit) {
  std::uint64_t& total = spent_[budget];
  // Testing amount first keeps the subtraction from wrapping below zero, and no sum can overflow.
  // With limit 100 and total 70, 40 is refused (70 > 60) and 30 fits exactly.
  if (amount > limit || total > limit - amount) return false;
  total += amount;
  return true;
}

void AssetCatalogue::LoadJson(const nlohmann::json& doc, const std::string& displayName) {
  if (!doc.is_object()) throw ContentError(displayName, {}, {}, "expected an object of asset sections");
  // Entries are added as they are made, so that one may use an earlier one
  // (a mesh its material); a refused file takes them all back out.
  std::vector<Key> added;
  const auto spent = spent_;
  try {
    for (const auto& [section, entries] : doc.items()) {
      auto kind = sections_.find(section);
      if (kind == sections_.end()) throw ContentError(displayName, section, {}, "unknown asset kind");
      if (!entries.is_object())
        throw ContentError(displayName, section, {}, "expected an object of named assets");
      const Kind& k = kinds_.at(kind->second);
      for (const auto& [entry, props] : entries.items()) {
        const std::string name = section + "/" + entry;
        const Key key{kind->second, name};
        if (assets_.count(key))
          throw ContentError(displayName, name, {}, "an asset of that name already exists");
        std::shared_ptr<const Asset> asset;
        try {
          asset = k.make(props, name, *this);
        } catch (const ContentError& e) {
          // A kind's error that names only a property keeps it as the field.
          if (e.file().empty() && e.path().empty())
            throw ContentError(displayName, name, e.field(), e.detail());
          throw ContentError(displayName, name, {}, e.what());
        } catch (const std::exception& e) {
          throw ContentError(displayName, name, {}, e.what());
        }
        if (!asset) throw ContentError(displayName, name, {}, "refused by its kind");
        assets_[key] = std::move(asset);
        added.push_back(key);
      }
    }
  } catch (...) {
    // The duplicate check above means these keys were new, so no asset from before this file is
    // erased.
    for (const Key& key : added) assets_.erase(key);
    spent_ = spent;
    throw;
  }
}

}  // namespace engine
