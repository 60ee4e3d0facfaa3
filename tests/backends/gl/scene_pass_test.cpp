// The 3D view: what a player sees where objects project, the background
// around them, depth, and how many draw calls a scene costs.
#include <gtest/gtest.h>

#include <memory>

#include "backends/gl/scene_pass.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "tests/backends/gl/gl_fixture.h"

namespace backends::gl::testing {
namespace {

class ScenePassTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    engine::GameObject* cam = world.CreateObject("Camera");
    cam->transform().setPosition({0.f, 0.f, -10.f});
    camera = cam->AddComponent<engine::Camera>();
    camera->backgroundColor = {0.74f, 0.88f, 1.f, 1.f};
    engine::GameObject* sun = world.CreateObject("Light");
    sun->transform().setEulerAngles({50.f, -30.f, 0.f});
    sun->AddComponent<engine::Light>();
  }

  std::shared_ptr<const engine::Material> Material(engine::Color c) {
    return std::make_shared<const engine::Material>("m", c);
  }
  engine::MeshRenderer* Box(glm::vec3 at, std::shared_ptr<const engine::Material> m, float size = 1.f) {
    engine::GameObject* o = world.CreateObject("Box");
    o->transform().setPosition(at);
    o->transform().setLocalScale(glm::vec3(size));
    auto* r = o->AddComponent<engine::MeshRenderer>();
    r->mesh = box;
    r->materials = {std::move(m)};
    return r;
  }
  glm::vec2 Screen(glm::vec3 world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }
  static float HueAt(const Pixel& p) { return Hue(p.r, p.g, p.b); }

  engine::Camera* camera = nullptr;
  std::shared_ptr<const engine::Mesh> box =
      std::make_shared<const engine::Mesh>("box", engine::MeshShape::Box, glm::vec3(-0.5f), glm::vec3(0.5f));
  const engine::Color red{0.9f, 0.2f, 0.2f, 1.f};
  const engine::Color green{0.2f, 0.8f, 0.3f, 1.f};
};

TEST_F(ScenePassTest, BoxColourWhereItProjectsAndBackgroundGradientElsewhere) {
  Box({1.5f, -1.f, 0.f}, Material(red));
  Render();
  Save("scene_box");

  const Pixel centre = At(Screen({1.5f, -1.f, 0.f}));
  EXPECT_LT(HueDistance(HueAt(centre), 0.f), 15.f) << centre.r << " " << centre.g << " " << centre.b;
  EXPECT_GT(centre.r, centre.g + 0.3f);

  // Far from the box: the gradient, deeper at the bottom, paler at the top.
  for (float t : {0.05f, 0.5f, 0.95f}) {
    const Pixel p = At({10.f, t * H});
    const glm::vec3 expected = ScenePass::BackgroundAt(camera->backgroundColor, t);
    EXPECT_NEAR(p.r, expected.x, 0.03f) << "height " << t;
    EXPECT_NEAR(p.g, expected.y, 0.03f) << "height " << t;
    EXPECT_NEAR(p.b, expected.z, 0.03f) << "height " << t;
  }
  EXPECT_LT(At({10.f, 5.f}).r, At({10.f, H - 5.f}).r);
  EXPECT_EQ(renderer().stats().meshInstances, 1);
}

TEST_F(ScenePassTest, NearerBoxCoversFartherOneWhateverTheOrder) {
  for (bool nearFirst : {true, false}) {
    SCOPED_TRACE(nearFirst ? "near box first" : "far box first");
    std::vector<engine::MeshRenderer*> made;
    if (nearFirst) made.push_back(Box({0.f, 0.f, -2.f}, Material(green)));
    made.push_back(Box({0.f, 0.f, 3.f}, Material(red), 3.f));
    if (!nearFirst) made.push_back(Box({0.f, 0.f, -2.f}, Material(green)));
    Render();
    const Pixel centre = At(Screen({0.f, 0.f, -2.f}));
    EXPECT_LT(HueDistance(HueAt(centre), 130.f), 25.f);
    const Pixel beside = At(Screen({1.2f, 0.f, 3.f}));  // only the big far box is there
    EXPECT_LT(HueDistance(HueAt(beside), 0.f), 15.f);
    for (auto* r : made) world.DestroyImmediate(&r->gameObject());
  }
}

