// Mesh assets, fed any asset file: read as the content loader reads one, and
// each mesh it keeps built as the renderer builds it.
#include <string>

#include <nlohmann/json.hpp>

#include "backends/gl/mesh_builder.h"
#include "engine/content/asset_catalogue.h"
#include "engine/content/engine_assets.h"
#include "engine/log/log.h"
#include "engine/render/mesh.h"
#include "engine/storage/json_file.h"
#include "fuzz/entries/entries.h"
#include "fuzz/entries/scratch.h"

namespace fuzz {
namespace {

// Builds the mesh at one level of detail and aborts through Broken at the first rule the result
// breaks.
void Check(const engine::Mesh& mesh, backends::gl::MeshDetail detail) {
  const backends::gl::MeshData data = backends::gl::BuildMesh(mesh, detail);
  // What the loader charged the mesh is the most the renderer builds.
  const engine::MeshCost cost = mesh.Cost();
  if (data.vertices.size() > cost.vertices || data.triangleCount() > cost.triangles)
    Broken(mesh.name() + " built " + std::to_string(data.vertices.size()) + " vertices and " +
           std::to_string(data.triangleCount()) + " triangles, charged " + std::to_string(cost.vertices) +
           " and " + std::to_string(cost.triangles));
  // Valid indices run from 0 to the vertex count less one, so a mesh without vertices may hold no
  // indices either.
  for (const std::uint32_t i : data.indices)
    if (i >= data.vertices.size()) Broken(mesh.name() + " has an index past its vertices");
  std::size_t covered = 0;
  for (const backends::gl::MeshRange& r : data.ranges) {
    // Each range has to start where the one before it ended and hold whole triangles. Ranges (0,
    // 6) and (6, 3) bring covered to 6 and then 9; (0, 6) and (9, 3) fail at the second, since 9
    // is not 6.
    if (r.first != covered || r.count % 3 != 0)
      Broken(mesh.name() + " has ranges that do not tile its indices");
    covered += r.count;
  }
  // Catches indices left over after the last range; with no ranges at all, only an empty index
  // list passes.
  if (covered != data.indices.size()) Broken(mesh.name() + " has indices outside its ranges");
}

}  // namespace

int Meshes(const std::uint8_t* data, std::size_t size) {
  engine::log::SetConsoleEnabled(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::AssetCatalogue catalogue;
  engine::RegisterEngineAssetKinds(catalogue);
  const engine::Result<> loaded = catalogue.LoadText(text, "assets/fuzz.json");
  // A refusal is a normal outcome for arbitrary input, so only the shape of its message is
  // checked.
  if (!loaded) {
    if (loaded.message().find('\n') != std::string::npos) Broken("an error of more than one line");
    return 0;
  }
  // The text is parsed a second time, apart from the catalogue, to learn which mesh names the
  // catalogue should now hold.
  const engine::JsonRead doc = engine::ParseJson(text, engine::kContentJson);
  if (!doc.ok() || !doc.value.is_object() || !doc.value.contains("meshes")) return 0;
  for (const auto& [entry, props] : doc.value["meshes"].items()) {
    // An entry "cup" is looked up as "meshes/cup". Broken does not return, so the mesh can be
    // dereferenced after the test.
    const auto mesh = catalogue.Find<engine::Mesh>("meshes/" + entry);
    if (!mesh) Broken("a mesh of a file that loaded is missing: " + entry);
    Check(*mesh, backends::gl::MeshDetail::Full);
    Check(*mesh, backends::gl::MeshDetail::Shadow);
  }
  return 0;
}

}  // namespace fuzz
