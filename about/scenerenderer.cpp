/*
 * Draws the About scene with OpenGL through a small set of GLSL 1.20 programs: a bump-shaded
 * Earth, a glowing ring of air around its outline, an additive lens flare and a pixel-space HUD of
 * bitmap-font texts and the close menu. Initialize must run with a current context before anything
 * is drawn, since Render returns at once until it has set FReady; Release frees every GL object
 * and clears that flag again. Render uploads the textures on its first call, then draws each frame
 * in a fixed order: Earth, atmosphere, flare, HUD. Render also sets FScreen, the pixel-to-clip
 * matrix that the flare and HUD draws read.
 */
#include "about/scenerenderer.h"

#include <QOpenGLContext>
#include <QtMath>
#include <cmath>

#include "core/errors.h"

#ifndef GL_BGRA
// Fallback definitions, compiled only where the GL headers in use lack these names.
#define GL_BGRA 0x80E1
#endif
#ifndef GL_RGBA8
#define GL_RGBA8 0x8058
#endif
#ifndef GL_TEXTURE_MAX_LEVEL
#define GL_TEXTURE_MAX_LEVEL 0x813D
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

namespace {

// ---- Shaders -----------------------------------------------------------------

const char* EarthVertexShader = R"(
#version 120
attribute vec3 aPosition;
attribute vec3 aNormal;
attribute vec3 aTangent;
attribute vec2 aTexCoord;
uniform mat4 uModel;
uniform mat4 uViewProjection;
varying vec3 vPosition;
varying vec3 vNormal;
varying vec3 vTangent;
varying vec2 vTexCoord;
void main() {
  vec4 World = uModel * vec4(aPosition, 1.0);
  vPosition = World.xyz;
  vNormal = mat3(uModel) * aNormal;
  vTangent = mat3(uModel) * aTangent;
  vTexCoord = aTexCoord;
  gl_Position = uViewProjection * World;
}
)";

// Bump mapping in the surface's own frame (east, north, up), lit by the sun
// as a point light: diffuse light on the relief, and on the water (the white
// of the ocean mask) a broad sheen and a tight glint of the sun.
const char* EarthFragmentShader = R"(
#version 120
uniform sampler2D uDiffuse;
uniform sampler2D uNormal;
uniform sampler2D uSpec;
uniform bool uHasDiffuse;
uniform bool uHasNormal;
uniform bool uHasSpec;
uniform vec3 uLight;
uniform vec3 uEye;
uniform float uRelief;
uniform float uGlintExponent;
uniform float uSheenExponent;
uniform float uLightPower;
uniform float uHazeHeight;
varying vec3 vPosition;
varying vec3 vNormal;
varying vec3 vTangent;
varying vec2 vTexCoord;
void main() {
  vec3 N = normalize(vNormal);
  vec3 T = normalize(vTangent - N * dot(N, vTangent));
  vec3 B = cross(N, T);
  vec3 L = normalize(uLight - vPosition);
  vec3 V = normalize(uEye - vPosition);
  vec3 Albedo = vec3(0.75);
  float Water = 0.0;
  vec3 Surface = N;
  if (uHasDiffuse) Albedo = texture2D(uDiffuse, vTexCoord).rgb;
  if (uHasNormal) {
    vec3 Slope = texture2D(uNormal, vTexCoord).rgb * 2.0 - 1.0;
    Surface = normalize(T * (Slope.x * uRelief) + B * (Slope.y * uRelief) + N * Slope.z);
  }
  if (uHasSpec) Water = texture2D(uSpec, vTexCoord).r;
  float Diffuse = uLightPower * max(dot(Surface, L), 0.0);
  // Light reaches the relief only on the day side of the sphere itself.
  Diffuse *= smoothstep(-0.05, 0.1, dot(N, L));
  float Facing = max(dot(Surface, normalize(L + V)), 0.0);
  float Sheen = 0.22 * pow(Facing, uSheenExponent);
  float Glint = 0.8 * pow(Facing, uGlintExponent);
  vec3 Colour = Albedo * (0.03 + 1.08 * Diffuse)
              + Water * uLightPower * (Sheen * vec3(0.45, 0.62, 0.85) + Glint * vec3(1.0, 0.96, 0.88));
  // The sunlit air between the eye and the ground (see the atmosphere).
  float Air = uHazeHeight / max(dot(N, V), 0.08) * smoothstep(-0.25, 0.35, dot(N, L));
  vec3 Haze = 1.0 - exp(-Air * 6.0 * vec3(0.32, 0.58, 1.0));
  gl_FragColor = vec4(Haze + Colour * (1.0 - Haze), 1.0);
}
)";

