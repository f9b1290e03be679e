#pragma once
// The About window's scene viewer, an OpenGL widget, and the cadencer that
// drives the scene's animation.
#include <QElapsedTimer>
#include <QObject>
#include <QOpenGLWidget>
#include <QTimer>
#include <functional>

#include "about/bitmapfont.h"
#include "about/scene.h"
#include "about/scenerenderer.h"

// The keys and mouse buttons held during a mouse event.
enum TShiftFlag : unsigned {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
};
using TShiftState = unsigned;
TShiftState ShiftStateOf(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers);

// Renders the scene through its viewing camera; hands mouse and wheel events
// to its handlers and runs OnBeforeRender before each frame.
class TGLSceneViewer : public QOpenGLWidget {
  Q_OBJECT
public:
  TGLSceneViewer(QWidget* Parent, const TAboutScene& Scene, const TEarthMaterial& Material,
                 const TBitmapFont& Font1, const TBitmapFont& Font3);
  ~TGLSceneViewer() override;

  // Sets Samples-fold multisampling (takes effect when the viewer first
  // shows).
  void SetMultisampling(int Samples);

  std::function<void(Qt::MouseButton Button, TShiftState Shift, int X, int Y)> OnMouseDown;
  std::function<void(TShiftState Shift, int X, int Y)> OnMouseMove;
  std::function<void(TShiftState Shift, int WheelDelta, QPoint Position, bool& Handled)> OnMouseWheel;
  std::function<void()> OnBeforeRender;

  // Frames drawn since the viewer was made.
  long FramesRendered() const { return FFrames; }

signals:
  // The viewer was shown or hidden.
  void VisibilityChanged();

protected:
  void initializeGL() override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;

private:
  void ReleaseGL();
  const TAboutScene& FScene;
  const TEarthMaterial& FMaterial;
  const TBitmapFont& FFont1;
  const TBitmapFont& FFont3;
  TSceneRenderer FRenderer;
  long FFrames = 0;
};

// Steps the animation with the time that passed since the last step, at most
// MaxDeltaTime, and hands the step's duration and the cadencer's time (the
// sum of all steps) to OnProgress.
//
// It steps once per frame that the viewer shows, as fast as frames come, and
// only while it is enabled and the viewer is visible: a hidden window costs
// nothing. Where no frame comes (the window covered), a slow tick keeps the
// animation going.
class TGLCadencer : public QObject {
public:
  TGLCadencer(QObject* Parent, TGLSceneViewer* Viewer);

  double MaxDeltaTime = 0.02;
  std::function<void(double DeltaTime, double NewTime)> OnProgress;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Enabled);
  // True while steps are being made.
  bool Running() const { return FRunning; }

private:
  void Reconsider();
  void Step();
  void ScheduleStep();
  TGLSceneViewer* FViewer;
  bool FEnabled = false;
  bool FRunning = false;
  bool FStepPending = false;
  double FTime = 0;
  QElapsedTimer FClock;
  qint64 FLastStep = 0;  // nanoseconds on FClock
  QTimer FTick;
};
