#pragma once
// The About window's scene as plain data: the Earth's turn, the two cameras,
// the sun, the HUD texts and the close menu, and the arithmetic that moves
// them. Nothing here touches OpenGL, so the window's handlers and their tests
// work on it directly; the renderer (about/scenerenderer.h) only reads it.
//
// Units: positions in scene units (the Earth's radius is 0.5), angles in
// degrees, screen positions in the viewer's pixels from its top-left corner.
// Positions and angles are held as 32-bit floats.
#include <QColor>
#include <QMatrix4x4>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector3D>
#include <vector>

// A camera aimed at the scene's centre (the origin, where WorldCube sits).
// The projection is a perspective one whose image plane is FilmHeight scene
// units high at FocalLength from the eye, so a longer focal length narrows
// the view; DepthOfView is the far limit (ignored by an infinite projection).
struct TGLCamera {
  QVector3D Position;
  float FocalLength = 50;
  float DepthOfView = 100;
  bool InfinitePerspective = false;
};

// Height of the image plane behind the lens, in the focal length's units:
// with focal length 80 the Earth fills a little over half the window's height
// from the starting distance.
constexpr float FilmHeight = 64.0f;
// Nearest visible distance from the eye.
constexpr float NearPlane = 0.05f;

// Moves Camera around Target on a sphere: a turn of Turn degrees about the
// vertical axis (positive moves the camera to its right, so the globe seems
// dragged to the left) and a pitch of Pitch degrees over the top (positive
// lowers the camera). The elevation stays within MaxElevation of the poles,
// where the vertical axis would no longer tell the view's up.
void MoveAroundTarget(TGLCamera& Camera, const QVector3D& Target, float Pitch, float Turn);
constexpr float MaxElevation = 89.0f;

// Scales the camera's distance to Target by Factor.
void AdjustDistanceToTarget(TGLCamera& Camera, const QVector3D& Target, float Factor);

// View and projection matrices of Camera for a viewport of Size pixels.
QMatrix4x4 ViewMatrix(const TGLCamera& Camera);
QMatrix4x4 ProjectionMatrix(const TGLCamera& Camera, QSize Size);

// A text laid over the scene. X and Y are fractions of the viewer's width and
// height; the alignment places the text's left edge, centre or right edge at
// X, the layout its top, centre or bottom at Y. Glyphs are white in their
// font and tinted by Colour; ScaleX and ScaleY stretch the text about (X, Y).
enum class THUDFont { Font1, Font3 };
struct THUDText {
  QString Text;
  float X = 0;
  float Y = 0;
  THUDFont Font = THUDFont::Font1;
  Qt::Alignment Alignment = Qt::AlignLeft;  // horizontal
  Qt::Alignment Layout = Qt::AlignTop;      // vertical
  float ScaleX = 1;
  float ScaleY = 1;
  QColor Colour = Qt::white;
};

// The rectangle, in viewer pixels, of a text TextSize pixels large (at
// scale 1) drawn as Text says in a viewer of ViewerSize.
QRectF HUDTextRect(const THUDText& Text, QSizeF TextSize, QSize ViewerSize);

// The in-scene menu: a title bar above its items, the first item centred on
// (X, Y) in viewer pixels. The item under the mouse is the selected one.
struct TGameMenu {
  QStringList Items;
  int Selected = -1;
  float X = 0;
  float Y = 0;
  float TitleWidth = 0;
  float TitleHeight = 0;
  float Spacing = 0;
  bool Created = false;

  // The title bar and item Index, given the height of a line of the menu's
  // font and the width of each item's text.
  QRectF TitleRect(float LineHeight) const;
  QRectF ItemRect(int Index, float LineHeight, float TextWidth) const;
  // Selects the item under Point, or none (-1); returns the selection.
  int MouseMenu(QPointF Point, float LineHeight, const std::vector<float>& TextWidths);
};

// The lens flare of the sun: its fixed look (from its seed) and, after each
// pre-render step, where the sun is on the screen and how much of it shows.
struct TLensFlare {
  unsigned Seed = 0;
  float StreakAngle = 0;  // degrees
  // Set by PreRender.
  bool Visible = false;
  QPointF SunOnScreen;  // viewer pixels
  float Brightness = 0;  // 0 hidden .. 1 in full view

  // Projects Sun through the camera into a viewer of Size pixels and tests
  // whether a sphere of EarthRadius at the origin hides it.
  void PreRender(const QVector3D& Sun, const TGLCamera& Camera, QSize Size, float EarthRadius);
};

// The whole scene with the settings it starts with.
struct TAboutScene {
  static constexpr float EarthRadius = 0.5f;
  static constexpr int EarthSlices = 32;
  static constexpr int EarthStacks = 32;
  static constexpr float AtmosphereRadius = 0.6f;
  static constexpr double FollowStep = 0.005;  // seconds of animation time per follow step
  static constexpr float FollowFactor = 0.05f;

  float EarthTurnAngle = -150.0f;  // about the vertical axis, degrees
  bool EarthHasMaterial = false;   // the textured, bump-shaded material is assigned
  TGLCamera GlCamera{{2.0f, 0.5f, 1.0f}, 80.0f, 16000.0f, true};
  TGLCamera GLCameraControler{{2.0f, 0.5f, 1.0f}, 50.0f, 100.0f, false};
  QVector3D LSSun{0, 0, 0};
  TLensFlare GLLensFlare1{1465, 0.0f, false, {}, 0.0f};
  THUDText HUDText1, HUDText2, HUDText3, HudText4, HUDText5, HUDText6;
  TGameMenu GLGameMenu1;

  // The six texts in drawing order.
  std::vector<const THUDText*> HUDTexts() const {
    return {&HUDText1, &HUDText2, &HUDText3, &HudText4, &HUDText5, &HUDText6};
  }

  // The Earth turned by Degrees, kept within -180 .. 180 so that hours of
  // turning do not wear away the float's precision.
  void TurnEarth(double Degrees);
  // The viewing camera's follow of the controlling camera: one step moves it
  // FollowFactor of the way.
  void FollowStepOnce();
};

// The Earth's model matrix: its turn about the vertical axis.
QMatrix4x4 EarthModelMatrix(const TAboutScene& Scene);
