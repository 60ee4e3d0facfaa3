// Aiming a scripted touch: the pixel of a world point through the main camera.
#include "game/puzzle/touch_points.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"

namespace game {
namespace {

// Checks touch::AimAt by a round trip, sending its pixel back through the camera as a ray that
// must pass the target, and checks its fallback in a world without a camera.
TEST(TouchAimTest, AimAtGivesThePixelOfAWorldPoint) {
  engine::World world;
  world.setScreenSize({1080, 1920});
  engine::GameObject* camObject = world.CreateObject("Camera");
  camObject->transform().setPosition({0, 5, -10});
  camObject->transform().setEulerAngles({20, 0, 0});
  engine::Camera* camera = camObject->AddComponent<engine::Camera>();
  const glm::vec3 target{1.5f, 0.5f, 2};
  const glm::vec2 pixel = touch::AimAt(world, target);
  const engine::Ray ray = camera->ScreenPointToRay(pixel);
  const glm::vec3 v = target - ray.origin;
  // Removing the part of v along the ray leaves the target's perpendicular distance from it, which
  // holds only for a direction of unit length.
  EXPECT_LT(glm::length(v - ray.direction * glm::dot(v, ray.direction)), 1e-3f);
}

TEST(TouchAimTest, AimAtWithoutCameraLogsAndGivesCentre) {
  engine::LogCapture capture;
  engine::World world;
  world.setScreenSize({100, 200});
  // Half of 100 by 200 is (50, 100), whatever the target.
  EXPECT_EQ(touch::AimAt(world, {0, 0, 0}), glm::vec2(50, 100));
  EXPECT_EQ(capture.errors().size(), 1u);
}

}  // namespace
}  // namespace game
