/*
 * Pairs each GlKind with the GL calls that make and free it, so the one GlObject template can own
 * them all.
 */
#include "backends/gl/gl_object.h"

namespace backends::gl {

void DeleteGlName(GlKind kind, GLuint name) {
  // Default-made and moved-from GlObjects hold 0, so destroying them makes no GL call and needs no
  // context.
  if (name == 0) return;
  switch (kind) {
    case GlKind::Buffer:
      glDeleteBuffers(1, &name);
      break;
    case GlKind::VertexArray:
      glDeleteVertexArrays(1, &name);
      break;
    case GlKind::Texture:
      glDeleteTextures(1, &name);
      break;
    case GlKind::Framebuffer:
      glDeleteFramebuffers(1, &name);
      break;
    case GlKind::Renderbuffer:
      glDeleteRenderbuffers(1, &name);
      break;
    case GlKind::Program:
      glDeleteProgram(name);
      break;
    case GlKind::Shader:
      // GL only flags a shader that is still attached to a program, and frees it once detached.
      glDeleteShader(name);
      break;
  }
}

GLuint MakeGlName(GlKind kind, GLenum stage) {
  // Stays 0 if no case matches, which GlObject reads as empty.
  GLuint name = 0;
  switch (kind) {
    case GlKind::Buffer:
      glGenBuffers(1, &name);
      break;
    case GlKind::VertexArray:
      glGenVertexArrays(1, &name);
      break;
    case GlKind::Texture:
      glGenTextures(1, &name);
      break;
    case GlKind::Framebuffer:
      glGenFramebuffers(1, &name);
      break;
    case GlKind::Renderbuffer:
      glGenRenderbuffers(1, &name);
      break;
    case GlKind::Program:
      name = glCreateProgram();
      break;
    case GlKind::Shader:
      // Needs a real stage such as GL_VERTEX_SHADER; the default 0 is a GL error and yields name
      // 0.
      name = glCreateShader(stage);
      break;
  }
  return name;
}

}  // namespace backends::gl
