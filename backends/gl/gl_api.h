// The GL entry points the renderer calls: libepoxy's loader for desktop
// OpenGL 3.3 core, and the GLES 3.0 headers of WebGL 2 in the browser build.
// The renderer keeps to what both offer; the one gap is glClearDepth, which
// GLES spells glClearDepthf.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>

inline void glClearDepth(double depth) {
  glClearDepthf(static_cast<GLfloat>(depth));
}
#else
#include <epoxy/gl.h>
#endif
