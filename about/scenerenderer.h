#pragma once
// Draws the About window's scene with OpenGL: the Earth sphere with its
// bump-mapping shader, the atmosphere shell, the sun's lens flare, the HUD
// texts and the close menu. It reads the scene (about/scene.h) and never
// changes it. Every call needs the viewer's GL context current.
#include <QImage>
#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QSize>
#include <memory>
#include <optional>
#include <vector>

#include "about/bitmapfont.h"
#include "about/dds.h"
#include "about/scene.h"

// The shader settings of the Earth's material.
struct TBumpShaderSettings {
  float BumpHeight = 0.5f;        // relief: scales the normal map's slopes
  float BumpSmoothness = 300;     // smoothness of the water: exponent of the sun's glint
  float SpecularPower = 6;        // exponent of the broad sheen on the water
  float SpecularSpread = 1.5f;    // widens the sheen: its exponent is power / spread
  float LightPower = 1;           // the sun's strength
};

// The textures of the material library; each is optional: a texture whose
// file could not be read is left out, and the Earth is drawn without it (a
// plain grey ground, a smooth surface or no sheen on the water).
struct TEarthMaterial {
  std::optional<QImage> EarthDiffuse;
  std::optional<TDDSImage> EarthSpec;
  std::optional<QImage> EarthNormal;
  TBumpShaderSettings Shader;
};

class TSceneRenderer : protected QOpenGLFunctions {
public:
  TSceneRenderer() = default;
  TSceneRenderer(const TSceneRenderer&) = delete;
  TSceneRenderer& operator=(const TSceneRenderer&) = delete;

  // Creates the shaders and meshes in the current context.
  void Initialize();
  // Frees every GL object; the context must still be current.
  void Release();

  // Draws Scene into the current framebuffer of the viewer, Size pixels
  // large (PixelRatio device pixels each). The textures of Material and the
  // fonts' atlases are uploaded on first use.
  void Render(const TAboutScene& Scene, const TEarthMaterial& Material, const TBitmapFont& Font1,
              const TBitmapFont& Font3, QSize Size, qreal PixelRatio);

private:
  struct TMesh {
    QOpenGLBuffer Vertices{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer Indices{QOpenGLBuffer::IndexBuffer};
    int IndexCount = 0;
  };
  void BuildSphere(TMesh& Mesh, float Radius, int Slices, int Stacks);
  void UploadTextures(const TEarthMaterial& Material, const TBitmapFont& Font1, const TBitmapFont& Font3);
  GLuint UploadImage(const QImage& Image, bool Mipmaps);
  GLuint UploadDDS(const TDDSImage& Image);
  void DrawMesh(QOpenGLShaderProgram& Program, TMesh& Mesh);
  void DrawEarth(const TAboutScene& Scene, const TEarthMaterial& Material, const QMatrix4x4& ViewProjection);
  void DrawAtmosphere(const TAboutScene& Scene, const QMatrix4x4& ViewProjection);
  void DrawLensFlare(const TAboutScene& Scene, QSize Size);
  void DrawHUD(const TAboutScene& Scene, const TBitmapFont& Font1, const TBitmapFont& Font3, QSize Size);
  // The overlays go in batches: quads of 6 vertices of x, y, u, v and a
  // premultiplied colour, drawn with one call per texture.
  using TBatch = std::vector<float>;
  static void AddQuad(TBatch& Batch, const QRectF& Screen, const QRectF& Texels, const QColor& Colour);
  static void AddText(TBatch& Batch, const TBitmapFont& Font, const QString& Text, QPointF Origin, float ScaleX,
                      float ScaleY, const QColor& Colour);
  void DrawBatch(const TBatch& Batch, GLuint Texture);

  bool FReady = false;
  std::unique_ptr<QOpenGLShaderProgram> FEarthProgram, FAtmosphereProgram, FFlareProgram, FHUDProgram;
  TMesh FEarth;
  QOpenGLBuffer FRing{QOpenGLBuffer::VertexBuffer};  // the atmosphere around the planet's outline
  QOpenGLBuffer FQuad{QOpenGLBuffer::VertexBuffer};
  QOpenGLBuffer FGlyphQuads{QOpenGLBuffer::VertexBuffer};
  GLuint FDiffuseTexture = 0, FSpecTexture = 0, FNormalTexture = 0;
  GLuint FFont1Texture = 0, FFont3Texture = 0;
  bool FTexturesUploaded = false;
  bool FHaveS3TC = false;
  QMatrix4x4 FScreen;  // viewer pixels to clip space for the 2D overlays
  // The flare's streaks and ghosts, fixed by the flare's seed.
  struct TFlareElement {
    int Kind;         // 0 glow, 1 ring, 2 streak, 3 ghost disc
    float Along;      // place on the line from the sun through the centre (0 = sun)
    float Width, Height;  // half sizes in pixels
    float Angle;      // degrees
    QColor Colour;
  };
  std::vector<TFlareElement> FFlare;
  unsigned FFlareSeed = 0;
};
