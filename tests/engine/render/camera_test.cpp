// Camera projection: screen points and rays agree with each other and with
// the matrices a renderer uses, at several screen shapes and camera poses;
// and which camera counts as the main one.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/scene/world.h"

namespace engine {
namespace {

// Subtracts from v its part along the ray; the length of what remains is the perpendicular
// distance. The ray counts as an endless line here, so a point behind the origin can also score 0,
// and callers must check separately that the point lies ahead. The direction must not be zero, as
// it is normalized.
float DistanceToRay(const Ray& ray, glm::vec3 p) {
  const glm::vec3 d = glm::normalize(ray.direction);
  const glm::vec3 v = p - ray.origin;
  return glm::length(v - d * glm::dot(v, d));
}

// One camera setup: screen size in pixels, world position, rotation in degrees and the vertical
// field of view in degrees.
struct Pose {
  const char* name;
  glm::ivec2 screen;
  glm::vec3 position;
  glm::vec3 euler;
  float fov;
};

class CameraProjection : public ::testing::TestWithParam<Pose> {
 protected:
  World world;
  Camera* camera = nullptr;
  // The clip planes keep their defaults, and the tests read them from the camera instead of
  // repeating the numbers.
  void SetUp() override {
    const Pose& p = GetParam();
    world.setScreenSize(p.screen);
    GameObject* o = world.CreateObject("Camera");
    o->transform().setPosition(p.position);
    o->transform().setEulerAngles(p.euler);
    camera = o->AddComponent<Camera>();
    camera->fieldOfView = p.fov;
  }
  // Points spread over the view: centre, towards the corners, near and far.
  std::vector<glm::vec3> Targets() const {
    std::vector<glm::vec3> out;
    const Transform& t = camera->transform();
    // Sideways offsets grow with depth, so each of the four directions crosses the same pixel at
    // all three depths. The offsets must fit the narrowest view: 90 degrees at 720x2400 has a half
    // width of tan(45) * 0.3 = 0.3 per unit of depth, which puts the 0.3 offset right on the edge.
    // The smallest depth, 0.5, has to lie beyond the near plane because the rays start there.
    for (float depth : {0.5f, 3.f, 40.f})
      for (glm::vec2 side :
           {glm::vec2(0, 0), glm::vec2(0.3f, 0.2f), glm::vec2(-0.25f, 0.1f), glm::vec2(0.1f, -0.3f)})
        out.push_back(t.position() + t.forward() * depth + (t.right() * side.x + t.up() * side.y) * depth);
    return out;
  }
};

TEST_P(CameraProjection, RayThroughProjectedPixelPassesThroughPoint) {
  const Transform& t = camera->transform();
  for (const glm::vec3& p : Targets()) {
    const glm::vec3 s = camera->WorldToScreenPoint(p);
    // Screen z is the distance along the camera's forward axis, not the straight-line distance to
    // the point. ScreenToWorldPoint needs that same measure to get back to p.
    EXPECT_NEAR(s.z, glm::dot(p - t.position(), t.forward()), 1e-4f);
    const Ray ray = camera->ScreenPointToRay(glm::vec2(s));
    // The allowed error grows with distance, since a tiny error in the ray's angle moves it
    // further off at depth 40 than at 0.5.
    EXPECT_LT(DistanceToRay(ray, p), 1e-4f * glm::length(p - t.position())) << "pixel " << s.x << "," << s.y;
    EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
    EXPECT_GT(glm::dot(p - ray.origin, ray.direction), 0.f);  // the point is ahead of the ray
    // The ray starts on the near plane.
    EXPECT_NEAR(glm::dot(ray.origin - t.position(), t.forward()), camera->nearClipPlane, 1e-5f);
    // And the screen point maps back to the world point.
    EXPECT_LT(glm::length(camera->ScreenToWorldPoint(s) - p), 1e-3f);
  }
}

TEST_P(CameraProjection, MatricesAgreeWithScreenPoints) {
  // Vectors are columns, so the view matrix on the right applies first.
  const glm::mat4 pv = camera->ProjectionMatrix() * camera->ViewMatrix();
  const glm::vec2 screen(GetParam().screen);
  for (const glm::vec3& p : Targets()) {
    const glm::vec4 viewPos = camera->ViewMatrix() * glm::vec4(p, 1.f);
    EXPECT_GT(viewPos.z, 0.f) << "in front of the camera is positive view z";
    const glm::vec4 clip = pv * glm::vec4(p, 1.f);
    // Because w equals the positive view depth, dividing by it keeps the signs of x and y for
    // points ahead of the camera.
    EXPECT_NEAR(clip.w, viewPos.z, 1e-4f);
    // The division gives -1 to 1, which is moved to 0 to 1 and then scaled to pixels. On a screen
    // 1080 wide, 0 becomes 540. No y flip is applied, so pixel y grows upwards as it does in
    // WorldToScreenPoint.
    const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * screen;
    const glm::vec3 s = camera->WorldToScreenPoint(p);
    EXPECT_NEAR(pixel.x, s.x, 1e-2f);
    EXPECT_NEAR(pixel.y, s.y, 1e-2f);
  }
  // Depth runs from -1 on the near plane to +1 on the far plane.
  const Transform& t = camera->transform();
  for (auto [distance, depth] :
       {std::pair{camera->nearClipPlane, -1.f}, std::pair{camera->farClipPlane, 1.f}}) {
    const glm::vec4 clip = pv * glm::vec4(t.position() + t.forward() * distance, 1.f);
    EXPECT_NEAR(clip.z / clip.w, depth, 1e-4f);
  }
}

TEST_P(CameraProjection, ScreenEdgesMatchFieldOfView) {
  const glm::vec2 screen(GetParam().screen);
  // The middle pixel looks straight ahead, which makes this ray the zero mark for the angles
  // below.
  const Ray centre = camera->ScreenPointToRay(screen * 0.5f);
  EXPECT_LT(glm::length(centre.direction - camera->transform().forward()), 1e-5f);
  // Top-centre and bottom-centre rays are half the vertical field of view off forward, up and down.
  const Ray top = camera->ScreenPointToRay({screen.x * 0.5f, screen.y});
  const Ray bottom = camera->ScreenPointToRay({screen.x * 0.5f, 0.f});
  const float half = GetParam().fov * 0.5f;
  // The acos of a dot product is an angle only for unit vectors, which the rays supply. It is also
  // unsigned: 30 degrees up and 30 degrees down give the same number for a field of 60, so the
  // checks against up settle the direction.
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, centre.direction))), half, 1e-2f);
  EXPECT_GT(glm::dot(top.direction, camera->transform().up()), 0.f);
  EXPECT_LT(glm::dot(bottom.direction, camera->transform().up()), 0.f);
  // Pixel x grows to the camera's right.
  const Ray right = camera->ScreenPointToRay({screen.x, screen.y * 0.5f});
  EXPECT_GT(glm::dot(right.direction, camera->transform().right()), 0.f);
}

