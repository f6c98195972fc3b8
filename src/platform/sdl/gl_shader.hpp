#pragma once
// The one shader every sub-mesh is drawn with, and the sky's. Their sources keep to what
// GLSL 3.30 and GLSL ES 3.00 share, so the same bodies serve a desktop and a phone context.
#include <string>

#include <epoxy/gl.h>

namespace cw::sdl {

enum class ShaderDialect { Desktop330, Es300 };

std::string VertexShaderSource(ShaderDialect dialect);
// The parts of the scene shader that only some draws need.
struct ShaderFeatures {
  bool pointLights = false;
  bool shadows = false;
};

std::string FragmentShaderSource(ShaderDialect dialect, ShaderFeatures features = {});
std::string SkyVertexShaderSource(ShaderDialect dialect);
std::string SkyFragmentShaderSource(ShaderDialect dialect);

// The linked program, or 0 with the compiler's message in error.
GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error);

}  // namespace cw::sdl
