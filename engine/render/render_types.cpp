/*
 * Adds the component types to the one global registry, each under the name that a lookup by string
 * uses.
 */
#include "engine/render/render_types.h"

#include "engine/render/animator.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace engine {

void RegisterRenderTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  r.Register<MeshRenderer>("MeshRenderer");
  r.Register<Light>("Light");
  r.Register<Animator>("Animator");
}

}  // namespace engine
