// The engine's own component types and asset kinds, wired for content files.
//
//   engine::RegisterEngineTypes();                       // Camera, BoxCollider, UI, render, audio
//   engine::ContentLoader content;
//   engine::RegisterEngineAssetKinds(content.assets());  // before LoadAssetFiles()
//   content.LoadAssetFiles();
//
// Asset sections and what their entries hold are listed in
// docs/content-format.md. Every reader refuses unknown properties and values
// of the wrong form with a ContentError whose field names the property
// ("color", "parts[1].max", "tracks[0].keys[2].time").
#pragma once

#include "engine/content/asset_catalogue.h"

namespace engine {

// Registers every engine component with the global type registry. Safe to
// call more than once.
void RegisterEngineTypes();

// Registers the readers of "materials", "meshes", "sprites", "fonts",
// "audio" (also read as "clips"), "animations" and "animators". Animators name
// their clips, which must already be in the catalogue: animations.json is read
// before animators.json because asset files load in name order.
void RegisterEngineAssetKinds(AssetCatalogue& catalogue);

}  // namespace engine
