/*
 * Adds the interface components to the global type registry under the names that content files
 * use. Image and Text are registered with Graphic as their base, after Graphic itself.
 */
#include "engine/ui/ui_types.h"

#include "engine/scene/game_object.h"
#include "engine/ui/box_collider_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

void RegisterUiTypes() {
  TypeRegistry& r = TypeRegistry::Global();
  r.Register<RectTransform>("RectTransform");
  r.Register<Canvas>("Canvas");
  r.Register<Graphic>("Graphic");
  r.Register<Image, Graphic>("Image");
  r.Register<Text, Graphic>("Text");
  r.Register<Button>("Button");
  r.Register<BoxCollider2D>("BoxCollider2D");
}

}  // namespace engine