TEST_F(ScenePassTest, DisabledRenderersAndInactiveObjectsAreNotDrawn) {
  Box({0.f, 0.f, 3.f}, Material(red), 3.f);
  engine::MeshRenderer* disabled = Box({0.f, 0.f, -2.f}, Material(green));
  disabled->setEnabled(false);
  engine::MeshRenderer* inactive = Box({0.f, 0.f, -1.f}, Material(green));
  inactive->gameObject().SetActive(false);
  Render();
  EXPECT_LT(HueDistance(HueAt(At(Screen({0.f, 0.f, -2.f}))), 0.f), 15.f);
  EXPECT_EQ(renderer().stats().meshInstances, 1);
}

// Objects that share a mesh and a material cost one draw call together, and
// one more call puts every object of a mesh into the shadow map, on frames
// where a caster moved.
TEST_F(ScenePassTest, DrawCallsFollowDistinctMaterialsNotObjects) {
  struct Case {
    int objects;
    int materials;
  };
  for (const Case c : {Case{1, 1}, Case{60, 1}, Case{60, 4}, Case{7, 7}}) {
    SCOPED_TRACE(std::to_string(c.objects) + " boxes, " + std::to_string(c.materials) + " materials");
    std::vector<std::shared_ptr<const engine::Material>> materials;
    for (int i = 0; i < c.materials; ++i)
      materials.push_back(Material({0.1f * static_cast<float>(i), 0.5f, 0.5f, 1.f}));
    std::vector<engine::MeshRenderer*> made;
    for (int i = 0; i < c.objects; ++i)
      made.push_back(Box({static_cast<float>(i % 8) * 0.9f - 3.15f, static_cast<float>(i / 8) - 4.f, 0.f},
                         materials[static_cast<size_t>(i % c.materials)], 0.5f));
    Render();
    // The background, the box mesh into the shadow map, then one per material.
    EXPECT_EQ(renderer().stats().sceneDrawCalls, 2 + c.materials);
    EXPECT_EQ(renderer().stats().meshInstances, c.objects);
    EXPECT_GE(renderer().stats().triangles, 12 * c.objects);
    // A still frame keeps the shadow map; a moved caster draws it again.
    Render();
    EXPECT_EQ(renderer().stats().sceneDrawCalls, 1 + c.materials);
    made[0]->transform().setPosition(made[0]->transform().position() + glm::vec3(0.f, 0.f, 0.01f));
    Render();
    EXPECT_EQ(renderer().stats().sceneDrawCalls, 2 + c.materials);
    for (auto* r : made) world.DestroyImmediate(&r->gameObject());
  }
}

// A caster that keeps moving is drawn over a copy of the still casters' map:
// the picture is the one a renderer drawing the whole map makes, for fewer
// shadow triangles.
TEST_F(ScenePassTest, AMovingCasterOverTheStillOnesShadowsAsTheWholeMapWould) {
  Box({0.f, -2.5f, 1.f}, Material(green), 1.f)->transform().setLocalScale({8.f, 0.2f, 8.f});
  for (int i = 0; i < 6; ++i) Box({static_cast<float>(i) - 2.5f, -1.5f, 1.f}, Material(red), 0.6f);
  engine::MeshRenderer* mover = Box({-2.f, 0.f, 0.f}, Material(red), 0.8f);
  Render();
  Render();
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    mover->transform().setPosition({-2.f + 0.3f * static_cast<float>(step), 0.f, 0.f});
    Render();
    const int triangles = renderer().stats().triangles;
    KeepAsReference();
    GlRenderer whole;
    ASSERT_TRUE(whole.Init());
    whole.Render(world);
    EXPECT_EQ(whole.ReadPixels(W, H), reference());
    // The second moving frame draws the still casters' map; from the third on
    // only the mover is drawn.
    if (step >= 3) {
      EXPECT_LT(triangles, whole.stats().triangles);
    }
  }
}

TEST_F(ScenePassTest, WithoutACameraOnlyTheBackgroundIsDrawn) {
  Box({0.f, 0.f, 0.f}, Material(red), 4.f);
  camera->setEnabled(false);
  Render();
  EXPECT_EQ(renderer().stats().sceneDrawCalls, 1);
  const Pixel p = At({W / 2.f, H / 2.f});
  EXPECT_GT(p.b, p.r);  // the default camera colour is blue, the box would be red
}

}  // namespace
}  // namespace backends::gl::testing
