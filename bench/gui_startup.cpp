// Start-up as the user meets it: from the start of a new process to its main
// window shown with the map painted, both models loaded from the real data
// files (warm page cache). Goal <= 1.2 s under Xvfb: run this program with
// xvfb-run -a -s "-screen 0 1280x1024x24"; without a display it uses Qt's
// offscreen platform. Also reports the process's peak memory at that moment
// (goal <= 700 MB).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "about/about.h"
#include "app/importformat.h"
#include "app/main.h"
#include "app/platform.h"
#include "app/splash.h"
#include "core/appsettings.h"

extern char** environ;

namespace {

constexpr const char* ChildFlag = "--startup-child";

// Peak resident memory of this process so far, in megabytes.
double PeakMegabytes() {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.rfind("VmHWM:", 0) == 0) return std::atof(Line.c_str() + 6) / 1024.0;
  return 0;
}

// The child: the program's start-up (settings, splash, main window made and
// shown), then its peak memory to the parent through Report, and out.
int RunChild(int argc, char* argv[], int Report) {
  if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  KeepCachesAndSettingsOffTheDisk();
  QApplication Application(argc, argv);
  InitializeAppSettings(ONDAVIS_DATA_DIR "ondavis");
  DialogHooks().ErrorDialog = [](const QString& Text) {
    std::fprintf(stderr, "error: %s\n", qPrintable(Text));
    std::_Exit(2);
    return true;
  };
  DialogHooks().Message = [](const QString& Text) { std::fprintf(stderr, "message: %s\n", qPrintable(Text)); };
  frmSplash = new TfrmSplash();
  frmSplash->show();
  QCoreApplication::processEvents();
  frmSplash->repaint();
  auto* Window = new TfrmMain();
  // The other two windows, made hidden as the program's start-up makes them
  // (the About window decodes its textures).
  frmSpecFormat = new TfrmSpecFormat();
  FrmAbout = new TFrmAbout();
  Window->show();
  while (!Window->windowHandle() || !Window->windowHandle()->isExposed())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
  Window->imggeoid->repaint();
  const std::string Peak = std::to_string(PeakMegabytes()) + "\n";
  if (write(Report, Peak.data(), Peak.size()) < 0) std::_Exit(3);
  std::_Exit(0);  // the start-up is measured, not the shut-down
}

void BM_ProcessStartToMainWindowShown_Goal1200ms(benchmark::State& State) {
  double Peak = 0;
  for (auto _ : State) {
    int Pipe[2];
    if (pipe(Pipe) != 0) return State.SkipWithError("no pipe");
    const std::string Fd = std::to_string(Pipe[1]);
    char Self[] = "/proc/self/exe";
    char* Args[] = {Self, const_cast<char*>(ChildFlag), const_cast<char*>(Fd.c_str()), nullptr};
    pid_t Child;
    const auto Start = std::chrono::steady_clock::now();
    if (posix_spawn(&Child, Self, nullptr, nullptr, Args, environ) != 0) return State.SkipWithError("no child");
    close(Pipe[1]);
    char Text[64] = {};
    const ssize_t Got = read(Pipe[0], Text, sizeof Text - 1);
    const auto End = std::chrono::steady_clock::now();
    close(Pipe[0]);
    int Status = 0;
    waitpid(Child, &Status, 0);
    if (Got <= 0) return State.SkipWithError("the child did not start");
    Peak = std::max(Peak, std::atof(Text));
    State.SetIterationTime(std::chrono::duration<double>(End - Start).count());
  }
  State.counters["peak_MB_goal700"] = Peak;
}
BENCHMARK(BM_ProcessStartToMainWindowShown_Goal1200ms)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char* argv[]) {
  if (argc == 3 && std::strcmp(argv[1], ChildFlag) == 0) return RunChild(1, argv, std::atoi(argv[2]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
