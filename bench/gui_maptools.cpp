// The map tools on the main window with the real grid and coastlines.
// Goals: a zoom rebuild (copy of the map image, coastlines at the new scale,
// background copy) <= 0.15 s at any scale; a mouse move during a zoom band
// (band, read-out and the repaint it asks for) <= 8 ms at the 95th
// percentile; the JPEG export of the 8640 x 4321 map <= 1 s.
#include <benchmark/benchmark.h>

#include <QDir>
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/gui_window.h"
#include "app/main.h"
#include "app/platform.h"
#include "core/appsettings.h"

namespace {

TfrmMain& Window() { return BenchWindow("bench_gui_maptools"); }

// Argument: the view's scale in thousandths of a pixel per degree, from a
// zoom window dragged far beyond the paint box (0.1) to past the last
// zoom-in (49.4).
void BM_ZoomRebuild_Goal150ms(benchmark::State& State) {
  TfrmMain& W = Window();
  W.tbtZoomextentClick(nullptr);
  W.FView.ScaleX = W.FView.ScaleY = State.range(0) / 1000.0;
  for (auto _ : State) W.RebuildMap();
  W.tbtZoomextentClick(nullptr);
}
BENCHMARK(BM_ZoomRebuild_Goal150ms)
    ->Arg(1)->Arg(100)->Arg(500)->Arg(1544)->Arg(3089)->Arg(12356)->Arg(49422)
    ->Unit(benchmark::kMillisecond);

double Percentile95(std::vector<double> Times) {
  std::sort(Times.begin(), Times.end());
  return Times[Times.size() * 95 / 100];
}

// Moves back and forth over the paint box, as a hand drags a band; each
// move draws the band, writes the read-out and repaints the map. Argument:
// the zoom-ins before the drag.
void BM_MouseMoveDuringZoomBand_Goal8msAt95th(benchmark::State& State) {
  TfrmMain& W = Window();
  W.tbtZoomextentClick(nullptr);
  for (int i = 0; i < State.range(0); ++i) W.tbtZoominClick(nullptr);
  W.tbtZoomwindowClick(nullptr);
  std::vector<double> Times;
  for (auto _ : State) {
    W.imgGeoidMouseDown(nullptr, Qt::LeftButton, {}, 20, 20);
    for (int i = 0; i < 400; ++i) {
      const int X = 25 + (i * 7) % 520, Y = 25 + (i * 3) % 240;
      const auto Start = std::chrono::steady_clock::now();
      W.imgGeoidMouseMove(nullptr, {}, X, Y);
      Times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    }
    // A release within 2 pixels: no zoom.
    W.imgGeoidMouseMove(nullptr, {}, 21, 21);
    W.imgGeoidMouseUp(nullptr, Qt::LeftButton, {}, 21, 21);
  }
  State.counters["p95_ms"] = Percentile95(Times);
  State.counters["max_ms"] = *std::max_element(Times.begin(), Times.end());
  W.tbtZoomextentClick(nullptr);
}
BENCHMARK(BM_MouseMoveDuringZoomBand_Goal8msAt95th)->Arg(0)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond);

// A move with nothing dragged: the read-out alone.
void BM_MouseMoveReadOut(benchmark::State& State) {
  TfrmMain& W = Window();
  int i = 0;
  for (auto _ : State) {
    W.imgGeoidMouseMove(nullptr, {}, 25 + (i * 7) % 520, 25 + (i * 3) % 240);
    ++i;
  }
}
BENCHMARK(BM_MouseMoveReadOut)->Unit(benchmark::kMicrosecond);

void BM_ExportJpeg_Goal1s(benchmark::State& State) {
  TfrmMain& W = Window();
  const QString File = QDir::tempPath() + QStringLiteral("/bench_gui_maptools_export.jpg");
  DialogHooks().SaveFileName = [&](const TFileDialogOptions&) { return File; };
  for (auto _ : State) W.SaveMapAsJpeg(nullptr);
  State.counters["bytes"] = static_cast<double>(QFileInfo(File).size());
  QFile::remove(File);
}
BENCHMARK(BM_ExportJpeg_Goal1s)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
