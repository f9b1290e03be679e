// A million-point file through the point-file path without dialogs: import
// ("P  N  E  Z"), Compute of every point with EGM2008 (20 x 20 spline on the
// real grid) and tab-separated export. Goal: at most 3 s for all three.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>

#include "app/importformat.h"
#include "app/pointfiles.h"
#include "core/egm2008_full_grid.h"

namespace {

constexpr int PointCount = 1000000;
constexpr double DegreesToRadians = 0.017453292519943295;

// A "P  N  E  Z" file of PointCount points spread over the globe.
QString WritePointFile(const QTemporaryDir& Dir) {
  const QString Name = Dir.filePath("points.txt");
  std::mt19937_64 Random(2008);
  std::uniform_real_distribution<double> Lat(-90.0, 90.0), Lon(-180.0, 360.0), Height(-50.0, 3000.0);
  std::string Text;
  Text.reserve(static_cast<size_t>(PointCount) * 48);
  char Line[128];
  for (int i = 0; i < PointCount; ++i) {
    std::snprintf(Line, sizeof Line, "P%07d,%.7f,%.7f,%.3f\r\n", i, Lat(Random), Lon(Random), Height(Random));
    Text += Line;
  }
  QFile File(Name);
  if (!File.open(QIODevice::WriteOnly)) return {};
  File.write(Text.data(), static_cast<qint64>(Text.size()));
  return Name;
}

// What Compute does to each line of a "P  N  E  Z" list: the point's own
// fields, then N and H = h - N.
void ComputeLines(TPointLines& Lines, TEGM2008FullGrid& Engine) {
  Engine.UseBilinear = false;
  for (std::string& Line : Lines) {
    const TFieldList Fields = SplitFields(Line, ',');
    const double Lat = ParseFloat(Fields[1]);
    const double Lon = ParseFloat(Fields[2]);
    const double Height = ParseFloat(Fields[3]);
    Engine.Latitude = Lat * DegreesToRadians;
    Engine.Longitude = Lon * DegreesToRadians;
    Engine.Compute();
    const double N = Engine.Undulation;
    Line = JoinPointFields(TFieldList({Fields[0], Fields[1], Fields[2], Fields[3]}));
    Line += ',';
    Line += FormatFixed(N, 4, 8);
    Line += ',';
    Line += FormatFixed(Height - N, 3, 8);
  }
}

double SecondsSince(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_MillionPoints_ImportComputeExport_Goal3s(benchmark::State& State) {
  static std::unique_ptr<TEGM2008FullGrid> Engine = std::make_unique<TEGM2008FullGrid>(
      std::string(ONDAVIS_DATA_DIR) + "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted");
  QTemporaryDir Dir;
  const QString Input = WritePointFile(Dir);
  const QString Output = Dir.filePath("result.txt");
  double Import = 0, Compute = 0, Export = 0;
  for (auto _ : State) {
    auto Start = std::chrono::steady_clock::now();
    TPointImport Points = ImportPointFile(Input, doPNEZ);
    Import = SecondsSince(Start);
    Start = std::chrono::steady_clock::now();
    ComputeLines(Points.Lines, *Engine);
    Compute = SecondsSince(Start);
    Start = std::chrono::steady_clock::now();
    SaveResultFile(Output, Points.Lines, true);
    Export = SecondsSince(Start);
    if (Points.Lines.size() != static_cast<size_t>(PointCount)) State.SkipWithError("points lost in the import");
  }
  State.counters["import_s"] = Import;
  State.counters["compute_s"] = Compute;
  State.counters["export_s"] = Export;
  State.counters["total_s"] = Import + Compute + Export;
  State.counters["goal_s"] = 3.0;
}

}  // namespace

BENCHMARK(BM_MillionPoints_ImportComputeExport_Goal3s)->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {

// The import-format dialog's preview of the same million-line file, loaded
// and shown. No goal: it measures what the whole-file preview costs.
void BM_MillionLinePreview(benchmark::State& State) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static int Argc = 1;
  static char Name[] = "bench_gui_pointfiles";
  static char* Argv[] = {Name, nullptr};
  static QApplication Application(Argc, Argv);
  QTemporaryDir Dir;
  const QString Input = WritePointFile(Dir);
  TfrmSpecFormat Dialog;
  for (auto _ : State) {
    Dialog.LoadPreview(Input);
    Dialog.show();
    QApplication::processEvents();
    State.PauseTiming();
    Dialog.hide();
    State.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_MillionLinePreview)->Unit(benchmark::kMillisecond)->Iterations(3);
