// The About window through its real widgets under a virtual display: the
// title, the keys, the mouse and wheel arithmetic, closing and reopening,
// bad texture files, and a picture of the scene.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "about/about.h"
#include "about/earthtextures.h"
#include "app/platform.h"
#include "app/version.h"
#include "core/appsettings.h"
#include "tests/app/dialog_log.h"
#include "tests/app/shared_main_window.h"
#include "tests/core/temp_folder.h"

namespace {

// One About window for the tests that do not need a fresh one; it stays
// hidden between tests, as in the program.
TFrmAbout& SharedAbout() {
  static TFrmAbout* Window = [] {
    FrmAbout = new TFrmAbout();
    return FrmAbout;
  }();
  return *Window;
}

// Shows the window without a modal loop, with the cadencer stopped so that
// the test makes every step itself.
void ShowStill(TFrmAbout& W) {
  W.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
  W.GLCadencer1->SetEnabled(false);
}

void SendMouse(QWidget* Target, QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Buttons,
               Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  QMouseEvent Event(Type, QPointF(At), Target->mapToGlobal(QPointF(At)), Button, Buttons, Modifiers);
  QApplication::sendEvent(Target, &Event);
}

// A drag from From to To with Buttons held (the first press holds them all).
void Drag(QWidget* Target, QPoint From, QPoint To, Qt::MouseButtons Buttons,
          Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
  const Qt::MouseButton First = (Buttons & Qt::LeftButton) ? Qt::LeftButton : Qt::RightButton;
  SendMouse(Target, QEvent::MouseButtonPress, From, First, Buttons, Modifiers);
  SendMouse(Target, QEvent::MouseMove, To, Qt::NoButton, Buttons, Modifiers);
  SendMouse(Target, QEvent::MouseButtonRelease, To, First, Qt::NoButton, Modifiers);
}

void SendWheel(QWidget* Target, int Delta) {
  const QPointF At(100, 100);
  QWheelEvent Event(At, Target->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(Target, &Event);
}

double AzimuthDegrees(const QVector3D& P) { return std::atan2(-double(P.z()), double(P.x())) * 180 / M_PI; }
double ElevationDegrees(const QVector3D& P) { return std::asin(double(P.y()) / double(P.length())) * 180 / M_PI; }

// The centre of the close menu's item, in viewer pixels.
QPoint MenuItemCentre(TFrmAbout& W) {
  const TGameMenu& Menu = W.GLScene1.GLGameMenu1;
  const float Width = float(W.GLWindowsBitmapFont1.TextSize(Menu.Items.at(0)).width());
  return Menu.ItemRect(0, W.GLWindowsBitmapFont1.LineHeight(), Width).center().toPoint();
}

// Bright pixels (glyphs) in the rectangle Area of Frame.
int BrightPixels(const QImage& Frame, QRect Area, int Lightness) {
  int Count = 0;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) Count += Frame.pixelColor(X, Y).lightness() > Lightness;
  return Count;
}

// The mean colour saturation (0..255) of the rectangle Area of Frame.
int MeanSaturation(const QImage& Frame, QRect Area) {
  long Sum = 0;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) Sum += Frame.pixelColor(X, Y).hsvSaturation();
  return int(Sum / (long(Area.width()) * Area.height()));
}

