/*
 * Builds a GL program from two shader sources and gives access to its uniforms. Build sends each
 * source through Compile, links the results, and stores the program only once linking has
 * succeeded. Location and the matrix Set then serve the draw code.
 */
#include "backends/gl/gl_program.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/log/log.h"

namespace backends::gl {
namespace {

// The shaders are written within what both GLSL 3.30 core and GLSL ES 3.00
// accept; only the version line differs between desktop GL and WebGL 2.
#ifdef __EMSCRIPTEN__
constexpr const char* kHeader = "#version 300 es\n";
#else
constexpr const char* kHeader = "#version 330 core\n";
#endif

GlShader Compile(const std::string& name, GLenum stage, const char* source) {
  GlShader shader = GlShader::Make(stage);
  // GLSL wants the version directive ahead of all other code, so the header goes in as the first
  // of two strings. The null length array makes GL read each up to its terminating zero.
  const char* parts[2] = {kHeader, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char message[2048] = {};
    glGetShaderInfoLog(shader, sizeof(message), nullptr, message);
    engine::log::Error("shader {} ({}) does not compile: {}", name,
                       stage == GL_VERTEX_SHADER ? "vertex" : "fragment", message);
    return {};
  }
  return shader;
}

}  // namespace

bool GlProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource) {
  // The shaders go when Build returns; the linked program keeps what it needs.
  const GlShader vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
  const GlShader fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
  // Checked only after both compiles, so one run logs the errors of both stages.
  if (!vs || !fs) return false;
  GlProgramName program = GlProgramName::Make();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char message[2048] = {};
    glGetProgramInfoLog(program, sizeof(message), nullptr, message);
    engine::log::Error("shader {} does not link: {}", name, message);
    return false;
  }
  // Reached only on success: a failed rebuild leaves the earlier program and its name in place.
  id_ = std::move(program);
  name_ = name;
  return true;
}

GLint GlProgram::Location(const char* name) const {
  const GLint location = id_ ? glGetUniformLocation(id_, name) : -1;
  if (location < 0) engine::log::Error("shader {} has no uniform {}", name_, name);
  return location;
}

void GlProgram::Set(GLint location, const glm::mat4& m) {
  // GL_FALSE because glm already stores matrices column by column, as GL expects.
  glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace backends::gl
