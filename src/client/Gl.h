#pragma once
// OpenGL 3.3 through libepoxy in the window, OpenGL ES 3.0 (WebGL2) on the
// phone page, and small helpers for shaders and buffers.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace client::gl {

// Compiles and links a program; on failure returns 0 and says why. Sources
// are written for "#version 330 core"; on OpenGL ES that line becomes the
// ES version and default precisions.
GLuint program(const char* vertexSource, const char* fragmentSource, std::string& error);

// The depth buffer's clear value (ES has only the float form).
void clearDepth(float depth);

}  // namespace client::gl