TEST(AboutWindow, HelpAboutOpensItModallyWithTheTitleAndEscapeClosesIt) {
  TfrmMain& Main = SharedMainWindow();
  // A window as start-up makes it, where the menu command finds it; the
  // shared one comes back however the test ends.
  TFrmAbout* const Shared = &SharedAbout();
  TFrmAbout& W = *(FrmAbout = new TFrmAbout());
  const auto PutBackShared = qScopeGuard([Shared] {
    delete FrmAbout;
    FrmAbout = Shared;
  });
  EXPECT_TRUE(W.windowTitle().isEmpty());  // until the one-second timer fires
  QString TitleSeen;
  bool ShownModal = false;
  QTimer::singleShot(300, [&] {
    TitleSeen = W.GLScene1.HUDText1.Text;
    ShownModal = W.isVisible() && W.isModal() && QApplication::activeModalWidget() == &W;
    QTest::keyClick(&W, Qt::Key_Escape);
  });
  QTimer Guard;  // a window left open would hang the test
  QObject::connect(&Guard, &QTimer::timeout, &W, [&] { W.hide(); });
  Guard.start(10000);
  Main.mnuHelpAbout->trigger();
  EXPECT_TRUE(ShownModal);
  EXPECT_EQ(TitleSeen.toStdString(), "Ondavis v" ONDAVIS_VERSION "  64 Bit");
  EXPECT_EQ(W.Version, QStringLiteral(ONDAVIS_VERSION));
  EXPECT_FALSE(W.isVisible());
  EXPECT_FALSE(W.GLSceneViewer1->isVisible());
  EXPECT_FALSE(W.GLCadencer1->Enabled());
  QTest::qWait(1100);
  EXPECT_EQ(W.windowTitle(), QStringLiteral("About Ondavis."));
}

TEST(AboutWindow, DigitKeysSetTheSpeedToTheirCube) {
  TFrmAbout& W = SharedAbout();
  ShowStill(W);
  const struct {
    char Key;
    float Speed;
  } Cases[] = {{'0', 0}, {'1', 1}, {'2', 8}, {'5', 125}, {'9', 729}, {'a', 729}, {' ', 729}};
  for (const auto& C : Cases) {
    QTest::keyClick(&W, C.Key);
    EXPECT_EQ(W.RotationSpeed, C.Speed) << "key " << C.Key;
  }
  QTest::keyClick(&W, '3');
  EXPECT_EQ(W.RotationSpeed, 27);
  W.hide();
}

TEST(AboutWindow, StartsTurningAtThreeDegreesASecondAndAStepTurnsTheEarthBySpeedTimesTime) {
  TFrmAbout Fresh;
  EXPECT_EQ(Fresh.RotationSpeed, 3.0f);  // not a cube
  EXPECT_EQ(Fresh.GLScene1.EarthTurnAngle, -150.0f);
  Fresh.GLCadencer1Progress(Fresh.GLCadencer1, 0.02, 0.02);
  EXPECT_FLOAT_EQ(Fresh.GLScene1.EarthTurnAngle, -149.94f);
  // The title pulses about scale 1.
  Fresh.GLCadencer1Progress(Fresh.GLCadencer1, 0.01, M_PI / 2);
  EXPECT_FLOAT_EQ(Fresh.GLScene1.HUDText1.ScaleX, 1.05f);
  EXPECT_FLOAT_EQ(Fresh.GLScene1.HUDText1.ScaleY, 1.0f);
}

TEST(AboutWindow, LeftDragOrbitsTheControllingCameraClampedToFiveDegreesAStep) {
  TFrmAbout& W = SharedAbout();
  ShowStill(W);
  QWidget* V = W.GLSceneViewer1;
  const struct {
    QPoint From, To;
    double Turn, Pitch;
  } Cases[] = {
      {{300, 200}, {200, 200}, 5, 0},   // 100 pixels left: +5, not +30
      {{300, 200}, {290, 200}, 3, 0},   // 10 pixels left
      {{300, 200}, {310, 200}, -3, 0},  // 10 pixels right
      {{300, 200}, {300, 190}, 0, 3},   // 10 pixels up: the camera goes down by 3
  };
  for (const auto& C : Cases) {
    const QVector3D Before = W.GLScene1.GLCameraControler.Position;
    Drag(V, C.From, C.To, Qt::LeftButton);
    W.GLCadencer1Progress(W.GLCadencer1, 0.001, 1);
    const QVector3D After = W.GLScene1.GLCameraControler.Position;
    EXPECT_NEAR(AzimuthDegrees(After) - AzimuthDegrees(Before), C.Turn, 1e-4);
    EXPECT_NEAR(ElevationDegrees(Before) - ElevationDegrees(After), C.Pitch, 1e-4);
    EXPECT_NEAR(After.length(), Before.length(), 1e-5);
    EXPECT_EQ(W.GLScene1.LSSun, After);  // the sun moves with it
    EXPECT_EQ(W.PendingDX, 0);
    EXPECT_EQ(W.PendingDY, 0);
  }
  W.hide();
}