// The ring is built directly in world coordinates, so no model matrix is applied here.
const char* AtmosphereVertexShader = R"(
#version 120
attribute vec3 aPosition;
uniform mat4 uViewProjection;
varying vec3 vPosition;
void main() {
  vPosition = aPosition;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The light that the air along a ray passing the planet scatters towards the
// eye. Air thins out exponentially above the surface (scale height H), so
// a ray whose lowest point is h above the surface meets, in closed form (the
// Chapman approximation), sqrt(2 pi r H) exp(-h / H) of it; the air glows
// where the sun lights it, judged at that lowest point. The air in front of
// the ground is the Earth shader's haze.
const char* AtmosphereFragmentShader = R"(
#version 120
uniform vec3 uEye;
uniform vec3 uSun;
uniform float uInner;
uniform float uOuter;
uniform float uHazeHeight;
varying vec3 vPosition;
void main() {
  vec3 D = normalize(vPosition - uEye);
  vec3 Lowest = uEye - D * dot(uEye, D);
  // Rays that just meet the ground at the very outline count as grazing it:
  // a pixel there is partly planet, partly sky, and its sky needs the glow.
  float Miss = max(length(Lowest), uInner);
  float H = uHazeHeight;
  float Column = sqrt(6.2832 * Miss * H) * exp(-(Miss - uInner) / H);
  // No air beyond the shell's outer edge.
  Column *= smoothstep(uOuter, uOuter - 0.25 * (uOuter - uInner), Miss);
  float Sunlit = smoothstep(-0.25, 0.35, dot(normalize(Lowest), normalize(uSun - Lowest)));
  vec3 Glow = Column * Sunlit * 6.0 * vec3(0.32, 0.58, 1.0);
  gl_FragColor = vec4(1.0 - exp(-Glow), 1.0);
}
)";

// aCorner spans -1 .. 1; it is scaled by the half size, rotated by uAngle (radians) and moved to
// uCentre in viewer pixels, then uScreen maps those pixels to clip space. vLocal keeps the
// unrotated corner so the fragment shader can shape the element by its distance from the centre.
const char* FlareVertexShader = R"(
#version 120
attribute vec2 aCorner;
uniform mat4 uScreen;
uniform vec2 uCentre;
uniform vec2 uHalfSize;
uniform float uAngle;
varying vec2 vLocal;
void main() {
  vLocal = aCorner;
  vec2 P = aCorner * uHalfSize;
  float C = cos(uAngle), S = sin(uAngle);
  gl_Position = uScreen * vec4(uCentre + vec2(C * P.x - S * P.y, S * P.x + C * P.y), 0.0, 1.0);
}
)";

// Kind 0 is a soft glow, 1 a thin ring at radius 0.85 (at R = 0.9 the term is ((0.9 - 0.85) /
// 0.05)^2 = 1, so A = exp(-1), about 0.37), 2 a streak long in x and thin in y, 3 a disc with a
// brighter rim. The colour is premultiplied by A and alpha; under glBlendFunc(GL_ONE, GL_ONE) each
// element only adds light.
const char* FlareFragmentShader = R"(
#version 120
uniform int uKind;
uniform vec4 uColour;
varying vec2 vLocal;
void main() {
  float R = length(vLocal);
  float A;
  if (uKind == 0) A = exp(-R * R * 5.0) * clamp(1.0 - R, 0.0, 1.0);
  else if (uKind == 1) A = exp(-pow((R - 0.85) / 0.05, 2.0));
  else if (uKind == 2) A = pow(clamp(1.0 - abs(vLocal.x), 0.0, 1.0), 3.0) * exp(-vLocal.y * vLocal.y * 3.0);
  else A = smoothstep(1.0, 0.82, R) * (0.35 + 0.65 * R);
  gl_FragColor = vec4(uColour.rgb * (A * uColour.a), 0.0);
}
)";

// Positions are viewer pixels; the colour arrives per vertex, already premultiplied by AddQuad.
const char* HUDVertexShader = R"(
#version 120
attribute vec2 aPosition;
attribute vec2 aTexCoord;
attribute vec4 aColour;
uniform mat4 uScreen;
varying vec2 vTexCoord;
varying vec4 vColour;
void main() {
  vTexCoord = aTexCoord;
  vColour = aColour;
  gl_Position = uScreen * vec4(aPosition, 0.0, 1.0);
}
)";

// White glyphs (premultiplied) tinted by the text's colour.
const char* HUDFragmentShader = R"(
#version 120
uniform sampler2D uAtlas;
uniform bool uTextured;
varying vec2 vTexCoord;
varying vec4 vColour;
void main() {
  vec4 Texel = uTextured ? texture2D(uAtlas, vTexCoord) : vec4(1.0);
  gl_FragColor = Texel * vColour;
}
)";

