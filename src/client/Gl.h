#pragma once
// OpenGL through libepoxy, and small helpers for shaders and buffers.
#include <epoxy/gl.h>

#include <string>

namespace client::gl {

// Compiles and links a program; on failure returns 0 and says why.
GLuint program(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace client::gl
