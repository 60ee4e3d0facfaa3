// Image fill amounts and native sizes, and how interface components appear to
// content files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/ui/ui_test_helpers.h"

namespace engine {
namespace {

TEST(ImageTest, FillAmountStaysInUnitRange) {
  struct Case {
    float in, out;
  };
  const Case cases[] = {
      {0.25f, 0.25f}, {-0.5f, 0.f}, {1.7f, 1.f}, {std::numeric_limits<float>::quiet_NaN(), 0.f}};
  World w;
  auto* image = w.CreateObject("Bar")->AddComponent<Image>();
  for (const Case& c : cases) {
    image->setFillAmount(c.in);
    EXPECT_EQ(image->fillAmount(), c.out) << c.in;
  }
}

TEST(ImageTest, FillAmountWrittenByContentReadsClamped) {
  RegisterUiTypes();
  World w;
  auto* image = w.CreateObject("Bar")->AddComponent<Image>();
  const FieldInfo* field = TypeRegistry::Global().Find("Image")->FindField("fillAmount");
  ASSERT_NE(field, nullptr);
  *static_cast<float*>(field->address(*image)) = 3.f;
  EXPECT_EQ(image->fillAmount(), 1.f);
}

TEST(ImageTest, SetNativeSizeTakesTheSpritesPixelSize) {
  World w;
  GameObject* canvas = uitest::AddCanvas(w);
  GameObject* badge = uitest::AddBox(w, canvas, "Badge", {10, 10});
  auto* image = badge->AddComponent<Image>();
  image->SetNativeSize();  // no sprite: unchanged
  EXPECT_EQ(badge->GetComponent<RectTransform>()->sizeDelta, glm::vec2(10, 10));
  image->sprite = std::make_shared<Sprite>("fridge_3", glm::vec2(256, 128));
  image->SetNativeSize();
  EXPECT_EQ(badge->GetComponent<RectTransform>()->sizeDelta, glm::vec2(256, 128));
}

TEST(UiTypesTest, ContentSeesInheritedFieldsEnumsAndButtonBindings) {
  RegisterUiTypes();
  const TypeRegistry& r = TypeRegistry::Global();
  for (const char* name : {"RectTransform", "Canvas", "Image", "Text", "Button", "BoxCollider2D"})
    EXPECT_NE(r.Find(name), nullptr) << name;

  const TypeInfo* image = r.Find("Image");
  ASSERT_NE(image, nullptr);
  bool hasColor = false;
  for (const FieldInfo* f : image->AllFields()) hasColor |= f->name == "color";
  EXPECT_TRUE(hasColor) << "Graphic fields are inherited";
  EXPECT_EQ(image->FindField("fillMethod")->type.enumNames,
            (std::vector<std::string>{"Horizontal", "Vertical", "Radial360"}));

  // onClick reads as a list of bindings and writes into the button's event.
  World w;
  auto* button = w.CreateObject("B")->AddComponent<Button>();
  const FieldInfo* onClick = r.Find("Button")->FindField("onClick");
  ASSERT_NE(onClick, nullptr);
  ASSERT_EQ(onClick->type.kind, FieldKind::List);
  EXPECT_EQ(onClick->type.element->kind, FieldKind::Binding);
  void* list = onClick->address(*button);
  onClick->type.listResize(list, 2);
  static_cast<MethodBinding*>(onClick->type.listAt(list, 1))->method = "Next";
  EXPECT_EQ(onClick->type.listSize(list), 2u);
  ASSERT_EQ(button->onClick.bindings.size(), 2u);
  EXPECT_EQ(button->onClick.bindings[1].method, "Next");
}

}  // namespace
}  // namespace engine
