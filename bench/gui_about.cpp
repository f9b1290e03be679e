// The About window: what making it adds to start-up (its textures decoded
// from the real files, goal <= 0.3 s), and the frames per second of its scene
// in the 626 x 525 window (goal >= 30). The frame rate needs a display: run
// under xvfb-run -a -s "-screen 0 1280x1024x24" (Mesa's software renderer).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <sys/resource.h>

#include "about/about.h"
#include "app/platform.h"
#include "app/version.h"
#include "core/appsettings.h"

namespace {

QApplication& Application() {
  static int Argc = 1;
  static char Name[] = "bench_gui_about";
  static char* Argv[] = {Name, nullptr};
  static QApplication App = [] {
    KeepCachesAndSettingsOffTheDisk();
    return QApplication(Argc, Argv);
  }();
  static bool Settings = [] {
    InitializeAppSettings(ONDAVIS_DATA_DIR "ondavis");
    return true;
  }();
  (void)Settings;
  return App;
}

// Runs the event loop for Ms milliseconds.
void Wait(int Ms) {
  QEventLoop Loop;
  QTimer::singleShot(Ms, &Loop, &QEventLoop::quit);
  Loop.exec();
}

// Processor time of the whole process (all renderer threads) in seconds.
double ProcessSeconds() {
  rusage Usage{};
  getrusage(RUSAGE_SELF, &Usage);
  return double(Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec) +
         double(Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) * 1e-6;
}

void ReportErrorsTo(benchmark::State& State) {
  DialogHooks().ErrorDialog = [&State](const QString& Text) {
    State.SkipWithError(Text.toStdString().c_str());
    return true;
  };
}

void BM_AboutWindowMadeWithItsTextures_Goal300ms(benchmark::State& State) {
  Application();
  ReportErrorsTo(State);
  for (auto _ : State) {
    auto* Window = new TFrmAbout();
    benchmark::DoNotOptimize(Window);
    State.PauseTiming();
    delete Window;
    State.ResumeTiming();
  }
}
BENCHMARK(BM_AboutWindowMadeWithItsTextures_Goal300ms)->Unit(benchmark::kMillisecond)->Iterations(5);

// Frames that the running window shows in two seconds, after a first second
// in which the textures go up to the renderer.
void BM_AboutWindowFramesPerSecond_Goal30(benchmark::State& State) {
  Application();
  if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
    State.SkipWithError("needs a display: run under xvfb-run");
    return;
  }
  ReportErrorsTo(State);
  TFrmAbout Window;
  Window.Version = QStringLiteral(ONDAVIS_VERSION);
  Window.show();
  const QDeadlineTimer Deadline(5000);
  while (!(Window.windowHandle() && Window.windowHandle()->isExposed()) && !Deadline.hasExpired()) Wait(10);
  Wait(1000);
  double Frames = 0, Seconds = 0, Processor = 0;
  for (auto _ : State) {
    const long Start = Window.GLSceneViewer1->FramesRendered();
    const double ProcessorStart = ProcessSeconds();
    QElapsedTimer Clock;
    Clock.start();
    Wait(2000);
    Seconds += Clock.nsecsElapsed() * 1e-9;
    Frames += double(Window.GLSceneViewer1->FramesRendered() - Start);
    Processor += ProcessSeconds() - ProcessorStart;
  }
  Window.hide();
  State.counters["fps"] = Frames / Seconds;
  // Processor time a frame costs over all cores: what the rate would be on
  // a machine that gives the renderer nothing but this program's work.
  State.counters["cpu_ms_per_frame"] = Processor / Frames * 1000;
}
BENCHMARK(BM_AboutWindowFramesPerSecond_Goal30)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
