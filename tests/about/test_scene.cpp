// The scene's arithmetic without a window: where HUD texts go, the orbit at
// the poles, and when the sun's flare shows.
#include <gtest/gtest.h>

#include <cmath>

#include "about/scene.h"

namespace {

TEST(AboutScene, HUDTextsArePlacedByAlignmentLayoutAndScale) {
  const QSize Viewer(626, 525);
  const QSizeF Text(200, 20);
  const struct {
    Qt::Alignment Alignment, Layout;
    float Scale;
    QRectF Expected;  // anchor at (313, 105)
  } Cases[] = {
      {Qt::AlignLeft, Qt::AlignTop, 1, {313, 105, 200, 20}},
      {Qt::AlignHCenter, Qt::AlignVCenter, 1, {213, 95, 200, 20}},
      {Qt::AlignRight, Qt::AlignBottom, 1, {113, 85, 200, 20}},
      {Qt::AlignHCenter, Qt::AlignVCenter, 0.75f, {238, 97.5, 150, 15}},
  };
  for (const auto& C : Cases) {
    THUDText T;
    T.X = 0.5f;
    T.Y = 0.2f;
    T.Alignment = C.Alignment;
    T.Layout = C.Layout;
    T.ScaleX = T.ScaleY = C.Scale;
    const QRectF R = HUDTextRect(T, Text, Viewer);
    EXPECT_NEAR(R.left(), C.Expected.left(), 1e-3);
    EXPECT_NEAR(R.top(), C.Expected.top(), 1e-3);
    EXPECT_NEAR(R.width(), C.Expected.width(), 1e-3);
    EXPECT_NEAR(R.height(), C.Expected.height(), 1e-3);
  }
}

TEST(AboutScene, OrbitingStopsShortOfThePolesAndKeepsTheDistance) {
  TGLCamera Camera;
  Camera.Position = QVector3D(2, 0.5f, 1);
  const float Distance = Camera.Position.length();
  for (int Step = 0; Step < 40; ++Step) MoveAroundTarget(Camera, QVector3D(), -5, 0);  // upwards
  const double Elevation = std::asin(Camera.Position.y() / Camera.Position.length()) * 180 / M_PI;
  EXPECT_NEAR(Elevation, MaxElevation, 1e-3);
  EXPECT_NEAR(Camera.Position.length(), Distance, 1e-5);
  // The view still has an up: the camera is not straight above its target.
  EXPECT_GT(std::hypot(Camera.Position.x(), Camera.Position.z()), 1e-3);
}

TEST(AboutScene, TheFlareShowsOnlyForASunInFrontOfTheCameraAndNotBehindTheEarth) {
  TGLCamera Camera{{0, 0, 3}, 80, 16000, true};
  const QSize Viewer(626, 525);
  const struct {
    QVector3D Sun;
    bool Visible;
  } Cases[] = {
      {{0, 0, 2}, true},      // between the camera and the Earth: in the middle
      {{0, 0, -3}, false},    // behind the Earth
      {{0, 0, 5}, false},     // behind the camera
      {{1.2f, 0, -3}, true},  // beside the Earth, farther away
      {{50, 0, 2}, false},    // far off the screen
  };
  for (const auto& C : Cases) {
    TLensFlare Flare;
    Flare.PreRender(C.Sun, Camera, Viewer, 0.5f);
    EXPECT_EQ(Flare.Visible, C.Visible) << C.Sun.x() << " " << C.Sun.z();
  }
  TLensFlare Flare;
  Flare.PreRender({0, 0, 2}, Camera, Viewer, 0.5f);
  EXPECT_NEAR(Flare.SunOnScreen.x(), 313, 1e-3);
  EXPECT_NEAR(Flare.SunOnScreen.y(), 262.5, 1e-3);
  EXPECT_FLOAT_EQ(Flare.Brightness, 1);
}

TEST(AboutScene, TheEarthsTurnStaysWithinAHalfTurnEitherWay) {
  TAboutScene Scene;
  Scene.TurnEarth(729 * 3600.0 + 30);  // an hour at the top speed
  EXPECT_NEAR(Scene.EarthTurnAngle, -120, 1e-3);
  Scene.TurnEarth(-400);
  EXPECT_NEAR(Scene.EarthTurnAngle, -160, 1e-3);
}

}  // namespace
