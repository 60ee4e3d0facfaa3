// A small content folder of the test's own: the shipped layers, assets and
// deployment settings and
// a one-scene build list, whose scene is a camera in front of a red box on a
// pale background. The build list is written by the test that wants one.
#pragma once

#include <filesystem>

#include <gtest/gtest.h>

#include "app/runtime/game_runtime.h"
#include "tests/engine/storage/temp_folder.h"

namespace app::testing {

class SmallContent : public ::testing::Test {
 protected:
  SmallContent() {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(TIDYSHELF_SOURCE_DIR) / "content";
    fs::create_directories(content() / "scenes");
    fs::copy(shipped / "layers.json", content() / "layers.json");
    fs::copy(shipped / "deployment.json", content() / "deployment.json");
    fs::copy(shipped / "assets", content() / "assets", fs::copy_options::recursive);
    folder.Write("content/assets/test_materials.json",
                 R"({ "materials": { "test_red": { "color": "#E02020" } } })");
    folder.Write("content/scenes/shot.json", R"({ "objects": [
      { "name": "Camera", "position": [0, 0.5, -4],
        "components": [ { "type": "Camera", "backgroundColor": "#F0F0F0" } ] },
      { "name": "Sun", "rotation": [50, 30, 0], "components": [ { "type": "Light" } ] },
      { "name": "Box", "scale": [1.5, 1.5, 1.5],
        "components": [ { "type": "MeshRenderer", "mesh": "meshes/box", "materials": ["materials/test_red"] } ] }
    ] })");
  }
  std::filesystem::path content() const { return folder.path() / "content"; }
  // The runtime on that folder, with its data folder beside it.
  RuntimeOptions Options(glm::ivec2 size) const {
    RuntimeOptions o;
    o.contentDir = content().string();
    o.dataDir = folder.path() / "data";
    o.screenSize = size;
    return o;
  }

  engine::testing::TempFolder folder;
};

}  // namespace app::testing
