/*
 * Builds a GL program from a vertex and a fragment source, with one helper compiling each stage; a
 * 0 result at either step ends the work early with the driver's log in the error text.
 */
#include "client/Gl.h"

#include <cstring>
#include <vector>

namespace client::gl {

namespace {
GLuint compile(GLenum type, const char* src, std::string& error) {
  std::string text = src;
#ifdef __EMSCRIPTEN__
  constexpr const char* kDesktopVersion = "#version 330 core\n";
  // The match is at position 0 only, so a source with a blank line or comment before its version
  // line goes to ES unchanged.
  if (text.rfind(kDesktopVersion, 0) == 0)
    text = "#version 300 es\nprecision highp float;\nprecision highp int;\n" + text.substr(std::strlen(kDesktopVersion));
#endif
  const char* source = text.c_str();
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The reported length may be 0 when there is no log; one zeroed char still gives a valid empty
    // string.
    std::vector<char> log(size_t(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log.data();
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GLuint program(const char* vs, const char* fs, std::string& error) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // An attached shader is only marked here and goes when the program does, so the failure path
  // below deletes just the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(size_t(len > 1 ? len : 1));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    error = std::string("link: ") + log.data();
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

void clearDepth(float depth) {
#ifdef __EMSCRIPTEN__
  glClearDepthf(depth);
#else
  glClearDepth(depth);
#endif
}

}  // namespace client::gl
