#include "platform/sdl/gl_shader.hpp"

#include <vector>

namespace cw::sdl {
namespace {

const char* const VERTEX_BODY = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec2 vUv;
out vec3 vNormal;
void main() {
  vUv = aUv;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// brightness() is FaceBrightness of platform/render/lighting.hpp, which explains the terms.
const char* const FRAGMENT_BODY = R"(
in vec2 vUv;
in vec3 vNormal;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec2 uTextureOffset;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform bool uOpaque;
out vec4 fragColor;
float brightness(vec3 normal) {
  float len = length(normal);
  if (len < 1e-4) return 1.0;
  vec3 n = normal / len;
  float lit = uAmbient + (1.0 - uAmbient) * max(dot(n, -uLightDirection), 0.0);
  float facing = n.x * n.x * 0.8 + n.z * n.z * 0.9 + n.y * n.y * (n.y >= 0.0 ? 1.0 : 0.65);
  return lit * facing;
}
void main() {
  vec2 uv = vUv + uTextureOffset;
  // Pictures are uploaded top row first, while v counts from the bottom of the picture.
  vec4 color = texture(uTexture, vec2(uv.x, 1.0 - uv.y)) * uColor;
  fragColor = vec4(color.rgb * uLightColor * brightness(vNormal), uOpaque ? 1.0 : color.a);
}
)";

std::string header(ShaderDialect dialect) {
  return dialect == ShaderDialect::Es300 ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n";
}

// The compiler's or linker's message, read through the shader's or the program's pair of calls.
template <typename GetParameter, typename GetLog>
std::string infoLog(GLuint object, GetParameter getParameter, GetLog getLog) {
  GLint length = 0;
  getParameter(object, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return log.data();
}

GLuint compile(GLenum stage, const std::string& source, std::string& error) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") +
          infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
  glDeleteShader(shader);
  return 0;
}

}  // namespace

std::string VertexShaderSource(ShaderDialect dialect) { return header(dialect) + VERTEX_BODY; }

std::string FragmentShaderSource(ShaderDialect dialect) { return header(dialect) + FRAGMENT_BODY; }

GLuint BuildProgram(const std::string& vertexSource, const std::string& fragmentSource, std::string& error) {
  const GLuint vertex = compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vertex) return 0;
  const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fragment) {
    glDeleteShader(vertex);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  error = "link: " + infoLog(program, glGetProgramiv, glGetProgramInfoLog);
  glDeleteProgram(program);
  return 0;
}

}  // namespace cw::sdl
