// The first shipped level as a player sees it: the basket's and the items'
// colours where they project, so a blank or broken frame fails, and a draw
// call count that follows the distinct (mesh, material) pairs.
#include <gtest/gtest.h>

#include <set>

#include <stb/stb_image.h>

#include "backends/gl/mesh_builder.h"
#include "engine/content/content_loader.h"
#include "engine/content/engine_assets.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/game_setup.h"
#include "game/puzzle/basket.h"
#include "game/puzzle/placeable_object.h"
#include "tests/backends/gl/gl_fixture.h"
#include "tests/game/fixture/game_fixture.h"

namespace backends::gl::testing {
namespace {

class LevelRenderTest : public GlTest {
 protected:
  engine::GameObject* LoadFirstLevel() {
    game::RegisterGameTypes();
    engine::RegisterEngineAssetKinds(content.assets());
    EXPECT_TRUE(content.LoadLayers().ok());
    auto assets = content.LoadAssetFiles();
    EXPECT_TRUE(assets.ok()) << assets.message();
    auto parsed = content.ParseTemplate("levels/level_01");
    EXPECT_TRUE(parsed.ok()) << parsed.message();
    if (!parsed.ok()) return nullptr;
    // A camera in front of the shelf and the tray row, as the game places it.
    engine::GameObject* cam = world.CreateObject("Main Camera");
    cam->transform().setPosition({0.f, 23.973f, 21.197f});
    cam->transform().setEulerAngles({50.f, 180.f, 0.f});
    camera = cam->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.74f, 0.88f, 0.99f, 1.f};
    engine::GameObject* sun = world.CreateObject("Light");
    sun->transform().setEulerAngles({45.f, 155.f, 0.f});
    sun->AddComponent<engine::Light>()->ambientColor = {0.55f, 0.55f, 0.58f, 1.f};
    engine::GameObject* root = parsed.value()->Instantiate(world);
    world.Step(1.f / 60.f);
    return root;
  }

  float HueOf(const engine::MeshRenderer& r, size_t slot = 0) const {
    const engine::Color c = r.material(slot)->color;
    return Hue(c.r, c.g, c.b);
  }
  float HueAt(glm::vec3 worldPoint) const {
    const Pixel p = At(glm::vec2(camera->WorldToScreenPoint(worldPoint)));
    return Hue(p.r, p.g, p.b);
  }

