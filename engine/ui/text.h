// A text label drawn in a widget's rectangle.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace engine {

// Where text sits in its rectangle.
enum class TextAnchor {
  // EnumNames at the end of this file lists its names in this same order, so an anchor added or
  // moved here needs the same change there; MiddleCenter, value 4, is the fifth name.
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

class Text : public Graphic {
 public:
  std::string text;
  std::shared_ptr<const Font> font;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;

  // Folds the base class's state together with the four fields declared here. A new field that
  // affects drawing has to be added too, or changing it leaves the value as it was. The font
  // enters as its pointer.
  uint64_t VisualState() const override {
    return StateHash()
        .Add(Graphic::VisualState())
        .Add(std::string_view(text))
        .Add(font.get())
        .Add(fontSize)
        .Add(alignment)
        .value();
  }

  static void Reflect(TypeBuilder<Text>& t) {
    t.Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment);
  }
};

}  // namespace engine

template <>
struct engine::EnumNames<engine::TextAnchor> {
  static std::vector<std::string> Get() {
    return {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
            "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
  }
};
