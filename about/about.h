#pragma once
// The About window: a turning, bump-mapped 3D Earth under its atmosphere,
// lit by a sun with a lens flare, with title and credit texts over the scene
// and an in-scene item that closes the window. The left button orbits the
// camera, the right button changes its focal length, the wheel moves it
// nearer or farther, and the digit keys set the Earth's turning speed.
//
// Made once, hidden, at start-up (its creation loads the textures) and shown
// modally by Help > About; closing only hides it, so the Earth, the cameras,
// the focal length and the speed are as they were at the next opening.
// The scene is data (about/scene.h) that the handlers change and the viewer
// draws (about/viewer.h, about/scenerenderer.h).
#include <QDialog>
#include <QKeyEvent>
#include <QSet>
#include <QTimer>
#include <cstdint>

#include "about/bitmapfont.h"
#include "about/scene.h"
#include "about/scenerenderer.h"
#include "about/viewer.h"

class TFrmAbout : public QDialog {
public:
  // Builds the viewer, the cadencer and the timer (which starts), then runs
  // FormCreate; an error there is reported by the error dialog and leaves
  // the window usable.
  explicit TFrmAbout(QWidget* Parent = nullptr);
  ~TFrmAbout() override;

  // ---- Fields ------------------------------------------------------------
  QString Version;              // set by Help > About before showing
  float RotationSpeed = 0;      // degrees per second
  int32_t LastMouseX = 0;
  int32_t LastMouseY = 0;
  int32_t PendingDX = 0;        // left-drag pixels not yet applied
  int32_t PendingDY = 0;
  float TimeAccumulator = 0;    // seconds not yet spent in camera-follow steps

  // ---- The scene and its parts -------------------------------------------
  TAboutScene GLScene1;
  TEarthMaterial MatLib_Earth;
  TBitmapFont GLWindowsBitmapFont1;
  TBitmapFont GLWindowsBitmapFont3;
  TGLSceneViewer* GLSceneViewer1 = nullptr;
  TGLCadencer* GLCadencer1 = nullptr;
  QTimer* Timer1 = nullptr;

  // ---- Handlers ----------------------------------------------------------
  void FormCreate(QObject* Sender);
  void FormShow(QObject* Sender);
  void FormKeyPress(QObject* Sender, QChar& Key);
  void FormClose(QObject* Sender);
  void GLSceneViewer1MouseDown(QObject* Sender, Qt::MouseButton Button, TShiftState Shift, int X, int Y);
  void GLSceneViewer1MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void GLSceneViewer1MouseWheel(QObject* Sender, TShiftState Shift, int WheelDelta, QPoint MousePos,
                                bool& Handled);
  void GLSceneViewer1BeforeRender(QObject* Sender);
  void GLCadencer1Progress(QObject* Sender, double DeltaTime, double NewTime);
  void Timer1Timer(QObject* Sender);

  // The keyboard-state query: whether Key is held down now.
  bool IsKeyDown(int Key) const { return FKeysDown.contains(Key); }

  // Shows the window modally, centred on Owner (the main window); returns
  // when it is closed.
  void ShowModal(const QWidget& Owner);

  // The menu's item under (X, Y) becomes the selected one, or none.
  int MouseMenu(int X, int Y);

protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;

private:
  void CreateControls();
  void ConnectHandlers();
  void CreateGameMenu();
  void SetHUDTexts();
  // Viewer hidden, cadencer stopped, window closed: what Escape and the
  // menu item do.
  void CloseScene();
  QSet<int> FKeysDown;
};

// The About window, from start-up to the end of the program.
extern TFrmAbout* FrmAbout;

// What the credit lines say, and the controls hint (HUDText6).
extern const QString AboutDescription;
extern const QString AboutCredit3;
extern const QString AboutCredit4;
extern const QString AboutCredit5;
extern const QString AboutControlsHint;
