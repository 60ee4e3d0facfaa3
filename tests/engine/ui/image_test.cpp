// Image fill amounts and native sizes.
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

// Checks that an Image keeps its fill amount between 0 and 1, whether it is set through the setter
// or written straight into the reflected field, and that its native size comes from its sprite.
TEST(ImageTest, FillAmountStaysInUnitRange) {
  struct Case {
    float in, out;
  };
  // NaN needs its own case: it fails every ordered comparison, so a plain clamp could let it
  // through.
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
  // Writing through the field's address bypasses setFillAmount, so the stored 3 has to be clamped
  // when it is read.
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
  // The size of 10 x 10 differs from the sprite's, so either call going wrong would show.
  image->SetNativeSize();  // no sprite: unchanged
  EXPECT_EQ(badge->GetComponent<RectTransform>()->sizeDelta, glm::vec2(10, 10));
  image->sprite = std::make_shared<Sprite>("fridge_3", glm::vec2(256, 128));
  image->SetNativeSize();
  EXPECT_EQ(badge->GetComponent<RectTransform>()->sizeDelta, glm::vec2(256, 128));
}

}  // namespace
}  // namespace engine
