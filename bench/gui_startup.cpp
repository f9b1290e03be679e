// Start-up to the main window shown, with both models loaded from the real
// data files (warm page cache): goal <= 0.8 s. Measured in-process on the
// offscreen platform: settings object, splash, main window made and shown.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/main.h"
#include "app/platform.h"
#include "app/splash.h"
#include "core/appsettings.h"

namespace {

void BM_StartupToMainWindowShown_Goal800ms(benchmark::State& State) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int Argc = 1;
  static char Name[] = "bench_gui_startup";
  static char* Argv[] = {Name, nullptr};
  static QApplication Application(Argc, Argv);
  DialogHooks().ErrorDialog = [&State](const QString& Text) {
    State.SkipWithError(Text.toStdString().c_str());
    return true;
  };
  DialogHooks().Message = [&State](const QString& Text) {
    State.SkipWithError(Text.toStdString().c_str());
  };
  for (auto _ : State) {
    InitializeAppSettings(ONDAVIS_DATA_DIR "ondavis");
    frmSplash = new TfrmSplash();
    frmSplash->show();
    QCoreApplication::processEvents();
    frmSplash->repaint();
    auto* Window = new TfrmMain();
    Window->show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(Window->FEGM2008.get());
    State.PauseTiming();
    FinalizeAppSettings();
    delete Window;
    State.ResumeTiming();
  }
}
BENCHMARK(BM_StartupToMainWindowShown_Goal800ms)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
