#include "about/viewer.h"

#include <QMouseEvent>
#include <QOpenGLContext>
#include <QWheelEvent>
#include <algorithm>

#include "app/platform.h"

TShiftState ShiftStateOf(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers) {
  TShiftState Shift = 0;
  if (Modifiers & Qt::ShiftModifier) Shift |= ssShift;
  if (Modifiers & Qt::AltModifier) Shift |= ssAlt;
  if (Modifiers & Qt::ControlModifier) Shift |= ssCtrl;
  if (Buttons & Qt::LeftButton) Shift |= ssLeft;
  if (Buttons & Qt::RightButton) Shift |= ssRight;
  if (Buttons & Qt::MiddleButton) Shift |= ssMiddle;
  return Shift;
}

TGLSceneViewer::TGLSceneViewer(QWidget* Parent, const TAboutScene& Scene, const TEarthMaterial& Material,
                               const TBitmapFont& Font1, const TBitmapFont& Font3)
    : QOpenGLWidget(Parent), FScene(Scene), FMaterial(Material), FFont1(Font1), FFont3(Font3) {
  setMouseTracking(true);
}

TGLSceneViewer::~TGLSceneViewer() {
  // The base class's destructor deletes the context after this one has run,
  // when the renderer is already gone: its signal must not reach this
  // object any more, so the GL objects are released here.
  if (context()) disconnect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TGLSceneViewer::ReleaseGL);
  ReleaseGL();
}

void TGLSceneViewer::SetMultisampling(int Samples) {
  QSurfaceFormat Format = format();
  Format.setSamples(Samples);
  setFormat(Format);
}

void TGLSceneViewer::ReleaseGL() {
  if (!context()) return;
  makeCurrent();
  FRenderer.Release();
  doneCurrent();
}

void TGLSceneViewer::initializeGL() {
  // A context made anew (the widget moved to another window) needs its own
  // objects; those of the old one go with it.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &TGLSceneViewer::ReleaseGL, Qt::UniqueConnection);
  try {
    FRenderer.Initialize();
  } catch (...) {
    // Reported once the frame is done: a dialog's event loop inside the
    // widget's own GL set-up would paint into a half-made context. The
    // viewer then stays black.
    const std::exception_ptr Error = std::current_exception();
    QTimer::singleShot(0, this, [Error] { RunHandler([Error] { std::rethrow_exception(Error); }); });
  }
}

void TGLSceneViewer::paintGL() {
  if (OnBeforeRender) OnBeforeRender();
  FRenderer.Render(FScene, FMaterial, FFont1, FFont3, size(), devicePixelRatioF());
  ++FFrames;
}

void TGLSceneViewer::mousePressEvent(QMouseEvent* Event) {
  if (!OnMouseDown) return;
  const QPoint P = Event->position().toPoint();
  OnMouseDown(Event->button(), ShiftStateOf(Event->buttons(), Event->modifiers()), P.x(), P.y());
}

void TGLSceneViewer::mouseMoveEvent(QMouseEvent* Event) {
  if (!OnMouseMove) return;
  const QPoint P = Event->position().toPoint();
  OnMouseMove(ShiftStateOf(Event->buttons(), Event->modifiers()), P.x(), P.y());
}

void TGLSceneViewer::wheelEvent(QWheelEvent* Event) {
  bool Handled = false;
  if (OnMouseWheel)
    OnMouseWheel(ShiftStateOf(Event->buttons(), Event->modifiers()), Event->angleDelta().y(),
                 Event->position().toPoint(), Handled);
  Event->setAccepted(Handled);
}

void TGLSceneViewer::showEvent(QShowEvent* Event) {
  QOpenGLWidget::showEvent(Event);
  emit VisibilityChanged();
}

void TGLSceneViewer::hideEvent(QHideEvent* Event) {
  QOpenGLWidget::hideEvent(Event);
  emit VisibilityChanged();
}

// ---------------------------------------------------------------------------

namespace {
// The slow tick for frames that do not come.
constexpr int FallbackTickMs = 40;
}  // namespace

TGLCadencer::TGLCadencer(QObject* Parent, TGLSceneViewer* Viewer) : QObject(Parent), FViewer(Viewer) {
  FClock.start();
  FTick.setInterval(FallbackTickMs);
  connect(&FTick, &QTimer::timeout, this, [this] {
    if (FClock.nsecsElapsed() - FLastStep >= qint64(FallbackTickMs) * 1000000) ScheduleStep();
  });
  connect(FViewer, &QOpenGLWidget::frameSwapped, this, [this] { ScheduleStep(); });
  connect(FViewer, &TGLSceneViewer::VisibilityChanged, this, [this] { Reconsider(); });
}

void TGLCadencer::SetEnabled(bool Enabled) {
  FEnabled = Enabled;
  Reconsider();
}

void TGLCadencer::Reconsider() {
  const bool Run = FEnabled && FViewer->isVisible();
  if (Run == FRunning) return;
  FRunning = Run;
  if (Run) {
    // Time spent stopped is no animation time.
    FLastStep = FClock.nsecsElapsed();
    FTick.start();
    ScheduleStep();
  } else {
    FTick.stop();
  }
}

// Steps come through the event loop, so that input between two frames is
// handled between two steps.
void TGLCadencer::ScheduleStep() {
  if (!FRunning || FStepPending) return;
  FStepPending = true;
  QMetaObject::invokeMethod(this, [this] { Step(); }, Qt::QueuedConnection);
}

void TGLCadencer::Step() {
  FStepPending = false;
  if (!FRunning) return;
  const qint64 Now = FClock.nsecsElapsed();
  const double DeltaTime = std::min(double(Now - FLastStep) * 1e-9, MaxDeltaTime);
  FLastStep = Now;
  FTime += DeltaTime;
  if (OnProgress) RunHandler([&] { OnProgress(DeltaTime, FTime); });
}
