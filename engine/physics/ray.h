// A ray and what a ray cast reports about the collider it met.
#pragma once

#include <glm/glm.hpp>

namespace engine {

class BoxCollider;

struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};  // unit length when made by the camera
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  glm::vec3 point{0.f};  // world space, on the collider's surface
  float distance = 0.f;  // world units from the ray's origin
  BoxCollider* collider = nullptr;
  glm::vec3 normal{0.f};  // world space, unit length, facing the ray
};

}  // namespace engine