// Attribute names are bound to locations 0, 1, 2 ... in list order before linking, because the
// draw code addresses them by those indices: DrawMesh uses 0 to 3 for position, normal, tangent
// and texture coordinates, DrawBatch 0 to 2. Failing to compile or link throws Exception carrying
// the program's log.
std::unique_ptr<QOpenGLShaderProgram> BuildProgram(const char* Vertex, const char* Fragment,
                                                   std::initializer_list<const char*> Attributes) {
  auto Program = std::make_unique<QOpenGLShaderProgram>();
  if (!Program->addShaderFromSourceCode(QOpenGLShader::Vertex, Vertex) ||
      !Program->addShaderFromSourceCode(QOpenGLShader::Fragment, Fragment))
    throw Exception("The About window's shaders do not compile: " + Program->log().toStdString());
  int Location = 0;
  for (const char* Name : Attributes) Program->bindAttributeLocation(Name, Location++);
  if (!Program->link()) throw Exception("The About window's shaders do not link: " + Program->log().toStdString());
  return Program;
}

// Scale height of the air: a quarter of the shell's thickness.
constexpr float HazeHeight = 0.25f * (TAboutScene::AtmosphereRadius - TAboutScene::EarthRadius);

// A small generator of our own, so that the flare looks the same wherever
// it runs: the classic 31-bit multiplicative generator.
class TFlareRandom {
public:
  // The state must be in 1 .. 2147483646: a state of zero would stay zero forever, so a seed that
  // reduces to zero starts at 1 instead.
  explicit TFlareRandom(unsigned Seed) : FState(Seed % 2147483647u ? Seed % 2147483647u : 1) {}
  float Next() {  // 0 .. 1
    // The product is formed in 64 bits because FState times 48271 overflows 32. Example: seed 1465
    // gives 1465 * 48271 = 70717015, below the modulus, so the first Next returns about 0.0329.
    FState = static_cast<uint32_t>((uint64_t(FState) * 48271u) % 2147483647u);
    return float(FState) / 2147483647.0f;
  }
  float Between(float Low, float High) { return Low + (High - Low) * Next(); }

private:
  uint32_t FState;
};

// Shorthand for the flare's colours, components 0 .. 1.
QColor Tint(float R, float G, float B, float A) { return QColor::fromRgbF(R, G, B, A); }

}  // namespace

// A current context is required: its extensions are queried directly. FReady is set last, so if a
// shader throws, Render and Release both do nothing. FQuad holds two fixed triangles covering -1
// .. 1 for every flare element; FRing and FGlyphQuads are refilled each frame, hence DynamicDraw.
void TSceneRenderer::Initialize() {
  initializeOpenGLFunctions();
  FEarthProgram = BuildProgram(EarthVertexShader, EarthFragmentShader, {"aPosition", "aNormal", "aTangent", "aTexCoord"});
  FAtmosphereProgram = BuildProgram(AtmosphereVertexShader, AtmosphereFragmentShader, {"aPosition"});
  FFlareProgram = BuildProgram(FlareVertexShader, FlareFragmentShader, {"aCorner"});
  FHUDProgram = BuildProgram(HUDVertexShader, HUDFragmentShader, {"aPosition", "aTexCoord", "aColour"});
  BuildSphere(FEarth, TAboutScene::EarthRadius, TAboutScene::EarthSlices, TAboutScene::EarthStacks);
  FRing.create();
  FRing.setUsagePattern(QOpenGLBuffer::DynamicDraw);
  const float Corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
  FQuad.create();
  FQuad.bind();
  FQuad.allocate(Corners, sizeof Corners);
  FQuad.release();
  FGlyphQuads.create();
  FGlyphQuads.setUsagePattern(QOpenGLBuffer::DynamicDraw);
  FHaveS3TC = QOpenGLContext::currentContext()->hasExtension("GL_EXT_texture_compression_s3tc");
  FReady = true;
}

// Texture names are zeroed and FTexturesUploaded cleared, so after a new Initialize the next
// Render uploads everything again.
void TSceneRenderer::Release() {
  if (!FReady) return;
  for (GLuint* Texture : {&FDiffuseTexture, &FSpecTexture, &FNormalTexture, &FFont1Texture, &FFont3Texture}) {
    if (*Texture) glDeleteTextures(1, Texture);
    *Texture = 0;
  }
  FEarth.Vertices.destroy();
  FEarth.Indices.destroy();
  FRing.destroy();
  FQuad.destroy();
  FGlyphQuads.destroy();
  FEarthProgram.reset();
  FAtmosphereProgram.reset();
  FFlareProgram.reset();
  FHUDProgram.reset();
  FTexturesUploaded = false;
  FReady = false;
}