  engine::ContentLoader content;
  engine::Camera* camera = nullptr;
};

TEST_F(LevelRenderTest, BasketAndItemColoursAppearWhereTheyProject) {
  engine::GameObject* root = LoadFirstLevel();
  ASSERT_NE(root, nullptr);
  Render();
  const std::string shot = Save("level_01");

  std::vector<game::Basket*> baskets = root->GetComponentsInChildren<game::Basket>();
  ASSERT_FALSE(baskets.empty());
  const auto* basketModel = baskets[0]->gameObject().GetComponentInChildren<engine::MeshRenderer>();
  ASSERT_NE(basketModel, nullptr);
  // The front wall (the side facing the camera, +z), halfway up: the basket's
  // own material.
  const engine::Bounds bb = basketModel->worldBounds();
  const glm::vec3 front((bb.min.x + bb.max.x) * 0.5f, (bb.min.y + bb.max.y) * 0.5f, bb.max.z);
  EXPECT_LT(HueDistance(HueAt(front), HueOf(*basketModel)), 12.f) << "basket front wall";

  std::vector<game::PlaceableObject*> items = root->GetComponentsInChildren<game::PlaceableObject>();
  ASSERT_FALSE(items.empty());
  int checked = 0;
  for (game::PlaceableObject* item : items) {
    const auto* model = item->gameObject().GetComponentInChildren<engine::MeshRenderer>();
    if (!model) continue;
    const engine::Bounds ib = model->worldBounds();
    const glm::vec3 face((ib.min.x + ib.max.x) * 0.5f, (ib.min.y + ib.max.y) * 0.5f, ib.max.z);
    EXPECT_LT(HueDistance(HueAt(face), HueOf(*model)), 12.f) << item->gameObject().name();
    ++checked;
  }
  EXPECT_GT(checked, 0);

  // The screenshot on disk is the frame.
  int w = 0, h = 0, n = 0;
  stbi_uc* png = stbi_load(shot.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, W);
  EXPECT_EQ(h, H);
  stbi_image_free(png);
}

// Under the game's light the walls shade what stands beside them, but no
// column of a basket's floor may look darker than another: a shaded column
// reads as a disabled one.
TEST_F(LevelRenderTest, EveryColumnOfABasketFloorIsLitAlike) {
  engine::GameObject* root = LoadFirstLevel();
  ASSERT_NE(root, nullptr);
  std::vector<game::Basket*> baskets = root->GetComponentsInChildren<game::Basket>();
  ASSERT_FALSE(baskets.empty());
  // Lifted out of the shelf towards the camera, as a basket in use stands,
  // and seen from close in front of it and above.
  baskets[0]->transform().setPosition(baskets[0]->transform().position() + glm::vec3(0.f, 3.f, 6.f));
  world.Step(1.f / 60.f);
  const engine::Bounds bb =
      baskets[0]->gameObject().GetComponentInChildren<engine::MeshRenderer>()->worldBounds();
  camera->transform().setPosition(0.5f * (bb.min + bb.max) + glm::vec3(0.f, 7.f, 4.f));
  Render();
  Save("level_01_floor");
  for (game::Basket* b : baskets) {
    for (int z = 0; z < b->depth; ++z) {
      float lo = 1e9f, hi = 0.f;
      for (int x = 0; x < b->width; ++x) {
        // The mean over the cell's floor, clear of the lines drawn at its edges.
        const glm::vec3 centre = b->GetGridElementWorldPosition(b->GetGrid(x, z));
        float light = 0.f;
        int n = 0;
        for (float u = -0.35f; u <= 0.36f; u += 0.175f)
          for (float v = -0.35f; v <= 0.36f; v += 0.175f, ++n) {
            const Pixel p = At(glm::vec2(camera->WorldToScreenPoint(centre + glm::vec3(u, 0.f, v))));
            light += p.r + p.g + p.b;
          }
        light /= static_cast<float>(n);
        lo = std::min(lo, light);
        hi = std::max(hi, light);
      }
      EXPECT_GT(lo, hi * 0.94f) << b->gameObject().name() << " row " << z << ": the darkest cell " << lo
                                << ", the lightest " << hi;
    }
  }
}

TEST_F(LevelRenderTest, DrawCallsStayNearTheDistinctMeshMaterialPairs) {
  engine::GameObject* root = LoadFirstLevel();
  ASSERT_NE(root, nullptr);
  // Models carry several materials, one draw per slot when drawn one by one.
  std::set<std::pair<const engine::Mesh*, const engine::Material*>> pairs;
  std::set<const engine::Mesh*> meshes;
  int renderers = 0, slotsDrawn = 0;
  for (engine::MeshRenderer* r : root->GetComponentsInChildren<engine::MeshRenderer>()) {
    if (!r->enabled() || !r->mesh || !r->gameObject().activeInHierarchy()) continue;
    ++renderers;
    meshes.insert(r->mesh.get());
    for (const MeshRange& range : BuildMesh(*r->mesh).ranges) {
      pairs.insert({r->mesh.get(), r->material(static_cast<size_t>(range.materialSlot))});
      ++slotsDrawn;
    }
  }
  Render();
  const RenderStats s = renderer().stats();
  EXPECT_EQ(s.meshInstances, renderers);
  // The background, one shadow-map call per mesh, one call per (mesh, slot, material).
  EXPECT_LE(s.sceneDrawCalls, 1 + static_cast<int>(meshes.size() + pairs.size()));
  EXPECT_LT(s.sceneDrawCalls, slotsDrawn);  // instancing, not one call per object
}

}  // namespace
}  // namespace backends::gl::testing
