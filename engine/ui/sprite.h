// A picture that images show: a name, its size in pixels and the border that
// a sliced image keeps unstretched. It comes from an image file, from a model
// template the renderer takes a picture of, or (neither) from its name. How
// it is drawn is the renderer's business.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/types.h"

namespace engine {

class Sprite : public Asset {
 public:
  // Largest width and height in pixels that content may give.
  static constexpr float kMaxSize = 8192.f;

  Sprite(std::string name, glm::vec2 nativeSize, glm::vec4 border = glm::vec4(0.f), std::string file = {},
         std::string model = {}, glm::vec3 modelScale = glm::vec3(1.f))
      : Asset(std::move(name)),
        nativeSize_(nativeSize),
        border_(border),
        file_(std::move(file)),
        model_(std::move(model)),
        modelScale_(modelScale) {}

  // Size in pixels of the source picture.
  glm::vec2 nativeSize() const { return nativeSize_; }
  // Left, bottom, right, top border in pixels (zero: not sliced).
  glm::vec4 border() const { return border_; }
  bool hasBorder() const { return border_ != glm::vec4(0.f); }
  // The image file it comes from, when it has one.
  const std::string& file() const { return file_; }
  // The template ("templates/toy_3") whose picture it is, when it is one, and
  // the scale the model is shown at (a shelf unit as a level stretches it).
  const std::string& model() const { return model_; }
  glm::vec3 modelScale() const { return modelScale_; }

 private:
  glm::vec2 nativeSize_;
  glm::vec4 border_;
  std::string file_;
  std::string model_;
  glm::vec3 modelScale_;
};

}  // namespace engine
