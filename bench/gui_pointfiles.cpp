// A million-point file through the point-file path without dialogs: import
// ("P  N  E  Z") and grid fill, Compute of every point with EGM2008 (20 x 20
// spline on the real grid) and tab-separated save. Goal: at most 1.2 s and
// 320 MB for the whole path. The same save again over the file with a second
// link, which is written in place: at most 1.3 times the time of the save
// before it, within the same 320 MB.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <unistd.h>

#include "bench/gui_window.h"
#include "app/importformat.h"
#include "app/inoutgrid.h"
#include "app/pointfiles.h"
#include "core/egm2008_full_grid.h"
#include "core/workers.h"

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;

// Compute's batch over the point list in its three steps: the list's
// coordinate arrays, N of every point on all cores with the spline, then N
// and H stored in the list.
void ComputePoints(TPointList& Points, const TEGM2008FullGrid& Engine) {
  std::vector<double> N(Points.size());
  const double* Lat = Points.Latitudes().data();
  const double* Lon = Points.Longitudes().data();
  RunInParts(Points.size(), 4096, [&](std::size_t Begin, std::size_t End) {
    for (std::size_t i = Begin; i < End; ++i)
      N[i] = Engine.UndulationAt(Lat[i] * DegreesToRadians, Lon[i] * DegreesToRadians, false);
  });
  Points.SetUndulations(N);
}

// The import as the open command makes it, without the dialog: the file's
// bytes as the preview reads them, imported in the data order, and freed
// before the grid is filled.
TPointImport ImportFile(const QString& FileName, int32_t DataOrder) {
  return ImportPointText(ReadPointFile(FileName).View(), DataOrder);
}

QApplication& Application() { return BenchApplication("bench_gui_pointfiles"); }

// The whole path without the preview: import, grid fill, Compute with
// EGM2008 (grid refilled), tab-separated save; then the save in place. Peak
// memory is that of the process during the path, the EGM2008 grid (150 MB)
// included, the making of the test file not.
void BM_MillionPoints_ImportComputeSave_Goal1_2s_320MB(benchmark::State& State) {
  Application();
  static std::unique_ptr<TEGM2008FullGrid> Engine = std::make_unique<TEGM2008FullGrid>(
      std::string(ONDAVIS_DATA_DIR) + "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted");
  QTemporaryDir Dir;
  const QString Input = WriteMillionPoints(Dir);
  const QString Output = Dir.filePath("result.txt");
  const QByteArray OutputName = QFile::encodeName(Output), SecondLink = QFile::encodeName(Dir.filePath("link.txt"));
  TVardelGrid Grid(nullptr);
  Grid.DataOrder = doPNEZ;
  double Import = 0, Fill = 0, Compute = 0, Save = 0, SaveInPlace = 0;
  ResetPeakMemory();
  for (auto _ : State) {
    Grid.ClearData();
    auto Start = std::chrono::steady_clock::now();
    TPointImport Points = ImportFile(Input, doPNEZ);
    Import = SecondsSince(Start);
    Start = std::chrono::steady_clock::now();
    Grid.FillFromList(Points.Points);
    Fill = SecondsSince(Start);
    Start = std::chrono::steady_clock::now();
    ComputePoints(Points.Points, *Engine);
    Grid.FillFromList(Points.Points);
    Compute = SecondsSince(Start);
    Start = std::chrono::steady_clock::now();
    SaveResultFile(Output, Points.Points, true);
    Save = SecondsSince(Start);
    if (::link(OutputName.constData(), SecondLink.constData()) != 0) {
      State.SkipWithError("no second link");
      break;
    }
    Start = std::chrono::steady_clock::now();
    SaveResultFile(Output, Points.Points, true);
    SaveInPlace = SecondsSince(Start);
    ::unlink(SecondLink.constData());
    if (Points.Points.size() != static_cast<size_t>(MillionPoints)) State.SkipWithError("points lost in the import");
    Grid.ClearData();
  }
  State.counters["import_s"] = Import;
  State.counters["grid_fill_s"] = Fill;
  State.counters["compute_s"] = Compute;
  State.counters["save_s"] = Save;
  State.counters["total_s"] = Import + Fill + Compute + Save;
  State.counters["goal_s"] = 1.2;
  State.counters["save_in_place_s"] = SaveInPlace;
  State.counters["in_place_vs_save"] = SaveInPlace / Save;
  State.counters["goal_in_place_vs_save"] = 1.3;
  State.counters["peak_MB"] = StatusMegabytes("VmHWM");
  State.counters["goal_MB"] = 320;
}

}  // namespace

BENCHMARK(BM_MillionPoints_ImportComputeSave_Goal1_2s_320MB)->Unit(benchmark::kMillisecond)->Iterations(3);
