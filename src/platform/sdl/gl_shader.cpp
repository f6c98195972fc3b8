#include "platform/sdl/gl_shader.hpp"

#include <vector>

namespace cw::sdl {
namespace {

// skyColor() is SkyColor of platform/render/atmosphere.hpp, which explains the terms; the sky
// pass and the fog of the scene shader share it, so fogged ground meets the sky seamlessly.
const char* const SKY_FUNCTION = R"(
uniform vec3 uSkyZenith;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunColor;
uniform vec3 uSunDirection;
uniform vec4 uSkyShape;  // gradient power, ground blend, glow, glow power
uniform vec2 uSunDisc;   // cosines of the disc's outer and inner radius
vec3 skyColor(vec3 d, bool withSunDisc) {
  vec3 colour = d.y >= 0.0 ? mix(uSkyHorizon, uSkyZenith, pow(d.y, uSkyShape.x))
                           : mix(uSkyHorizon, uSkyGround, min(-d.y * uSkyShape.y, 1.0));
  float toSun = max(dot(d, uSunDirection), 0.0);
  colour += uSunColor * (uSkyShape.z * pow(toSun, uSkyShape.w));
  colour = min(colour, vec3(1.0));
  if (withSunDisc) colour = mix(colour, uSunColor, smoothstep(uSunDisc.x, uSunDisc.y, toSun));
  return colour;
}
)";

// Fog is worked out per vertex: block faces are small, so it interpolates smoothly.
const char* const VERTEX_BODY = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec3 aNormal;
layout(location = 3) in vec2 aTileUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uEye;
uniform vec3 uFog;  // start, end, on (1) or off (0)
out vec2 vUv;
flat out vec2 vTileUv;
out vec3 vNormal;
out vec3 vWorld;
out vec4 vFog;  // sky colour behind the vertex, and how much of it covers the vertex
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vUv = aUv;
  vTileUv = aTileUv;
  vNormal = uNormalMatrix * aNormal;
  vWorld = world.xyz;
  vFog = vec4(0.0);
  vec3 toVertex = world.xyz - uEye;
  float t = clamp((length(toVertex.xz) - uFog.x) / (uFog.y - uFog.x), 0.0, 1.0);
  // The sky's colour costs a software renderer dearly per vertex: only the fogged ones pay it.
  if (uFog.z > 0.5 && t > 0.0) vFog = vec4(skyColor(normalize(toVertex), false), t * t * (3.0 - 2.0 * t));
  gl_Position = uViewProjection * world;
}
)";

// sceneLight() is FaceBrightness of platform/render/lighting.hpp; the point lights and shadows
// follow point_light.hpp and blob_shadow.hpp, each compiled in only for the variants that draw
// them: a software rasteriser pays for their loops on every pixel, even with nothing to add. An atlas (uTileGrid > 0) is read from its tile
// array: the tile comes from vTileUv, which never lies on a tile border and is flat, so it holds
// even where multisampling shades a pixel centre outside the triangle; the layer's own clamped
// edges and mipmaps keep every other tile out.
const char* const FRAGMENT_BODY = R"(
in vec2 vUv;
flat in vec2 vTileUv;
in vec3 vNormal;
in vec3 vWorld;
in vec4 vFog;
uniform sampler2D uTexture;
uniform mediump sampler2DArray uTiles;
uniform int uTileGrid;
uniform vec4 uColor;
uniform vec2 uTextureOffset;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbientColor;
uniform vec3 uAmbientPositive;  // faceAmbient of the right, top and front faces
uniform vec3 uAmbientNegative;  // of the left, bottom and back faces
uniform float uDiffuse;
uniform bool uOpaque;
uniform int uPointLightCount;
uniform vec4 uPointLights[8];  // position, range
uniform vec3 uPointLightColors[8];
uniform int uShadowCount;
uniform vec4 uShadows[4];       // foot, radius
uniform vec3 uShadowShapes[4];  // opacity, fade height, spread
out vec4 fragColor;
vec3 sceneLight(vec3 n) {
  // Per axis, the ambient share of the face direction n leans to, weighted by n's square.
  float ambient = dot(n * n, mix(uAmbientNegative, uAmbientPositive, step(0.0, n)));
  vec3 light = uAmbientColor * ambient + uLightColor * (uDiffuse * max(dot(n, -uLightDirection), 0.0));
#if POINT_LIGHTS
  for (int i = 0; i < uPointLightCount; ++i) {
    vec3 toLight = uPointLights[i].xyz - vWorld;
    float d = length(toLight);
    float near = max(1.0 - (d * d) / (uPointLights[i].w * uPointLights[i].w), 0.0);
    float facing = 0.35 + 0.65 * max(dot(n, toLight / max(d, 1e-4)), 0.0);
    light += uPointLightColors[i] * (near * near * facing);
  }
#endif
  return light;
}
#if SHADOWS
float shadowCover(vec3 n) {
  float cover = 0.0;
  for (int i = 0; i < uShadowCount; ++i) {
    vec3 d = vWorld - uShadows[i].xyz;
    float height = -d.y;
    if (height < -0.05) continue;
    height = max(height, 0.0);
    float across = length(d.xz) / (uShadows[i].w * (1.0 + uShadowShapes[i].z * height));
    float blob = 1.0 - smoothstep(0.3, 1.0, across);
    float fade = 1.0 - min(height / uShadowShapes[i].y, 1.0);
    cover = max(cover, uShadowShapes[i].x * blob * fade);
  }
  return cover * max(n.y, 0.0);
}
#endif
void main() {
  vec2 uv = vUv + uTextureOffset;
  vec4 texel;
  if (uTileGrid > 0) {
    float grid = float(uTileGrid);
    vec2 tile = floor((vTileUv + uTextureOffset) * grid);
    vec2 local = clamp(uv * grid - tile, 0.0, 1.0);
    // Tile rows count from the picture's top, while v counts from its bottom.
    float layer = (grid - 1.0 - tile.y) * grid + tile.x;
    texel = texture(uTiles, vec3(local.x, 1.0 - local.y, layer));
  } else {
    // Pictures are uploaded top row first, while v counts from the bottom of the picture.
    texel = texture(uTexture, vec2(uv.x, 1.0 - uv.y));
  }
  vec4 color = texel * uColor;
  vec3 light = vec3(1.0);
  float len = length(vNormal);
  if (len >= 1e-4) {
    vec3 n = vNormal / len;
    light = sceneLight(n);
#if SHADOWS
    light *= 1.0 - shadowCover(n);
#endif
  }
  fragColor = vec4(mix(color.rgb * light, vFog.rgb, vFog.a), uOpaque ? 1.0 : color.a);
}
)";

