// A linked GLSL program: compiles a vertex and a fragment shader, reports
// compile and link errors through the engine log, and caches uniform
// locations by name. Needs a current GL context.
#pragma once

#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "backends/gl/gl_api.h"

namespace backends::gl {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false (with the driver's message logged under `name`)
  // when either stage fails. Sources start after the #version line, which is
  // added here so every shader uses the same one.
  bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource);
  bool ok() const { return id_ != 0; }
  GLuint id() const { return id_; }

  void Use() const { glUseProgram(id_); }
  GLint Uniform(const char* name);
  void Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
  void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
  void Set(const char* name, const glm::vec2& v) { glUniform2f(Uniform(name), v.x, v.y); }
  void Set(const char* name, const glm::vec3& v) { glUniform3f(Uniform(name), v.x, v.y, v.z); }
  void Set(const char* name, const glm::vec4& v) { glUniform4f(Uniform(name), v.x, v.y, v.z, v.w); }
  void Set(const char* name, const glm::mat4& m);

 private:
  GLuint id_ = 0;
  std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace backends::gl
