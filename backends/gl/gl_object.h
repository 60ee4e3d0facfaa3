// An owned GL object name: deleted with its kind's delete call when the
// owner goes, moved but never copied, so no name is freed by hand, twice or
// not at all. Reads as its GLuint name wherever GL wants one. Needs a current
// GL context when it makes or deletes a name.
//
//   GlBuffer buffer = GlBuffer::Make();
//   glBindBuffer(GL_ARRAY_BUFFER, buffer);
#pragma once

#include <utility>

#include "backends/gl/gl_api.h"

namespace backends::gl {

enum class GlKind { Buffer, VertexArray, Texture, Framebuffer, Renderbuffer, Program, Shader };

// Deletes one name of `kind` (0 is no name).
void DeleteGlName(GlKind kind, GLuint name);
// A new name of `kind`; programs and shaders are created, not generated
// (`stage` is the shader stage).
GLuint MakeGlName(GlKind kind, GLenum stage = 0);

template <GlKind K>
class GlObject {
 public:
  GlObject() = default;
  // Takes ownership of `name`.
  explicit GlObject(GLuint name) : name_(name) {}
  ~GlObject() { DeleteGlName(K, name_); }
  GlObject(GlObject&& other) noexcept : name_(std::exchange(other.name_, 0)) {}
  GlObject& operator=(GlObject&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.name_, 0));
    return *this;
  }
  GlObject(const GlObject&) = delete;
  GlObject& operator=(const GlObject&) = delete;

  static GlObject Make(GLenum stage = 0) { return GlObject(MakeGlName(K, stage)); }

  GLuint get() const { return name_; }
  operator GLuint() const { return name_; }  // NOLINT: a GL name wherever GL wants one
  explicit operator bool() const { return name_ != 0; }
  // Deletes the name held and takes `name` instead.
  void Reset(GLuint name = 0) {
    if (name == name_) return;
    DeleteGlName(K, name_);
    name_ = name;
  }

 private:
  GLuint name_ = 0;
};

using GlBuffer = GlObject<GlKind::Buffer>;
using GlVertexArray = GlObject<GlKind::VertexArray>;
using GlTexture = GlObject<GlKind::Texture>;
using GlFramebuffer = GlObject<GlKind::Framebuffer>;
using GlRenderbuffer = GlObject<GlKind::Renderbuffer>;
using GlProgramName = GlObject<GlKind::Program>;
using GlShader = GlObject<GlKind::Shader>;

}  // namespace backends::gl
