// What the renderer did in its last frame.
#pragma once

namespace backends::gl {

struct RenderStats {
  int drawCalls = 0;       // every draw command issued, background and interface included
  int triangles = 0;       // triangles submitted, instances counted one by one
  int meshInstances = 0;   // mesh renderers drawn
  int sceneDrawCalls = 0;  // of drawCalls, those of the 3D view
  int picturesMade = 0;    // sprite textures the frame had to make (drawn, pictured or read) first
};

}  // namespace backends::gl