TEST(AboutWindow, RightDragChangesTheFocalLengthByAFactorOf105PerTenPixels) {
  TFrmAbout& W = SharedAbout();
  ShowStill(W);
  QWidget* V = W.GLSceneViewer1;
  const float Start = W.GLScene1.GlCamera.FocalLength;
  Drag(V, {300, 200}, {300, 190}, Qt::RightButton);
  EXPECT_FLOAT_EQ(W.GLScene1.GlCamera.FocalLength, Start * 1.05f);
  Drag(V, {300, 200}, {300, 210}, Qt::RightButton);
  Drag(V, {300, 200}, {300, 210}, Qt::RightButton);
  EXPECT_NEAR(W.GLScene1.GlCamera.FocalLength, Start / 1.05f, 1e-4);
  W.GLScene1.GlCamera.FocalLength = Start;
  W.hide();
}

TEST(AboutWindow, ShiftOrBothButtonsNeitherOrbitNorZoom) {
  TFrmAbout& W = SharedAbout();
  ShowStill(W);
  QWidget* V = W.GLSceneViewer1;
  const float Focal = W.GLScene1.GlCamera.FocalLength;
  Drag(V, {300, 200}, {250, 150}, Qt::LeftButton, Qt::ShiftModifier);
  Drag(V, {300, 200}, {250, 150}, Qt::LeftButton | Qt::RightButton);
  Drag(V, {300, 200}, {250, 150}, Qt::RightButton, Qt::ControlModifier);
  EXPECT_EQ(W.PendingDX, 0);
  EXPECT_EQ(W.PendingDY, 0);
  EXPECT_EQ(W.GLScene1.GlCamera.FocalLength, Focal);
  W.hide();
}

TEST(AboutWindow, WheelMovesTheCameraButNotNearerThanAbout09) {
  TFrmAbout& W = SharedAbout();
  ShowStill(W);
  TGLCamera& Controler = W.GLScene1.GLCameraControler;
  const QVector3D Saved = Controler.Position;
  Controler.Position = Saved.normalized() * 0.92f;
  SendWheel(W.GLSceneViewer1, -120);  // a notch towards the user
  EXPECT_NEAR(Controler.Position.length(), 0.92 / 1.05, 1e-5);
  SendWheel(W.GLSceneViewer1, -120);  // ignored at 0.876
  EXPECT_NEAR(Controler.Position.length(), 0.92 / 1.05, 1e-5);
  SendWheel(W.GLSceneViewer1, 120);  // away is always applied
  EXPECT_NEAR(Controler.Position.length(), 0.92, 1e-5);
  Controler.Position = Saved;
  W.hide();
}

TEST(AboutWindow, TheViewingCameraFollowsInFiveMillisecondSteps) {
  TFrmAbout& W = SharedAbout();
  TAboutScene& S = W.GLScene1;
  const QVector3D SavedCamera = S.GlCamera.Position, SavedControler = S.GLCameraControler.Position;
  S.GlCamera.Position = QVector3D(2, 0, 0);
  S.GLCameraControler.Position = QVector3D(3, 0, 0);
  W.TimeAccumulator = 0;
  // 0.012 s: two steps, 0.002 s kept for the next frame.
  W.GLCadencer1Progress(W.GLCadencer1, 0.012, 1);
  EXPECT_FLOAT_EQ(S.GlCamera.Position.x(), 2.0975f);  // 2 + 0.05, then + 0.0475
  EXPECT_NEAR(W.TimeAccumulator, 0.002, 1e-7);
  W.GLCadencer1Progress(W.GLCadencer1, 0.002, 1);  // 0.004: no step yet
  EXPECT_FLOAT_EQ(S.GlCamera.Position.x(), 2.0975f);
  S.GlCamera.Position = SavedCamera;
  S.GLCameraControler.Position = SavedControler;
  W.TimeAccumulator = 0;
}

