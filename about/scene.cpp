#include "about/scene.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace {

const QVector3D Up(0, 1, 0);

}  // namespace

// The camera's place as distance, azimuth and elevation about Target:
//   offset = distance * (cos(el) cos(az), sin(el), -cos(el) sin(az)).
// A turn adds to the azimuth, a pitch subtracts from the elevation.
void MoveAroundTarget(TGLCamera& Camera, const QVector3D& Target, float Pitch, float Turn) {
  const QVector3D Offset = Camera.Position - Target;
  const double Distance = Offset.length();
  if (Distance == 0) return;
  const double Elevation = std::asin(std::clamp(double(Offset.y()) / Distance, -1.0, 1.0));
  const double Azimuth = std::atan2(-double(Offset.z()), double(Offset.x()));
  const double Limit = qDegreesToRadians(double(MaxElevation));
  const double NewElevation = std::clamp(Elevation - qDegreesToRadians(double(Pitch)), -Limit, Limit);
  const double NewAzimuth = Azimuth + qDegreesToRadians(double(Turn));
  const QVector3D NewOffset(float(Distance * std::cos(NewElevation) * std::cos(NewAzimuth)),
                            float(Distance * std::sin(NewElevation)),
                            float(-Distance * std::cos(NewElevation) * std::sin(NewAzimuth)));
  Camera.Position = Target + NewOffset;
}

void AdjustDistanceToTarget(TGLCamera& Camera, const QVector3D& Target, float Factor) {
  Camera.Position = Target + (Camera.Position - Target) * Factor;
}

QMatrix4x4 ViewMatrix(const TGLCamera& Camera) {
  QMatrix4x4 View;
  View.lookAt(Camera.Position, QVector3D(0, 0, 0), Up);
  return View;
}

// An infinite projection puts the far plane at infinity: the last row of the
// usual frustum matrix with far -> infinity.
QMatrix4x4 ProjectionMatrix(const TGLCamera& Camera, QSize Size) {
  const float Aspect = Size.height() > 0 ? float(Size.width()) / float(Size.height()) : 1.0f;
  const float Top = NearPlane * (FilmHeight / 2) / std::max(Camera.FocalLength, 1e-3f);
  const float Right = Top * Aspect;
  QMatrix4x4 Projection;
  if (!Camera.InfinitePerspective) {
    Projection.frustum(-Right, Right, -Top, Top, NearPlane, std::max(Camera.DepthOfView, NearPlane * 2));
    return Projection;
  }
  Projection = QMatrix4x4(NearPlane / Right, 0, 0, 0,
                          0, NearPlane / Top, 0, 0,
                          0, 0, -1, -2 * NearPlane,
                          0, 0, -1, 0);
  return Projection;
}

QRectF HUDTextRect(const THUDText& Text, QSizeF TextSize, QSize ViewerSize) {
  const QSizeF Scaled(TextSize.width() * Text.ScaleX, TextSize.height() * Text.ScaleY);
  const QPointF Anchor(Text.X * ViewerSize.width(), Text.Y * ViewerSize.height());
  double Left = Anchor.x(), Top = Anchor.y();
  if (Text.Alignment & Qt::AlignHCenter) Left -= Scaled.width() / 2;
  if (Text.Alignment & Qt::AlignRight) Left -= Scaled.width();
  if (Text.Layout & Qt::AlignVCenter) Top -= Scaled.height() / 2;
  if (Text.Layout & Qt::AlignBottom) Top -= Scaled.height();
  return QRectF(QPointF(Left, Top), Scaled);
}

// The first item's line is centred on (X, Y); the title bar sits above it
// and further items follow below, Spacing apart.
QRectF TGameMenu::TitleRect(float LineHeight) const {
  return QRectF(X - TitleWidth / 2, Y - LineHeight / 2 - Spacing - TitleHeight, TitleWidth, TitleHeight);
}

QRectF TGameMenu::ItemRect(int Index, float LineHeight, float TextWidth) const {
  const double Top = Y - LineHeight / 2 + Index * (Spacing + LineHeight);
  return QRectF(X - TextWidth / 2, Top, TextWidth, LineHeight);
}

int TGameMenu::MouseMenu(QPointF Point, float LineHeight, const std::vector<float>& TextWidths) {
  Selected = -1;
  for (int I = 0; I < Items.size() && I < int(TextWidths.size()); ++I)
    if (ItemRect(I, LineHeight, TextWidths[I]).contains(Point)) Selected = I;
  return Selected;
}

void TLensFlare::PreRender(const QVector3D& Sun, const TGLCamera& Camera, QSize Size, float EarthRadius) {
  Visible = false;
  Brightness = 0;
  const QVector4D Clip = ProjectionMatrix(Camera, Size) * ViewMatrix(Camera) * QVector4D(Sun, 1);
  if (Clip.w() <= NearPlane) return;  // behind or at the eye
  const float NX = Clip.x() / Clip.w(), NY = Clip.y() / Clip.w();
  SunOnScreen = QPointF((NX + 1) / 2 * Size.width(), (1 - NY) / 2 * Size.height());
  // The flare fades out as the sun leaves the screen's edge.
  const float Outside = std::max(std::abs(NX), std::abs(NY)) - 1;
  const float EdgeFade = std::clamp(1 - Outside / 0.25f, 0.0f, 1.0f);
  // Hidden when the line from the eye to the sun passes through the Earth.
  const QVector3D Eye = Camera.Position;
  const QVector3D Ray = Sun - Eye;
  const float Length = Ray.length();
  const QVector3D Dir = Ray / Length;
  const float Along = QVector3D::dotProduct(-Eye, Dir);
  const float Miss = (Eye + Dir * Along).length();
  const bool Hidden = Along > 0 && Along < Length && Miss < EarthRadius;
  if (Hidden || EdgeFade <= 0) return;
  Visible = true;
  Brightness = EdgeFade;
}

void TAboutScene::TurnEarth(double Degrees) {
  double Angle = std::fmod(double(EarthTurnAngle) + Degrees, 360.0);
  if (Angle >= 180) Angle -= 360;
  if (Angle < -180) Angle += 360;
  EarthTurnAngle = float(Angle);
}

void TAboutScene::FollowStepOnce() {
  GlCamera.Position += FollowFactor * (GLCameraControler.Position - GlCamera.Position);
}

QMatrix4x4 EarthModelMatrix(const TAboutScene& Scene) {
  QMatrix4x4 Model;
  Model.rotate(Scene.EarthTurnAngle, Up);
  return Model;
}
