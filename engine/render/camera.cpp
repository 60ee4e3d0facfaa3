/*
 * Converts between world, viewport and screen space and builds the matrices for drawing. The
 * projection, the rays and the point conversions all take their framing from TanHalfExtents, so a
 * ray through a pixel agrees with what is projected there. Enabled cameras join a per-world list,
 * which main searches.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/component_list.h"

namespace engine {

Camera* Camera::main(const World& world) {
  const ComponentList<Camera>* cameras = ComponentList<Camera>::Of(world);
  if (!cameras) return nullptr;
  Camera* found = nullptr;
  // The list is not assumed to be in hierarchy order, so each marked camera is compared with the
  // best one so far.
  for (Camera* c : cameras->items())
    if (c->mainCamera && (!found || World::HierarchyBefore(*c, *found))) found = c;
  return found;
}

void Camera::OnEnable() {
  ComponentList<Camera>::Join(*this);
}

void Camera::OnDisable() {
  ComponentList<Camera>::Leave(*this);
}

// Each side is at least 1, so dividing by it stays finite on an empty screen.
glm::vec2 Camera::ScreenSize() const {
  const glm::ivec2 s = world().screenSize();
  return {static_cast<float>(std::max(s.x, 1)), static_cast<float>(std::max(s.y, 1))};
}

float Camera::aspect() const {
  const glm::ivec2 s = world().screenSize();
  return s.x > 0 && s.y > 0 ? static_cast<float>(s.x) / static_cast<float>(s.y) : 1.f;
}

glm::vec2 Camera::TanHalfExtents() const {
  float y = std::tan(glm::radians(fieldOfView) * 0.5f);
  const float a = aspect();
  // This leaves y * a equal to the original tangent times referenceAspect, the horizontal extent
  // of the reference framing. With referenceAspect 1 and a 0.5, y doubles and x stays at the
  // original tangent.
  if (referenceAspect > 0.f && a < referenceAspect) y *= referenceAspect / a;
  return {y * a, y};
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // The inverse of the camera's placement: the translation applies first, then the conjugate,
  // which for a unit quaternion is the inverse rotation.
  return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(glm::mat4(1.f), -t.position());
}

glm::mat4 Camera::ProjectionMatrix() const {
  return glm::perspectiveLH_NO(2.f * std::atan(TanHalfExtents().y), aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport) const {
  const glm::vec2 ndc = viewport * 2.f - 1.f;
  const glm::vec3 viewDir(ndc * TanHalfExtents(), 1.f);  // reaches z = 1
  const glm::quat r = transform().rotation();
  // viewDir has z = 1, so scaling it by nearClipPlane lands on the near plane; a normalised
  // direction would fall short of it away from the centre.
  return {transform().position() + r * (viewDir * nearClipPlane), glm::normalize(r * viewDir)};
}

Ray Camera::ScreenPointToRay(glm::vec2 pixels) const {
  return ViewportPointToRay(pixels / ScreenSize());
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec3 v = glm::vec3(ViewMatrix() * glm::vec4(world, 1.f));
  // A point on the camera's plane has no projection; keep the result finite.
  const float z = std::abs(v.z) < 1e-6f ? std::copysign(1e-6f, v.z) : v.z;
  const glm::vec2 ndc = glm::vec2(v) / (TanHalfExtents() * z);
  return {ndc * 0.5f + 0.5f, v.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const glm::vec2 ndc = glm::vec2(ScreenToViewportPoint(screen)) * 2.f - 1.f;
  // Extents at distance 1 grow linearly with depth. With a horizontal half extent of 0.5 and z =
  // 10, the right edge of the screen is 5 units to the right.
  const glm::vec3 view(ndc * TanHalfExtents() * screen.z, screen.z);
  return transform().position() + transform().rotation() * view;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
  return {glm::vec2(screen) / ScreenSize(), screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
  return {glm::vec2(viewport) * ScreenSize(), viewport.z};
}

void RegisterCameraType() {
  TypeRegistry::Global().Register<Camera>("Camera");
}

}  // namespace engine
