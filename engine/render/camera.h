// A perspective camera: the view of the scene that the renderer draws and the
// rays that input casts through the screen.
//
// Conventions. The camera looks along its transform's +z with +y up (world
// scale is ignored). View space is the same left-handed frame: x right, y up,
// z forward, so a point in front of the camera has a positive view-space z.
// Screen points are pixels with the origin at the bottom-left of
// World::screenSize(); viewport points are the same scaled to [0, 1].
//
// ProjectionMatrix() maps view space to OpenGL clip space: after the divide by
// w (which equals the view-space z), x and y are in [-1, 1] across the screen
// and depth is -1 on the near plane and +1 on the far plane, growing with
// distance, so the default GL_LESS depth test draws nearer surfaces on top.
// No axis flip is needed: OpenGL's normalised device space is left-handed too.
#pragma once

#include <glm/glm.hpp>

#include "engine/physics/ray.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"

namespace engine {

class World;

class Camera : public Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  // Width over height of the screen the view is framed for. A narrower screen
  // keeps the horizontal extent of that framing and shows more above and
  // below, so that nothing framed for it falls off the sides; 0 keeps the
  // vertical field of view on every screen.
  float referenceAspect = 0.f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
  bool mainCamera = true;  // a candidate for Camera::main

  // The first camera in hierarchy order that is enabled, on an active object
  // and marked mainCamera; null when there is none.
  static Camera* main(const World& world);

  // Width over height of the world's screen (1 for an empty screen).
  float aspect() const;

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;

  // The ray from the near plane through a screen pixel, with a unit direction.
  Ray ScreenPointToRay(glm::vec2 pixels) const;
  Ray ViewportPointToRay(glm::vec2 viewport) const;

  // x, y: the pixel a world point projects to; z: its distance in front of the
  // camera along forward (negative behind, where x and y mirror).
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  // The world point at pixel (x, y) and distance z along forward.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;

  // Pixels to [0, 1] and back; z passes through.
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;

  // Cameras keep a per-world list of the enabled ones (subclasses call these).
  void OnEnable() override;
  void OnDisable() override;
  uint64_t VisualState() const override {
    return StateHash()
        .Add(fieldOfView)
        .Add(referenceAspect)
        .Add(nearClipPlane)
        .Add(farClipPlane)
        .Add(backgroundColor)
        .Add(mainCamera)
        .value();
  }

  static void Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("mainCamera", &Camera::mainCamera)
        .Field("referenceAspect", &Camera::referenceAspect);
  }

 private:
  // Half extents of the view frustum at distance 1.
  glm::vec2 TanHalfExtents() const;
  glm::vec2 ScreenSize() const;
};

// Registers Camera with the type registry under "Camera".
void RegisterCameraType();

}  // namespace engine
