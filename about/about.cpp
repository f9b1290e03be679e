// The About window's layout and its handlers.
#include "about/about.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <algorithm>
#include <cmath>

#include "about/earthtextures.h"
#include "app/platform.h"
#include "core/appsettings.h"

// The destructor sets this back to null only when it points at the window being destroyed, so it
// is not left pointing at a deleted window.
TFrmAbout* FrmAbout = nullptr;

const QString AboutDescription =
    QStringLiteral("Calculates the geoid height using the EGM96 or EGM2008 Geopotential Model.");
const QString AboutCredit3 = QStringLiteral("EGM96 by spherical harmonics, EGM2008 by spline interpolation");
const QString AboutCredit4 =
    QStringLiteral("Imagery: NASA Blue Marble     Relief: ETOPO5");
const QString AboutCredit5 = QStringLiteral("Geoid models: NGA's EGM96 and EGM2008, public domain");
// Drawn by HUDText6, the small grey line anchored at the bottom; each hint names an input that the
// handlers below act on.
const QString AboutControlsHint =
    QStringLiteral("Drag: orbit    Right-drag: zoom    Wheel: distance    Keys 0-9: speed    Esc: close");

namespace {

// The dialog's fixed client size; the viewer is given exactly this rectangle, so the scene fills
// the whole window.
constexpr int ClientWidth = 626;
constexpr int ClientHeight = 525;
// The point the camera orbits around and moves toward or away from: the world origin. The wheel
// handler measures the camera's distance from it.
const QVector3D WorldCube(0, 0, 0);

// The fonts of the texts and the Debian fonts that stand in for them.
const QStringList Font1StandIns = {QStringLiteral("Quattrocento"), QStringLiteral("DejaVu Serif")};
// Handed to TBitmapFont, which uses the first installed entry when the named family is missing.
const QStringList Font3StandIns = {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")};

// A single Scale fills both ScaleX and ScaleY, so every text starts unstretched;
// GLCadencer1Progress later changes HUDText1's two scales separately.
THUDText HUDText(float X, float Y, THUDFont Font, Qt::Alignment Alignment, Qt::Alignment Layout, float Scale,
                 QColor Colour) {
  THUDText Text;
  Text.X = X;
  Text.Y = Y;
  Text.Font = Font;
  Text.Alignment = Alignment;
  Text.Layout = Layout;
  Text.ScaleX = Text.ScaleY = Scale;
  Text.Colour = Colour;
  return Text;
}

}  // namespace

// The order matters here. The fonts are members, built before the body runs. CreateControls must
// make the viewer, cadencer and timer before ConnectHandlers assigns their callbacks. FormCreate,
// which needs all of them, runs last inside RunHandler.
TFrmAbout::TFrmAbout(QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      GLWindowsBitmapFont1(QStringLiteral("Colonna MT"), Font1StandIns, 19, true),
      GLWindowsBitmapFont3(QStringLiteral("Arial Narrow"), Font3StandIns, 15, true) {
  CreateControls();
  ConnectHandlers();
  RunHandler([this] { FormCreate(this); });
}

TFrmAbout::~TFrmAbout() {
  if (FrmAbout == this) FrmAbout = nullptr;
}

// ---- Layout -----------------------------------------------------------------

void TFrmAbout::CreateControls() {
  // The title stays empty until Timer1 first fires, one second after creation.
  setWindowTitle(QString());
  setFixedSize(ClientWidth, ClientHeight);
  setModal(true);

  // The sun starts where the controlling camera stands.
  GLScene1.LSSun = GLScene1.GLCameraControler.Position;
  const QColor Yellow = QColor::fromRgbF(1, 1, 0);
  const QColor YellowGreen = QColor::fromRgbF(0.576471f, 0.858824f, 0.439216f);
  const QColor LimeGreen = QColor::fromRgbF(0.196078f, 0.8f, 0.196078f);
  // HUDText1 carries the title; SetHUDTexts fills it and FormShow rewrites it with the version on
  // each showing.
  GLScene1.HUDText1 = HUDText(0.5f, 0.05f, THUDFont::Font1, Qt::AlignHCenter, Qt::AlignVCenter, 1, Qt::white);
  GLScene1.HUDText2 = HUDText(0.5f, 0.12f, THUDFont::Font1, Qt::AlignHCenter, Qt::AlignVCenter, 0.75f, Yellow);
  GLScene1.HUDText3 = HUDText(0.5f, 0.16f, THUDFont::Font1, Qt::AlignHCenter, Qt::AlignVCenter, 0.75f, YellowGreen);
  GLScene1.HudText4 = HUDText(0.1f, 0.88f, THUDFont::Font3, Qt::AlignLeft, Qt::AlignTop, 1, LimeGreen);
  GLScene1.HUDText5 = HUDText(0.1f, 0.80f, THUDFont::Font3, Qt::AlignLeft, Qt::AlignVCenter, 1, Qt::white);
  GLScene1.HUDText6 = HUDText(0.02f, 0.975f, THUDFont::Font3, Qt::AlignLeft, Qt::AlignBottom, 0.8f,
                              QColor::fromRgbF(0.6f, 0.64f, 0.7f));

  // The viewer takes the scene, the material library and both fonts by reference; it draws from
  // these members rather than from copies.
  GLSceneViewer1 = new TGLSceneViewer(this, GLScene1, MatLib_Earth, GLWindowsBitmapFont1, GLWindowsBitmapFont3);
  GLSceneViewer1->setGeometry(0, 0, ClientWidth, ClientHeight);
  // The cadencer calls GLCadencer1Progress, which turns the Earth, applies pending drags and
  // requests each repaint.
  GLCadencer1 = new TGLCadencer(this, GLSceneViewer1);
  GLCadencer1->SetEnabled(true);
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  // The timer keeps firing every second, and each tick sets the same title again.
  Timer1->start();
}

void TFrmAbout::ConnectHandlers() {
  // Each viewer callback is routed through RunHandler, as FormCreate is. The [&] capture of the
  // arguments is sound because RunHandler runs the lambda at once, while the arguments are still
  // alive.
  GLSceneViewer1->OnMouseDown = [this](Qt::MouseButton Button, TShiftState Shift, int X, int Y) {
    RunHandler([&] { GLSceneViewer1MouseDown(GLSceneViewer1, Button, Shift, X, Y); });
  };
  GLSceneViewer1->OnMouseMove = [this](TShiftState Shift, int X, int Y) {
    RunHandler([&] { GLSceneViewer1MouseMove(GLSceneViewer1, Shift, X, Y); });
  };
  GLSceneViewer1->OnMouseWheel = [this](TShiftState Shift, int WheelDelta, QPoint MousePos, bool& Handled) {
    RunHandler([&] { GLSceneViewer1MouseWheel(GLSceneViewer1, Shift, WheelDelta, MousePos, Handled); });
  };
  GLSceneViewer1->OnBeforeRender = [this] { RunHandler([this] { GLSceneViewer1BeforeRender(GLSceneViewer1); }); };
  // This is the one callback not routed through RunHandler; it runs on every cadencer tick.
  GLCadencer1->OnProgress = [this](double DeltaTime, double NewTime) {
    GLCadencer1Progress(GLCadencer1, DeltaTime, NewTime);
  };
  // QTimer::timeout is connected with this dialog as context, so the connection goes away with the
  // dialog.
  connect(Timer1, &QTimer::timeout, this, [this] { RunHandler([this] { Timer1Timer(Timer1); }); });
}

// ---- Creation and showing -----------------------------------------------------

// A texture file that cannot be read leaves out that texture alone: the rest
// of the scene is made first, and then each bad file is reported.
void TFrmAbout::FormCreate(QObject*) {
  // Without Configurations the path is an empty string. Each Take() moves a loaded texture into
  // the material library; a file that failed gives no texture and is recorded in Files.Errors().
  TEarthTextureFiles Files = LoadEarthTextureFiles(Configurations ? Configurations->ResourcesPath : std::string());
  MatLib_Earth.EarthDiffuse = Files.Diffuse.Take();
  MatLib_Earth.EarthSpec = Files.Spec.Take();
  MatLib_Earth.EarthNormal = Files.Normal.Take();
  CreateGameMenu();
  RotationSpeed = 3;
  SetHUDTexts();
  GLScene1.EarthHasMaterial = true;
  GLScene1.LSSun = GLScene1.GLCameraControler.Position;
  // The viewer stays disabled while the window is hidden, so it takes no mouse input until
  // FormShow enables it.
  GLSceneViewer1->setEnabled(false);
  GLSceneViewer1->SetMultisampling(4);
  // Each stored error is rethrown inside its own RunHandler call. Each one is therefore handled
  // separately, and only after the scene is fully set up.
  for (const std::exception_ptr& Error : Files.Errors()) RunHandler([&] { std::rethrow_exception(Error); });
}

void TFrmAbout::CreateGameMenu() {
  TGameMenu& Menu = GLScene1.GLGameMenu1;
  // There is one item, so MouseMenu can only return 0 (the item is hit) or a negative value
  // (nothing is hit).
  Menu.Items = {QStringLiteral("Click here to close...")};
  Menu.Spacing = 1;
  Menu.Selected = 0;
  Menu.TitleWidth = 200;
  Menu.TitleHeight = 20;
  Menu.X = 500;
  Menu.Y = 500;
  Menu.Created = true;
}

void TFrmAbout::SetHUDTexts() {
  // This plain title is replaced by the versioned one in FormShow.
  GLScene1.HUDText1.Text = QStringLiteral("Ondavis");
  GLScene1.HUDText2.Text = AboutDescription;
  GLScene1.HUDText6.Text = AboutControlsHint;
  GLScene1.HUDText3.Text = AboutCredit3;
  GLScene1.HudText4.Text = AboutCredit4;
  GLScene1.HUDText5.Text = AboutCredit5;
}

void TFrmAbout::FormShow(QObject*) {
  // With Version "2.1" this gives "Ondavis v2.1  64 Bit", with two spaces, because a single space
  // is joined before " 64 Bit".
  GLScene1.HUDText1.Text = QStringLiteral("Ondavis v") + Version + QStringLiteral(" ") + QStringLiteral(" 64 Bit");
  GLSceneViewer1->setVisible(true);
  GLCadencer1->SetEnabled(true);
  GLSceneViewer1->setEnabled(true);
}

void TFrmAbout::ShowModal(const QWidget& Owner) {
  // This centres the dialog on Owner. For example, with the owner's centre at (800, 450) and this
  // 626 x 525 window, it moves to (800-313, 450-262) = (487, 188).
  move(Owner.frameGeometry().center() - QPoint(width() / 2, height() / 2));
  exec();
}

void TFrmAbout::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored. Only shows made by the program rerun FormShow and reset the title.
  if (!Event->spontaneous()) RunHandler([this] { FormShow(this); });
}

// ---- Closing ----------------------------------------------------------------------

void TFrmAbout::FormClose(QObject*) {
  GLSceneViewer1->setVisible(false);
  GLCadencer1->SetEnabled(false);
}

void TFrmAbout::closeEvent(QCloseEvent* Event) {
  // FormClose hides the viewer and stops the cadencer before the base class hides the dialog.
  RunHandler([this] { FormClose(this); });
  // The dialog only hides (and its modal run returns); the object stays.
  QDialog::closeEvent(Event);
}

void TFrmAbout::CloseScene() {
  // CloseScene performs the same two steps as FormClose and then calls close(), which runs
  // FormClose again through closeEvent.
  GLSceneViewer1->setVisible(false);
  GLCadencer1->SetEnabled(false);
  close();
}

// A key released while the window was hidden never reaches it: forget every
// key when it hides, or a held Escape would close it again at the next key.
void TFrmAbout::hideEvent(QHideEvent* Event) {
  FKeysDown.clear();
  QDialog::hideEvent(Event);
}

// ---- Keys ------------------------------------------------------------------------

void TFrmAbout::keyPressEvent(QKeyEvent* Event) {
  // Every key is recorded in FKeysDown, even one that has no text and is ignored below. This is
  // what IsKeyDown queries.
  FKeysDown.insert(Event->key());
  QString Text = Event->text();
  // Escape can arrive with empty text; it is given the escape character so that FormKeyPress still
  // runs for it.
  if (Text.isEmpty() && Event->key() == Qt::Key_Escape) Text = QString(QChar(27));
  // Keys that do not produce exactly one character, such as Shift or the arrow keys, stop here
  // after being recorded.
  if (Text.size() != 1) return;
  QChar Key = Text.at(0);
  RunHandler([&] { FormKeyPress(this, Key); });
}

void TFrmAbout::keyReleaseEvent(QKeyEvent* Event) {
  // Auto-repeat releases come between repeated presses; skipping them keeps a held key in the set.
  if (!Event->isAutoRepeat()) FKeysDown.remove(Event->key());
}

void TFrmAbout::FormKeyPress(QObject*, QChar& Key) {
  // Escape is detected from the held-key set, not from Key, so the check works whatever character
  // the key produced.
  if (IsKeyDown(Qt::Key_Escape)) CloseScene();
  if (Key >= QLatin1Char('0') && Key <= QLatin1Char('9')) {
    const int Digit = Key.digitValue();
    // The digit is cubed: '0' stops the Earth, '2' gives 8, '5' gives 125 and '9' gives 729.
    RotationSpeed = float(Digit * Digit * Digit);
  }
}

// ---- Mouse -------------------------------------------------------------------------

int TFrmAbout::MouseMenu(int X, int Y) {
  TGameMenu& Menu = GLScene1.GLGameMenu1;
  std::vector<float> Widths;
  // The widths come from font 1 at scale 1, in the same units as its LineHeight; these are the
  // sizes the menu hit-test works with.
  for (const QString& Item : Menu.Items) Widths.push_back(float(GLWindowsBitmapFont1.TextSize(Item).width()));
  return Menu.MouseMenu(QPointF(X, Y), GLWindowsBitmapFont1.LineHeight(), Widths);
}

void TFrmAbout::GLSceneViewer1MouseDown(QObject*, Qt::MouseButton, TShiftState, int X, int Y) {
  // Recording the press position makes the first drag delta in the move handler start from the
  // press point.
  LastMouseX = X;
  LastMouseY = Y;
  if (MouseMenu(X, Y) >= 0) CloseScene();
}

void TFrmAbout::GLSceneViewer1MouseMove(QObject*, TShiftState Shift, int X, int Y) {
  // The result is ignored here: the call is made only so that the item under the pointer becomes
  // the selected one.
  MouseMenu(X, Y);
  if (Shift == ssLeft) {
    // Drag deltas add up in these fields and are applied on the next cadencer tick. Moving the
    // mouse right makes PendingDX negative.
    PendingDX += LastMouseX - X;
    PendingDY += LastMouseY - Y;
  } else if (Shift == ssRight) {
    TGLCamera& Camera = GLScene1.GlCamera;
    // The focal length changes by 1.05 raised to one tenth of the vertical movement. For example,
    // dragging up 10 pixels multiplies it by 1.05, and dragging down 20 pixels divides it by 1.05²
    // ≈ 1.1025.
    Camera.FocalLength = Camera.FocalLength * std::pow(1.05f, float((LastMouseY - Y) * 0.1));
  }
  LastMouseX = X;
  LastMouseY = Y;
}

void TFrmAbout::GLSceneViewer1MouseWheel(QObject*, TShiftState, int WheelDelta, QPoint, bool& Handled) {
  TGLCamera& Controler = GLScene1.GLCameraControler;
  // Wheel-up is always applied. Wheel-down is applied only while the camera is more than 0.9 from
  // the origin. One 120-unit notch gives a factor of 1.05; -120 gives 1/1.05.
  if (WheelDelta > 0 || (Controler.Position - WorldCube).length() > 0.9f)
    AdjustDistanceToTarget(Controler, WorldCube, std::pow(1.05f, float(WheelDelta) / 120.0f));
  // Handled is set even when the movement was refused, so the event is always marked as handled.
  Handled = true;
}

// ---- Animation ----------------------------------------------------------------------

void TFrmAbout::GLSceneViewer1BeforeRender(QObject*) {
  // The flare is prepared before each frame from the current sun position, camera and viewer size,
  // so it follows orbiting and resizing.
  GLScene1.GLLensFlare1.PreRender(GLScene1.LSSun, GLScene1.GlCamera, GLSceneViewer1->size(),
                                  TAboutScene::EarthRadius);
}

void TFrmAbout::GLCadencer1Progress(QObject*, double DeltaTime, double NewTime) {
  GLScene1.TurnEarth(double(RotationSpeed) * DeltaTime);
  // Sine and cosine are a quarter period apart, so the title breathes by ±5%, alternating wider
  // and taller.
  GLScene1.HUDText1.ScaleX = float(1 + 0.05 * std::sin(NewTime));
  GLScene1.HUDText1.ScaleY = float(1 + 0.05 * std::cos(NewTime));
  if (PendingDX != 0 || PendingDY != 0) {
    // Each axis is clamped to ±5. For example, PendingDY of 30 gives 9, which is limited to 5, so
    // a fast drag between ticks turns the camera by at most 5 per axis.
    const float Pitch = std::clamp(float(PendingDY * 0.3), -5.0f, 5.0f);
    const float Turn = std::clamp(float(PendingDX * 0.3), -5.0f, 5.0f);
    MoveAroundTarget(GLScene1.GLCameraControler, WorldCube, Pitch, Turn);
    // The sun is moved along with the camera, so the lit hemisphere keeps facing the viewer.
    GLScene1.LSSun = GLScene1.GLCameraControler.Position;
    PendingDX = 0;
    PendingDY = 0;
  }
  TimeAccumulator = float(double(TimeAccumulator) + DeltaTime);
  // This is a fixed-step loop. A long frame runs several follow steps, and the remainder carries
  // over. The comparison is strict, so a remainder exactly equal to FollowStep waits for the next
  // tick.
  while (double(TimeAccumulator) > TAboutScene::FollowStep) {
    GLScene1.FollowStepOnce();
    TimeAccumulator = float(double(TimeAccumulator) - TAboutScene::FollowStep);
  }
  // update() only requests a repaint; the viewer draws the changed scene later.
  GLSceneViewer1->update();
}

// The title is set again on every tick, once per second.
void TFrmAbout::Timer1Timer(QObject*) { setWindowTitle(QStringLiteral("About Ondavis.")); }