// A UV sphere, north pole first. Longitude runs from -180 degrees at u = 0
// eastwards, and east is a positive turn about the vertical axis:
//   position = r (cos(lat) cos(lon), sin(lat), -cos(lat) sin(lon)).
// Each vertex holds position, normal, east tangent and texture coordinates.
void TSceneRenderer::BuildSphere(TMesh& Mesh, float Radius, int Slices, int Stacks) {
  // Eleven floats per vertex: position 3, normal 3, tangent 3, texture coordinates 2. Each row has
  // Slices + 1 vertices because the last column repeats the first position with u = 1, so the
  // texture does not run backwards across the seam.
  std::vector<float> Vertices;
  Vertices.reserve(size_t(Slices + 1) * (Stacks + 1) * 11);
  for (int Stack = 0; Stack <= Stacks; ++Stack) {
    const double V = double(Stack) / Stacks;
    // Stack 0 is latitude +90 with v = 0, matching the image's top row as north.
    const double Lat = M_PI / 2 - M_PI * V;
    for (int Slice = 0; Slice <= Slices; ++Slice) {
      const double U = double(Slice) / Slices;
      const double Lon = -M_PI + 2 * M_PI * U;
      const float NX = float(std::cos(Lat) * std::cos(Lon)), NY = float(std::sin(Lat)),
                  NZ = float(-std::cos(Lat) * std::sin(Lon));
      const float Values[] = {Radius * NX, Radius * NY, Radius * NZ, NX, NY, NZ,
                              float(-std::sin(Lon)), 0.0f, float(-std::cos(Lon)), float(U), float(V)};
      Vertices.insert(Vertices.end(), std::begin(Values), std::end(Values));
    }
  }
  std::vector<GLushort> Indices;
  for (int Stack = 0; Stack < Stacks; ++Stack)
    for (int Slice = 0; Slice < Slices; ++Slice) {
      // Indices are 16-bit, so (Slices + 1) * (Stacks + 1) must stay within 65536; with 32 by 32
      // it is 1089.
      const GLushort A = GLushort(Stack * (Slices + 1) + Slice), B = GLushort(A + Slices + 1);
      // A is a cell's upper-left vertex, B the one below it and A + 1 the next one east. Seen from
      // outside, A, B, A + 1 runs counter-clockwise, which glFrontFace(GL_CCW) in DrawEarth treats
      // as front.
      for (GLushort I : {A, B, GLushort(A + 1), GLushort(A + 1), B, GLushort(B + 1)}) Indices.push_back(I);
    }
  Mesh.Vertices.create();
  Mesh.Vertices.bind();
  Mesh.Vertices.allocate(Vertices.data(), int(Vertices.size() * sizeof(float)));
  Mesh.Vertices.release();
  Mesh.Indices.create();
  Mesh.Indices.bind();
  Mesh.Indices.allocate(Indices.data(), int(Indices.size() * sizeof(GLushort)));
  Mesh.Indices.release();
  // Kept for glDrawElements, since the index data live only in the GL buffer after this.
  Mesh.IndexCount = int(Indices.size());
}

// Each call creates a new texture name that the caller owns and Release deletes. Rows of 32-bit
// pixels are always a multiple of 4 bytes, so alignment 4 fits.
GLuint TSceneRenderer::UploadImage(const QImage& Image, bool Mipmaps) {
  GLuint Texture = 0;
  glGenTextures(1, &Texture);
  glBindTexture(GL_TEXTURE_2D, Texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Format_RGB32 and ARGB32_Premultiplied are B, G, R, A bytes in memory.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, Image.width(), Image.height(), 0, GL_BGRA, GL_UNSIGNED_BYTE,
               Image.constBits());
  // With mipmaps (the Earth maps), S repeats so sampling wraps across the longitude seam; without
  // them (font atlases), both axes clamp so a glyph's edge never picks up texels from the atlas's
  // opposite side.
  if (Mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Mipmaps ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return Texture;
}

// Block-compressed levels go up as they are where the driver takes S3TC
// data; otherwise, and for uncompressed files, each level is decoded first.
GLuint TSceneRenderer::UploadDDS(const TDDSImage& Image) {
  GLuint Texture = 0;
  glGenTextures(1, &Texture);
  glBindTexture(GL_TEXTURE_2D, Texture);
  // Alignment 1 for the whole upload, restored at the end to 4, the value UploadImage also sets.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  for (size_t Level = 0; Level < Image.Levels.size(); ++Level) {
    const TDDSLevel& L = Image.Levels[Level];
    if (Image.Compressed() && FHaveS3TC) {
      // Any compressed format other than DXT1 and DXT3 is sent as DXT5.
      const GLenum Format = Image.Format == TDDSFormat::DXT1   ? GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
                            : Image.Format == TDDSFormat::DXT3 ? GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
                                                               : GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
      glCompressedTexImage2D(GL_TEXTURE_2D, GLint(Level), Format, GLsizei(L.Width), GLsizei(L.Height), 0,
                             GLsizei(L.Data.size()), L.Data.data());
    } else {
      // Without driver support, and for uncompressed files, each level is first turned into the
      // RGBA bytes this call declares.
      const std::vector<uint8_t> Pixels = DecodeDDSLevel(Image, Level);
      glTexImage2D(GL_TEXTURE_2D, GLint(Level), GL_RGBA8, GLsizei(L.Width), GLsizei(L.Height), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, Pixels.data());
    }
  }
  // The top level is set to the last one uploaded, so a file with fewer levels than a full chain
  // still samples with mipmaps rather than as an incomplete texture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(Image.Levels.size()) - 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  Image.Levels.size() > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  return Texture;
}

