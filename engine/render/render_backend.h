// What a renderer implements: draw the world's active cameras, mesh renderers,
// lights and canvases as they stand after the frame's updates. Called once per
// frame, in the world's render phase, by whoever owns the backend.
#pragma once

namespace engine {

class World;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Render(const World& world) = 0;
};

}  // namespace engine