// The poses mix tall, wide and square screens with moved and rotated cameras, so swapped width and
// height or a wrong rotation order can't cancel out in all of them.
INSTANTIATE_TEST_SUITE_P(
    Render, CameraProjection,
    ::testing::Values(Pose{"PortraitIdentity", {1080, 1920}, {0, 0, 0}, {0, 0, 0}, 60.f},
                      Pose{"LandscapeMoved", {1920, 1080}, {3, 5, -10}, {0, 0, 0}, 60.f},
                      Pose{"SquareRotated", {800, 800}, {1, 2, -5}, {30, 45, 10}, 45.f},
                      Pose{"TallRotatedWide", {720, 2400}, {-4, 12, 3}, {65, 200, 0}, 90.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CameraPoints, BehindTheCameraHasNegativeDepth) {
  World world;
  // An untouched camera sits at the origin looking along +z, so z = -2 is behind it.
  Camera* camera = world.CreateObject("Camera")->AddComponent<Camera>();
  EXPECT_LT(camera->WorldToScreenPoint({0, 0, -2}).z, 0.f);
  // On the camera's own plane the result stays finite.
  const glm::vec3 s = camera->WorldToScreenPoint({1, 0, 0});
  // This point has depth 0, where a plain perspective division would give infinity or NaN.
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

TEST(CameraPoints, ViewportAndScreenConvert) {
  World world;
  world.setScreenSize({1080, 1920});
  Camera* camera = world.CreateObject("Camera")->AddComponent<Camera>();
  // 540 / 1080 is 0.5 and 480 / 1920 is 0.25, while z passes through unchanged. These fractions
  // are exact in binary, so plain equality works.
  EXPECT_EQ(camera->ScreenToViewportPoint({540, 480, 7}), glm::vec3(0.5f, 0.25f, 7));
  EXPECT_EQ(camera->ViewportToScreenPoint({0.5f, 0.25f, 7}), glm::vec3(540, 480, 7));
  EXPECT_FLOAT_EQ(camera->aspect(), 1080.f / 1920.f);
}

// The setup is a plain function pointer, so the lambdas in the table can't capture anything and
// reach the cameras only through the vector.
struct MainCase {
  const char* name;
  void (*arrange)(std::vector<Camera*>&);  // cameras a, b, c in hierarchy order, c under b
  int expected;                            // index of the main camera, -1 for none
};

class CameraMain : public ::testing::TestWithParam<MainCase> {};

TEST_P(CameraMain, PicksFirstEnabledActiveMainCamera) {
  World world;
  GameObject* a = world.CreateObject("A");
  GameObject* b = world.CreateObject("B");
  GameObject* c = world.CreateObject("C", &b->transform());
  std::vector<Camera*> cams = {a->AddComponent<Camera>(), b->AddComponent<Camera>(),
                               c->AddComponent<Camera>()};
  GetParam().arrange(cams);
  // The sign is tested before the cast, because -1 as a size_t would index far outside the vector.
  Camera* expected = GetParam().expected < 0 ? nullptr : cams[static_cast<size_t>(GetParam().expected)];
  EXPECT_EQ(Camera::main(world), expected);
}

// The first case changes nothing and still finds camera a, and the second falls through to b, so
// new cameras start out marked as main. Each case therefore only takes away what should disqualify
// a camera.
INSTANTIATE_TEST_SUITE_P(
    Render, CameraMain,
    ::testing::Values(MainCase{"First", [](std::vector<Camera*>&) {}, 0},
                      MainCase{"FirstNotMain", [](std::vector<Camera*>& c) { c[0]->mainCamera = false; }, 1},
                      MainCase{"FirstDisabled", [](std::vector<Camera*>& c) { c[0]->setEnabled(false); }, 1},
                      MainCase{"FirstInactive",
                               [](std::vector<Camera*>& c) { c[0]->gameObject().SetActive(false); }, 1},
                      MainCase{"ChildAfterNonMainParent",
                               [](std::vector<Camera*>& c) {
                                 c[0]->mainCamera = false;
                                 // With a and b both unmarked, only c is left. An unmarked parent
                                 // must not end the search below it.
                                 c[1]->mainCamera = false;
                               },
                               2},
                      MainCase{"ChildOfInactiveParent",
                               [](std::vector<Camera*>& c) {
                                 c[0]->mainCamera = false;
                                 c[1]->mainCamera = false;
                                 // c is still marked, enabled and active in its own right, yet its
                                 // inactive parent rules it out, which leaves no main camera.
                                 c[1]->gameObject().SetActive(false);
                               },
                               -1},
                      MainCase{"NoneMarked",
                               [](std::vector<Camera*>& c) {
                                 for (Camera* cam : c) cam->mainCamera = false;
                               },
                               -1}),
    [](const auto& info) { return std::string(info.param.name); });

// A view framed for 540x960 keeps its sides on a taller phone and its height
// on a wider tablet; the matrices follow the rays.
TEST(CameraReferenceAspect, NarrowerScreensKeepTheFramedWidth) {
  World world;
  auto* camera = world.CreateObject("Camera")->AddComponent<Camera>();
  camera->fieldOfView = 45.f;
  camera->referenceAspect = 540.f / 960.f;
  // Returns the angles from the centre ray to the right edge and to the top edge, in degrees. It
  // also changes the world's screen size and leaves it changed, so the camera's answers depend on
  // the latest call.
  auto halfAngles = [&](glm::ivec2 screen) {
    world.setScreenSize(screen);
    const glm::vec2 s(screen);
    const Ray centre = camera->ScreenPointToRay(s * 0.5f);
    auto angle = [&](glm::vec2 px) {
      return glm::degrees(std::acos(glm::dot(camera->ScreenPointToRay(px).direction, centre.direction)));
    };
    return glm::vec2(angle({s.x, s.y * 0.5f}), angle({s.x * 0.5f, s.y}));
  };
  const glm::vec2 framed = halfAngles({540, 960});
  // At the reference shape nothing is adjusted, so half of the 45 degree field remains.
  EXPECT_NEAR(framed.y, 22.5f, 1e-2f);
  // 540 / 1170 is about 0.46, narrower than the reference 0.5625. Holding the width means the
  // vertical tangent grows by 1170 / 960, which takes the half angle from 22.5 to about 26.8
  // degrees.
  const glm::vec2 tall = halfAngles({540, 1170});
  EXPECT_NEAR(tall.x, framed.x, 1e-2f) << "the sides stay where they were framed";
  EXPECT_GT(tall.y, framed.y);
  // 720 / 960 is 0.75, wider than the reference, so the extra room goes to the sides only.
  const glm::vec2 wide = halfAngles({720, 960});
  EXPECT_NEAR(wide.y, framed.y, 1e-2f) << "a wider screen keeps the vertical field of view";
  EXPECT_GT(wide.x, framed.x);
  // The last measurement left the screen at 720x960. The adjusted tall shape is set again so that
  // the matrices are compared where the field of view differs from fieldOfView.
  world.setScreenSize({540, 1170});
  const glm::vec3 p(0.7f, -1.1f, 9.f);
  const glm::vec4 clip = camera->ProjectionMatrix() * camera->ViewMatrix() * glm::vec4(p, 1.f);
  const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(540.f, 1170.f);
  const glm::vec3 s = camera->WorldToScreenPoint(p);
  EXPECT_NEAR(pixel.x, s.x, 1e-2f);
  EXPECT_NEAR(pixel.y, s.y, 1e-2f);
}

TEST(CameraType, RegisteredWithItsFields) {
  RegisterCameraType();
  const TypeInfo* info = TypeRegistry::Global().Find("Camera");
  ASSERT_NE(info, nullptr);
  // Fields are found by string, so renaming one in the registration fails here, and the message
  // tells which.
  for (const char* field :
       {"fieldOfView", "nearClipPlane", "farClipPlane", "backgroundColor", "mainCamera", "referenceAspect"})
    EXPECT_NE(info->FindField(field), nullptr) << field;
}

}  // namespace
}  // namespace engine