// Only textures whose files loaded get a name; the others stay 0, and DrawEarth then turns the
// matching shader inputs off. The two font atlases are always uploaded. Render calls this once,
// guarded by FTexturesUploaded.
void TSceneRenderer::UploadTextures(const TEarthMaterial& Material, const TBitmapFont& Font1,
                                    const TBitmapFont& Font3) {
  if (Material.EarthDiffuse) FDiffuseTexture = UploadImage(*Material.EarthDiffuse, true);
  if (Material.EarthSpec) FSpecTexture = UploadDDS(*Material.EarthSpec);
  if (Material.EarthNormal) FNormalTexture = UploadImage(*Material.EarthNormal, true);
  FFont1Texture = UploadImage(Font1.Atlas(), false);
  FFont3Texture = UploadImage(Font3.Atlas(), false);
  FTexturesUploaded = true;
}

// The offsets and sizes follow BuildSphere's 11-float layout, and indices 0 to 3 follow the
// binding order used for the Earth program. The index buffer stays bound while drawing, so the
// null pointer means offset 0 into it. Arrays are disabled afterwards so later draws with fewer
// attributes do not read these.
void TSceneRenderer::DrawMesh(QOpenGLShaderProgram& Program, TMesh& Mesh) {
  Mesh.Vertices.bind();
  Mesh.Indices.bind();
  // Position, normal, east tangent, texture coordinates.
  const int Stride = 11 * sizeof(float);
  const int Offsets[] = {0, 3, 6, 9};
  const int Sizes[] = {3, 3, 3, 2};
  for (int I = 0; I < 4; ++I) {
    Program.enableAttributeArray(I);
    Program.setAttributeBuffer(I, GL_FLOAT, Offsets[I] * int(sizeof(float)), Sizes[I], Stride);
  }
  glDrawElements(GL_TRIANGLES, Mesh.IndexCount, GL_UNSIGNED_SHORT, nullptr);
  for (int I = 0; I < 4; ++I) Program.disableAttributeArray(I);
  Mesh.Indices.release();
  Mesh.Vertices.release();
}

// Without the material, all three textures are 0 and the shader falls back to a flat grey albedo,
// the sphere's own normal and no water. Texture units 0, 1 and 2 match the sampler uniforms, and
// unit 0 is left active for the HUD.
void TSceneRenderer::DrawEarth(const TAboutScene& Scene, const TEarthMaterial& Material,
                               const QMatrix4x4& ViewProjection) {
  // The material's textures, those whose files were read.
  const bool HasMaterial = Scene.EarthHasMaterial;
  const GLuint Diffuse = HasMaterial ? FDiffuseTexture : 0, Normal = HasMaterial ? FNormalTexture : 0,
               Spec = HasMaterial ? FSpecTexture : 0;
  QOpenGLShaderProgram& P = *FEarthProgram;
  P.bind();
  P.setUniformValue("uModel", EarthModelMatrix(Scene));
  P.setUniformValue("uViewProjection", ViewProjection);
  P.setUniformValue("uLight", Scene.LSSun);
  P.setUniformValue("uEye", Scene.GlCamera.Position);
  P.setUniformValue("uHasDiffuse", Diffuse != 0);
  P.setUniformValue("uHasNormal", Normal != 0);
  P.setUniformValue("uHasSpec", Spec != 0);
  const TBumpShaderSettings& S = Material.Shader;
  // The normal map's slopes are gentle (a few per cent on average); the
  // relief is drawn at six times the bump height to show under a sun that
  // stands almost behind the eye.
  P.setUniformValue("uRelief", S.BumpHeight * 6.0f);
  P.setUniformValue("uGlintExponent", S.BumpSmoothness);
  // A broader highlight than the glint: for example a power of 64 with a spread of 4 gives an
  // exponent of 16.
  P.setUniformValue("uSheenExponent", S.SpecularPower / S.SpecularSpread);
  P.setUniformValue("uLightPower", S.LightPower);
  P.setUniformValue("uHazeHeight", HazeHeight);
  P.setUniformValue("uDiffuse", 0);
  P.setUniformValue("uNormal", 1);
  P.setUniformValue("uSpec", 2);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, Diffuse);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, Normal);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, Spec);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  // Back faces are culled; Render turns culling off again before the overlays.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  DrawMesh(P, FEarth);
  P.release();
}