// The sky is a grid over the screen whose corners carry the sky's colour; only the sun's disc is
// worked out per pixel. The gradient is smooth enough that the grid does not show.
const char* const SKY_VERTEX_BODY = R"(
const int COLUMNS = 32;
const int ROWS = 24;
uniform mat4 uScreenToDirection;
out vec3 vColour;
out vec3 vDirection;
void main() {
  // Six corners per cell, both triangles wound clockwise like every front face of the scene.
  int cell = gl_VertexID / 6;
  int corner = gl_VertexID - cell * 6;
  int column = cell - (cell / COLUMNS) * COLUMNS + ((corner == 2 || corner == 3 || corner == 5) ? 1 : 0);
  int row = cell / COLUMNS + ((corner == 1 || corner == 4 || corner == 5) ? 1 : 0);
  vec2 screen = vec2(float(column) / float(COLUMNS), float(row) / float(ROWS)) * 2.0 - 1.0;
  vec4 far = uScreenToDirection * vec4(screen, 1.0, 1.0);
  vDirection = normalize(far.xyz / far.w);
  vColour = skyColor(vDirection, false);
  // On the far plane, behind everything drawn.
  gl_Position = vec4(screen, 1.0, 1.0);
}
)";

const char* const SKY_FRAGMENT_BODY = R"(
in vec3 vColour;
in vec3 vDirection;
uniform vec3 uSunColor;
uniform vec3 uSunDirection;
uniform vec2 uSunDisc;
out vec4 fragColor;
void main() {
  vec3 colour = vColour;
  float toSun = dot(normalize(vDirection), uSunDirection);
  if (toSun > uSunDisc.x) colour = mix(colour, uSunColor, smoothstep(uSunDisc.x, uSunDisc.y, toSun));
  fragColor = vec4(colour, 1.0);
}
)";

std::string header(ShaderDialect dialect) {
  return dialect == ShaderDialect::Es300 ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                         : "#version 330 core\n";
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

std::string VertexShaderSource(ShaderDialect dialect) { return header(dialect) + SKY_FUNCTION + VERTEX_BODY; }

std::string FragmentShaderSource(ShaderDialect dialect, ShaderFeatures features) {
  return header(dialect) + "#define POINT_LIGHTS " + (features.pointLights ? "1" : "0") + "\n#define SHADOWS " +
         (features.shadows ? "1" : "0") + "\n" + FRAGMENT_BODY;
}

std::string SkyVertexShaderSource(ShaderDialect dialect) { return header(dialect) + SKY_FUNCTION + SKY_VERTEX_BODY; }

std::string SkyFragmentShaderSource(ShaderDialect dialect) { return header(dialect) + SKY_FRAGMENT_BODY; }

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
