// A linked GLSL program: compiles a vertex and a fragment shader and reports
// compile and link errors through the engine log. Uniform locations are read
// once after linking (Location) and kept by the caller, so drawing looks no
// name up. Needs a current GL context.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "backends/gl/gl_api.h"
#include "backends/gl/gl_object.h"

namespace backends::gl {

class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false (with the driver's message logged under `name`)
  // when either stage fails. Sources start after the #version line, which is
  // added here so every shader uses the same one.
  bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
  bool ok() const { return id_ != 0; }
  GLuint id() const { return id_; }

  void Use() const { glUseProgram(id_); }
  // The location of a uniform of the linked program; -1 (logged) when the
  // program has no such active uniform.
  GLint Location(const char* name) const;
  // Set a uniform of the program in use.
  static void Set(GLint location, int v) { glUniform1i(location, v); }
  static void Set(GLint location, float v) { glUniform1f(location, v); }
  static void Set(GLint location, const glm::vec2& v) { glUniform2f(location, v.x, v.y); }
  static void Set(GLint location, const glm::vec3& v) { glUniform3f(location, v.x, v.y, v.z); }
  static void Set(GLint location, const glm::vec4& v) { glUniform4f(location, v.x, v.y, v.z, v.w); }
  static void Set(GLint location, const glm::mat4& m);

 private:
  GlProgramName id_;
  std::string name_;
};

}  // namespace backends::gl