// The air shows only around the planet's outline, so only the ring between
// the outlines of the planet and of the shell is drawn: seen from the eye at
// distance d, a sphere of radius r ends at the circle of radius
// r sqrt(1 - r^2 / d^2) about the point r^2 / d from its centre towards the
// eye. The inner circle lies just inside the outline, so that the pixels on
// the outline get their share of the glow.
void TSceneRenderer::DrawAtmosphere(const TAboutScene& Scene, const QMatrix4x4& ViewProjection) {
  const QVector3D Eye = Scene.GlCamera.Position;
  const float Distance = Eye.length();
  const float Outer = TAboutScene::AtmosphereRadius, Inner = 0.995f * TAboutScene::EarthRadius;
  // At or inside the shell (a distance up to 0.6006), the outer outline circle has no real radius,
  // so no ring is drawn.
  if (Distance <= Outer * 1.001f) return;
  const QVector3D Towards = Eye / Distance;
  // Side and Up_ span the plane facing the eye. The x axis replaces the vertical when the view is
  // nearly vertical, so the cross product cannot shrink towards zero; both inputs are unit and
  // perpendicular, so Up_ is unit too.
  const QVector3D Side = QVector3D::crossProduct(Towards, std::abs(Towards.y()) < 0.9f ? QVector3D(0, 1, 0)
                                                                                          : QVector3D(1, 0, 0))
                             .normalized();
  const QVector3D Up_ = QVector3D::crossProduct(Side, Towards);
  auto Circle = [&](float R, float Angle) {
    // Example: from the starting eye (2, 0.5, 1), the distance is about 2.291; for the outer
    // radius 0.6 the circle's radius is 0.6 * sqrt(1 - 0.36 / 5.25), about 0.579, and its centre
    // lies 0.36 / 2.291, about 0.157, towards the eye.
    const float Radius = R * std::sqrt(1 - R * R / (Distance * Distance));
    return Towards * (R * R / Distance) + (Side * std::cos(Angle) + Up_ * std::sin(Angle)) * Radius;
  };
  constexpr int Segments = 96;
  std::vector<float> Strip;
  Strip.reserve((Segments + 1) * 6);
  // Each step adds an outer and an inner vertex; Segments + 1 pairs (194 vertices) make the last
  // pair repeat the first, closing the strip.
  for (int I = 0; I <= Segments; ++I) {
    const float Angle = float(2 * M_PI * I / Segments);
    for (const QVector3D& P : {Circle(Outer, Angle), Circle(Inner, Angle)})
      Strip.insert(Strip.end(), {P.x(), P.y(), P.z()});
  }
  QOpenGLShaderProgram& P = *FAtmosphereProgram;
  P.bind();
  P.setUniformValue("uViewProjection", ViewProjection);
  P.setUniformValue("uEye", Eye);
  P.setUniformValue("uSun", Scene.LSSun);
  P.setUniformValue("uInner", TAboutScene::EarthRadius);
  P.setUniformValue("uOuter", TAboutScene::AtmosphereRadius);
  P.setUniformValue("uHazeHeight", HazeHeight);
  FRing.bind();
  // The buffer is refilled each frame with that frame's ring.
  FRing.allocate(Strip.data(), int(Strip.size() * sizeof(float)));
  P.enableAttributeArray(0);
  P.setAttributeBuffer(0, GL_FLOAT, 0, 3, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // src + dst * (1 - src) is the same mix as the Earth shader's haze, so glow over the ground and
  // over black space combine alike. Depth testing is off so the planet's depth does not hide the
  // ring, and culling is off so the strip's winding does not matter.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);  // adds its light over what is drawn
  glDrawArrays(GL_TRIANGLE_STRIP, 0, GLsizei(Strip.size() / 3));
  glDisable(GL_BLEND);
  P.disableAttributeArray(0);
  FRing.release();
  P.release();
}

// Visible, Brightness and SunOnScreen are whatever TLensFlare::PreRender last set. The elements
// are cached in FFlare and rebuilt only when the seed changes.
void TSceneRenderer::DrawLensFlare(const TAboutScene& Scene, QSize Size) {
  const TLensFlare& Flare = Scene.GLLensFlare1;
  if (!Flare.Visible || Flare.Brightness <= 0) return;
  if (FFlare.empty() || FFlareSeed != Flare.Seed) {
    // The flare's look, fixed by its seed: a glow, a ring, streaks around
    // the streak angle and ghost discs on the line through the centre.
    FFlareSeed = Flare.Seed;
    FFlare.clear();
    TFlareRandom Random(Flare.Seed);
    FFlare.push_back({0, 0, 130, 130, 0, Tint(1.0f, 0.93f, 0.78f, 0.9f)});
    FFlare.push_back({1, 0, 62, 62, 0, Tint(0.75f, 0.7f, 1.0f, 0.18f)});
    // The random numbers are drawn in a fixed order, so one seed always gives the same flare. With
    // seed 1465 the first draw is about 0.0329, so 8 + int(0.16) = 8 streaks. Since each streak is
    // symmetric about its centre, spreading them over 180 degrees covers all directions.
    const int Streaks = 8 + int(Random.Next() * 5);
    for (int I = 0; I < Streaks; ++I) {
      const float Angle = Flare.StreakAngle + 180.0f * I / Streaks + Random.Between(-6, 6);
      FFlare.push_back({2, 0, Random.Between(90, 210), 1.6f, Angle, Tint(1.0f, 0.9f, 0.75f, 0.45f)});
    }
    const int Ghosts = 5 + int(Random.Next() * 3);
    for (int I = 0; I < Ghosts; ++I) {
      const float Size_ = Random.Between(7, 42);
      FFlare.push_back({3, Random.Between(0.35f, 1.9f), Size_, Size_, 0,
                        Tint(Random.Between(0.4f, 1.0f), Random.Between(0.5f, 1.0f), Random.Between(0.6f, 1.0f),
                             Random.Between(0.08f, 0.2f))});
    }
  }
  QOpenGLShaderProgram& P = *FFlareProgram;
  P.bind();
  P.setUniformValue("uScreen", FScreen);
  FQuad.bind();
  P.enableAttributeArray(0);
  P.setAttributeBuffer(0, GL_FLOAT, 0, 2, 0);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // Pure addition; the shader's zero alpha leaves the destination alpha unchanged.
  glBlendFunc(GL_ONE, GL_ONE);
  const QPointF Sun = Flare.SunOnScreen;
  const QPointF Centre(Size.width() / 2.0, Size.height() / 2.0);
  for (const TFlareElement& E : FFlare) {
    // Along places an element on the line from the sun (0) through the screen centre (1) to the
    // sun's mirror point (2). Example: in an 800 by 600 viewer with the sun at (100, 100), Along
    // 1.5 gives (550, 400).
    const QPointF At = Sun + (Centre - Sun) * E.Along;
    P.setUniformValue("uKind", E.Kind);
    P.setUniformValue("uCentre", QVector2D(At));
    P.setUniformValue("uHalfSize", QVector2D(E.Width, E.Height));
    P.setUniformValue("uAngle", float(qDegreesToRadians(E.Angle)));
    P.setUniformValue("uColour", QVector4D(E.Colour.redF(), E.Colour.greenF(), E.Colour.blueF(),
                                           E.Colour.alphaF() * Flare.Brightness));
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  glDisable(GL_BLEND);
  P.disableAttributeArray(0);
  FQuad.release();
  P.release();
}

// Six vertices of eight floats each: position, texture coordinates and colour premultiplied by its
// alpha, as the HUD blend expects. Example: (0.16, 0.3, 0.55, 0.55) becomes (0.088, 0.165, 0.3025,
// 0.55). An empty Texels rectangle gives all-zero coordinates, used only by untextured quads.
void TSceneRenderer::AddQuad(TBatch& Batch, const QRectF& Screen, const QRectF& Texels, const QColor& Colour) {
  const float X0 = float(Screen.left()), Y0 = float(Screen.top()), X1 = float(Screen.right()),
              Y1 = float(Screen.bottom());
  const float U0 = float(Texels.left()), V0 = float(Texels.top()), U1 = float(Texels.right()),
              V1 = float(Texels.bottom());
  const float A = float(Colour.alphaF());
  const float R = float(Colour.redF()) * A, G = float(Colour.greenF()) * A, B = float(Colour.blueF()) * A;
  const float Corners[6][4] = {{X0, Y0, U0, V0}, {X1, Y0, U1, V0}, {X1, Y1, U1, V1},
                               {X0, Y0, U0, V0}, {X1, Y1, U1, V1}, {X0, Y1, U0, V1}};
  for (const auto& C : Corners) Batch.insert(Batch.end(), {C[0], C[1], C[2], C[3], R, G, B, A});
}

void TSceneRenderer::AddText(TBatch& Batch, const TBitmapFont& Font, const QString& Text, QPointF Origin,
                             float ScaleX, float ScaleY, const QColor& Colour) {
  const double AW = Font.Atlas().width(), AH = Font.Atlas().height();
  for (const TBitmapFont::TQuad& Q : Font.Layout(Text, Origin, ScaleX, ScaleY)) {
    // Atlas pixels become 0 .. 1 coordinates: a 16 by 16 glyph at (32, 0) in a 256 by 128 atlas
    // maps to (0.125, 0, 0.0625, 0.125).
    const QRectF Texels(Q.Source.left() / AW, Q.Source.top() / AH, Q.Source.width() / AW, Q.Source.height() / AH);
    AddQuad(Batch, Q.Screen, Texels, Colour);
  }
}

// The HUD program must already be bound, as DrawHUD does. Texture 0 makes the shader use white
// texels, so plain quads show their vertex colour. The vertex count is the float count divided by
// eight.
void TSceneRenderer::DrawBatch(const TBatch& Batch, GLuint Texture) {
  if (Batch.empty()) return;
  QOpenGLShaderProgram& P = *FHUDProgram;
  P.setUniformValue("uTextured", Texture != 0);
  glBindTexture(GL_TEXTURE_2D, Texture);
  FGlyphQuads.bind();
  FGlyphQuads.allocate(Batch.data(), int(Batch.size() * sizeof(float)));
  const int Stride = 8 * sizeof(float);
  for (int I = 0; I < 3; ++I) P.enableAttributeArray(I);
  P.setAttributeBuffer(0, GL_FLOAT, 0, 2, Stride);
  P.setAttributeBuffer(1, GL_FLOAT, 2 * sizeof(float), 2, Stride);
  P.setAttributeBuffer(2, GL_FLOAT, 4 * sizeof(float), 4, Stride);
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(Batch.size() / 8));
  for (int I = 0; I < 3; ++I) P.disableAttributeArray(I);
  FGlyphQuads.release();
}

void TSceneRenderer::DrawHUD(const TAboutScene& Scene, const TBitmapFont& Font1, const TBitmapFont& Font3,
                             QSize Size) {
  // Texts and menu items are gathered into one batch per texture, so the whole HUD takes at most
  // three draw calls.
  TBatch Plain, Glyphs1, Glyphs3;
  for (const THUDText* Text : Scene.HUDTexts()) {
    if (Text->Text.isEmpty()) continue;
    const bool First = Text->Font == THUDFont::Font1;
    const TBitmapFont& Font = First ? Font1 : Font3;
    // The box is placed from the font's unscaled text size; the scale is applied again when the
    // glyphs are laid out from its top-left corner.
    const QRectF Box = HUDTextRect(*Text, Font.TextSize(Text->Text), Size);
    AddText(First ? Glyphs1 : Glyphs3, Font, Text->Text, Box.topLeft(), Text->ScaleX, Text->ScaleY, Text->Colour);
  }
  // The close menu: its title bar, then its items; the selected one lit.
  const TGameMenu& Menu = Scene.GLGameMenu1;
  if (Menu.Created) {
    const float Line = Font1.LineHeight();
    const QRectF Title = Menu.TitleRect(Line);
    // A translucent title bar, then a brighter 2-pixel line along its bottom edge.
    AddQuad(Plain, Title, QRectF(), QColor::fromRgbF(0.16f, 0.3f, 0.55f, 0.55f));
    AddQuad(Plain, QRectF(Title.left(), Title.bottom() - 2, Title.width(), 2), QRectF(),
            QColor::fromRgbF(0.5f, 0.75f, 1.0f, 0.8f));
    for (int I = 0; I < Menu.Items.size(); ++I) {
      const QString& Item = Menu.Items.at(I);
      // Each item's box is sized by its own text width in Font1, and the title by Font1's line
      // height.
      const QRectF Box = Menu.ItemRect(I, Line, float(Font1.TextSize(Item).width()));
      const QColor Colour = I == Menu.Selected ? QColor(Qt::white) : QColor::fromRgbF(0.62f, 0.66f, 0.72f);
      AddText(Glyphs1, Font1, Item, Box.topLeft(), 1, 1, Colour);
    }
  }
  QOpenGLShaderProgram& P = *FHUDProgram;
  P.bind();
  P.setUniformValue("uScreen", FScreen);
  P.setUniformValue("uAtlas", 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Plain quads first, so the texts are drawn over the title bar.
  DrawBatch(Plain, 0);
  DrawBatch(Glyphs1, FFont1Texture);
  DrawBatch(Glyphs3, FFont3Texture);
  glDisable(GL_BLEND);
  P.release();
}

// PixelRatio scales only the viewport: the projection and FScreen stay in logical pixels, the
// units of THUDText, TGameMenu and SunOnScreen. The textures are uploaded from the material and
// fonts passed to the first Render after Initialize.
void TSceneRenderer::Render(const TAboutScene& Scene, const TEarthMaterial& Material, const TBitmapFont& Font1,
                            const TBitmapFont& Font3, QSize Size, qreal PixelRatio) {
  if (!FReady) return;
  if (!FTexturesUploaded) UploadTextures(Material, Font1, Font3);
  glViewport(0, 0, int(Size.width() * PixelRatio), int(Size.height() * PixelRatio));
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The same matrices that TLensFlare::PreRender uses, so the flare lands where the sun is drawn.
  const QMatrix4x4 ViewProjection = ProjectionMatrix(Scene.GlCamera, Size) * ViewMatrix(Scene.GlCamera);
  FScreen.setToIdentity();
  // Top-left origin with y downwards, so overlays are placed directly in viewer pixels.
  FScreen.ortho(0, float(Size.width()), float(Size.height()), 0, -1, 1);
  DrawEarth(Scene, Material, ViewProjection);
  DrawAtmosphere(Scene, ViewProjection);
  // The overlays are drawn with y downwards, which turns their winding.
  glDisable(GL_CULL_FACE);
  DrawLensFlare(Scene, Size);
  DrawHUD(Scene, Font1, Font3, Size);
}