TEST(AboutWindow, ClosingAndReopeningKeepsCameraEarthFocalLengthAndSpeed) {
  TfrmMain& Main = SharedMainWindow();
  TFrmAbout& W = SharedAbout();
  struct TState {
    QVector3D Camera, Controler;
    float Focal, Speed, Turn;
  };
  auto Take = [&] {
    return TState{W.GLScene1.GlCamera.Position, W.GLScene1.GLCameraControler.Position,
                  W.GLScene1.GlCamera.FocalLength, W.RotationSpeed, W.GLScene1.EarthTurnAngle};
  };
  // First opening: orbit, zoom, speed 8; close with the in-scene item.
  QTimer::singleShot(300, [&] {
    QWidget* V = W.GLSceneViewer1;
    Drag(V, {300, 200}, {280, 190}, Qt::LeftButton);
    QTest::qWait(100);
    Drag(V, {300, 200}, {300, 180}, Qt::RightButton);
    QTest::keyClick(&W, '2');
    QTest::qWait(100);
    const QPoint Item = MenuItemCentre(W);
    SendMouse(V, QEvent::MouseMove, Item, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(W.GLScene1.GLGameMenu1.Selected, 0);
    SendMouse(V, QEvent::MouseButtonPress, Item, Qt::LeftButton, Qt::LeftButton);
  });
  Main.mnuHelpAbout->trigger();
  EXPECT_FALSE(W.isVisible());
  const TState AtClose = Take();
  EXPECT_EQ(AtClose.Speed, 8);
  // Hidden, nothing moves.
  QTest::qWait(300);
  const TState Hidden = Take();
  EXPECT_EQ(Hidden.Camera, AtClose.Camera);
  EXPECT_EQ(Hidden.Turn, AtClose.Turn);
  // Second opening: everything as it was, give or take the first step of
  // animation; close with the close box.
  TState AtOpen{};
  QTimer::singleShot(0, [&] {
    AtOpen = Take();
    W.close();
  });
  Main.mnuHelpAbout->trigger();
  EXPECT_FALSE(W.isVisible());
  EXPECT_EQ(AtOpen.Focal, AtClose.Focal);
  EXPECT_EQ(AtOpen.Speed, AtClose.Speed);
  EXPECT_EQ(AtOpen.Controler, AtClose.Controler);
  EXPECT_LT((AtOpen.Camera - AtClose.Camera).length(), 0.05f);
  EXPECT_NEAR(AtOpen.Turn, AtClose.Turn, 8 * 0.02 + 1e-4);
}

TEST(AboutWindow, HiddenItRendersNoFrames) {
  TFrmAbout& W = SharedAbout();
  const long Frames = W.GLSceneViewer1->FramesRendered();
  const float Turn = W.GLScene1.EarthTurnAngle;
  QTest::qWait(300);
  EXPECT_EQ(W.GLSceneViewer1->FramesRendered(), Frames);
  EXPECT_EQ(W.GLScene1.EarthTurnAngle, Turn);
  EXPECT_FALSE(W.GLCadencer1->Running());
}

// A data folder holding copies of the three real textures, those of Bad
// cut to half their size or removed.
void MakeTextureFolder(const std::filesystem::path& Folder, const std::vector<const char*>& Bad, bool Remove) {
  std::filesystem::create_directories(Folder / "resources");
  for (const char* File : {EarthDiffuseFile, EarthSpecFile, EarthNormalFile})
    std::filesystem::copy_file(std::string(ONDAVIS_DATA_DIR) + File, Folder / File);
  for (const char* File : Bad) {
    if (Remove) {
      std::filesystem::remove(Folder / File);
      continue;
    }
    std::filesystem::resize_file(Folder / File, std::filesystem::file_size(Folder / File) / 2);
  }
}

TEST(AboutWindow, EachBadTextureIsReportedByNameAndTheRestOfTheSceneIsStillMade) {
  const struct {
    std::vector<const char*> Bad;
    bool Remove;
    const char* Expected;
  } Cases[] = {
      {{EarthDiffuseFile}, false, "the file is truncated"},
      {{EarthSpecFile}, false, "the file is truncated"},
      {{EarthNormalFile}, false, "the file is truncated"},
      {{EarthDiffuseFile}, true, "Unable to open file"},
      {{EarthDiffuseFile, EarthSpecFile, EarthNormalFile}, true, "Unable to open file"},
  };
  const std::string SavedPath = Configurations->ResourcesPath;
  for (const auto& C : Cases) {
    const std::string Case = std::string(C.Bad.front()) + (C.Remove ? " removed" : " truncated") +
                             (C.Bad.size() > 1 ? " with the others" : "");
    SCOPED_TRACE(Case);
    TTempFolder Folder("about-textures");
    MakeTextureFolder(Folder.Path(), C.Bad, C.Remove);
    Configurations->ResourcesPath = Folder.Path().string() + "/";
    QStringList Errors;
    LogErrorDialogs(Errors);
    TFrmAbout W;
    DialogHooks().ErrorDialog = nullptr;
    Configurations->ResourcesPath = SavedPath;
    // One report for each bad file, naming it, in the order of loading.
    ASSERT_EQ(Errors.size(), qsizetype(C.Bad.size()));
    for (size_t I = 0; I < C.Bad.size(); ++I) {
      EXPECT_TRUE(Errors.at(I).contains(QLatin1String(C.Expected))) << Errors.at(I).toStdString();
      EXPECT_TRUE(Errors.at(I).contains(QString::fromStdString((Folder.Path() / C.Bad[I]).string())))
          << Errors.at(I).toStdString();
    }
    // The other textures are loaded; the rest of the scene is made.
    const auto IsBad = [&](const char* File) { return std::count(C.Bad.begin(), C.Bad.end(), File) > 0; };
    EXPECT_EQ(W.MatLib_Earth.EarthDiffuse.has_value(), !IsBad(EarthDiffuseFile));
    EXPECT_EQ(W.MatLib_Earth.EarthSpec.has_value(), !IsBad(EarthSpecFile));
    EXPECT_EQ(W.MatLib_Earth.EarthNormal.has_value(), !IsBad(EarthNormalFile));
    EXPECT_EQ(W.RotationSpeed, 3);
    EXPECT_TRUE(W.GLScene1.EarthHasMaterial);
    EXPECT_EQ(W.GLScene1.GLGameMenu1.Items, QStringList{QStringLiteral("Click here to close...")});
    EXPECT_EQ(W.GLScene1.HUDText2.Text, AboutDescription);
    EXPECT_EQ(W.GLScene1.HUDText6.Text, AboutControlsHint);
    EXPECT_FALSE(W.GLSceneViewer1->isEnabled());
    // Shown, it draws the title and the close item, which closes it.
    W.Version = QStringLiteral(ONDAVIS_VERSION);
    QImage Frame;
    QTimer::singleShot(300, [&] {
      Frame = W.GLSceneViewer1->grabFramebuffer();
      SendMouse(W.GLSceneViewer1, QEvent::MouseButtonPress, MenuItemCentre(W), Qt::LeftButton, Qt::LeftButton);
    });
    QTimer Guard;  // a window left open would hang the test
    QObject::connect(&Guard, &QTimer::timeout, &W, [&] { W.hide(); });
    Guard.start(10000);
    W.ShowModal(SharedMainWindow());
    EXPECT_FALSE(W.isVisible());
    ASSERT_FALSE(Frame.isNull());
    Frame.save(QCoreApplication::applicationDirPath() + QStringLiteral("/about_window_bad_texture_%1.png")
                                                             .arg(&C - Cases));
    EXPECT_GT(BrightPixels(Frame, QRect(200, 10, 226, 35), 200), 40);  // the title
    // The Earth's middle in the colours of its day image, or grey without it.
    const int Saturation = MeanSaturation(Frame, QRect(253, 202, 120, 120));
    if (IsBad(EarthDiffuseFile))
      EXPECT_LT(Saturation, 50);
    else
      EXPECT_GT(Saturation, 100);
    const QPoint Item = MenuItemCentre(W);
    EXPECT_GT(BrightPixels(Frame, QRect(Item - QPoint(60, 6), QSize(120, 12)), 120), 40);  // the close item
  }
}

// The picture to look at: the Earth lit from the viewer's side with its
// relief and ocean glint, the atmosphere's rim and the texts.
TEST(AboutWindow, FramebufferShowsTheEarthAtmosphereAndTexts) {
  TFrmAbout& W = SharedAbout();
  W.Version = QStringLiteral(ONDAVIS_VERSION);
  W.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
  QTest::qWait(700);
  const QImage Frame = W.GLSceneViewer1->grabFramebuffer();
  W.hide();
  const QString File = QCoreApplication::applicationDirPath() + QStringLiteral("/about_window.png");
  ASSERT_TRUE(Frame.save(File));
  std::printf("wrote %s\n", qPrintable(File));
  ASSERT_EQ(Frame.size(), QSize(626, 525));
  // The Earth's disc is lit in the middle of the view; the corners are space.
  const QColor Centre = Frame.pixelColor(313, 262);
  EXPECT_GT(Centre.red() + Centre.green() + Centre.blue(), 120);
  const QColor Corner = Frame.pixelColor(5, 200);
  EXPECT_LT(Corner.red() + Corner.green() + Corner.blue(), 30);
  // Just outside the disc the atmosphere glows blue.
  int RimBlue = 0;
  for (int X = 313; X < 626; ++X) {
    const QColor C = Frame.pixelColor(X, 262);
    if (C.blue() > C.red() + 40 && C.blue() > 80) ++RimBlue;
  }
  EXPECT_GT(RimBlue, 3);
  // The title's white glyphs near the top.
  EXPECT_GT(BrightPixels(Frame, QRect(200, 10, 226, 35), 200), 40);
}

// The sun stays where the last orbit left it: after moving away with the
// wheel it stands between the camera and the Earth, and its flare shows.
TEST(AboutWindow, TheSunsLensFlareShowsWhenTheSunIsInView) {
  TFrmAbout& W = SharedAbout();
  TAboutScene& S = W.GLScene1;
  const QVector3D Camera = S.GlCamera.Position, Controler = S.GLCameraControler.Position, Sun = S.LSSun;
  S.GlCamera.Position = S.GLCameraControler.Position = S.LSSun = Sun.normalized() * 2.3f;
  W.Version = QStringLiteral(ONDAVIS_VERSION);
  W.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&W));
  for (int Notch = 0; Notch < 6; ++Notch) SendWheel(W.GLSceneViewer1, 120);
  QTest::qWait(800);
  const QImage Frame = W.GLSceneViewer1->grabFramebuffer();
  W.hide();
  const QString File = QCoreApplication::applicationDirPath() + QStringLiteral("/about_window_flare.png");
  ASSERT_TRUE(Frame.save(File));
  std::printf("wrote %s\n", qPrintable(File));
  EXPECT_TRUE(S.GLLensFlare1.Visible);
  const QPoint At = S.GLLensFlare1.SunOnScreen.toPoint();
  EXPECT_NEAR(At.x(), 313, 2);  // straight ahead
  EXPECT_GT(Frame.pixelColor(At).lightness(), 240);
  S.GlCamera.Position = Camera;
  S.GLCameraControler.Position = Controler;
  S.LSSun = Sun;
}

}  // namespace
