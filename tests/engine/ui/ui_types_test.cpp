// How interface components appear to content files.
#include "engine/ui/ui_types.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/world.h"
#include "engine/ui/button.h"

namespace engine {
namespace {

TEST(UiTypesTest, ContentSeesInheritedFieldsEnumsAndButtonBindings) {
  // Fills the global registry that the lookups below read, so it has to come first.
  RegisterUiTypes();
  const TypeRegistry& r = TypeRegistry::Global();
  for (const char* name : {"RectTransform", "Canvas", "Image", "Text", "Button", "BoxCollider2D"})
    EXPECT_NE(r.Find(name), nullptr) << name;

  const TypeInfo* image = r.Find("Image");
  ASSERT_NE(image, nullptr);
  bool hasColor = false;
  for (const FieldInfo* f : image->AllFields()) hasColor |= f->name == "color";
  EXPECT_TRUE(hasColor) << "Graphic fields are inherited";
  // The vectors must match in order as well as in content, so adding, renaming or reordering a
  // fill method fails here.
  EXPECT_EQ(image->FindField("fillMethod")->type.enumNames,
            (std::vector<std::string>{"Horizontal", "Vertical", "Radial360"}));

  // onClick reads as a list of bindings and writes into the button's event.
  World w;
  auto* button = w.CreateObject("B")->AddComponent<Button>();
  const FieldInfo* onClick = r.Find("Button")->FindField("onClick");
  ASSERT_NE(onClick, nullptr);
  ASSERT_EQ(onClick->type.kind, FieldKind::List);
  EXPECT_EQ(onClick->type.element->kind, FieldKind::Binding);
  // From here the list is handled through an untyped pointer and the functions in its type
  // description, without naming the container's type.
  void* list = onClick->address(*button);
  onClick->type.listResize(list, 2);
  // The cast relies on the element kind checked above.
  static_cast<MethodBinding*>(onClick->type.listAt(list, 1))->method = "Next";
  EXPECT_EQ(onClick->type.listSize(list), 2u);
  // Reads the typed member to prove that the writes reached this button and not a copy. The size
  // is asserted before index 1 is used.
  ASSERT_EQ(button->onClick.bindings.size(), 2u);
  EXPECT_EQ(button->onClick.bindings[1].method, "Next");
}

}  // namespace
}  // namespace engine
