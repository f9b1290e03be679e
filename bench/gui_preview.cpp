// The import-format dialog's preview, and the open command around it, with
// the files a user may pick: a million points, and files that a text widget
// cannot take (tens of megabytes of blank lines, one line of a gigabyte).
// Goals: the preview of a 1,000,000-line file (40 MB) shown in at most
// 0.6 s; at most 500 MB for the whole program with such a file previewed,
// imported and computed with EGM2008; a line of 200 MB made of fields opened
// and refused in at most 1 s, adding at most twice the file's size. The
// other files have no time goal: they must show, cut where a line is too
// long, in memory of the order of the file's size.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "bench/gui_window.h"
#include "app/importformat.h"
#include "app/main.h"
#include "app/platform.h"
#include "core/appsettings.h"

namespace {

// ---- Files ------------------------------------------------------------------

// A file of Size bytes: Block again and again, the last one cut.
QString WriteRepeated(const QTemporaryDir& Dir, const QString& Name, qint64 Size, const std::string& Block) {
  QFile File(Dir.filePath(Name));
  if (!File.open(QIODevice::WriteOnly)) return {};
  for (qint64 Left = Size; Left > 0; Left -= static_cast<qint64>(Block.size()))
    File.write(Block.data(), std::min<qint64>(Left, static_cast<qint64>(Block.size())));
  return File.fileName();
}

// A file of Size bytes, each Fill, written a megabyte at a time.
QString WriteFilled(const QTemporaryDir& Dir, const QString& Name, qint64 Size, char Fill) {
  return WriteRepeated(Dir, Name, Size, std::string(1 << 20, Fill));
}

// One line of Size bytes made of short number fields ("12.5,12.5,..."):
// the import refuses it by its field count.
QString WriteLineOfFields(const QTemporaryDir& Dir, qint64 Size) {
  std::string Block;
  while (Block.size() < (1 << 20)) Block += "12.5,";
  return WriteRepeated(Dir, "fields.txt", Size, Block);
}

// ---- The dialog on its own --------------------------------------------------

QApplication& Application() { return BenchApplication("bench_gui_preview"); }

// The file read, shown in the dialog and painted. Memory: the peak above
// what the process held before, and what stays after the preview.
void MeasurePreview(benchmark::State& State, const QString& Input, double GoalSeconds) {
  Application();
  TfrmSpecFormat Dialog;
  double Peak = 0, Kept = 0;
  for (auto _ : State) {
    State.PauseTiming();
    Dialog.Memo1->ShowFile({});
    (void)Dialog.TakeFileBytes();
    const double Before = StatusMegabytes("VmRSS");
    ResetPeakMemory();
    State.ResumeTiming();
    Dialog.LoadPreview(Input);
    Dialog.show();
    QApplication::processEvents();
    State.PauseTiming();
    Peak = StatusMegabytes("VmHWM") - Before;
    Kept = StatusMegabytes("VmRSS") - Before;
    Dialog.hide();
    State.ResumeTiming();
  }
  State.counters["lines"] = static_cast<double>(Dialog.Memo1->LineCount());
  State.counters["cut_lines"] = static_cast<double>(Dialog.Memo1->CutLines().size());
  State.counters["file_MB"] = static_cast<double>(QFile(Input).size()) / (1 << 20);
  State.counters["peak_added_MB"] = Peak;
  State.counters["kept_MB"] = Kept;
  if (GoalSeconds > 0) State.counters["goal_s"] = GoalSeconds;
}

void BM_Preview_MillionPoints_Goal_0_6s(benchmark::State& State) {
  QTemporaryDir Dir;
  MeasurePreview(State, WriteMillionPoints(Dir), 0.6);
}

void BM_Preview_BlankLines_10MB(benchmark::State& State) {
  QTemporaryDir Dir;
  MeasurePreview(State, WriteFilled(Dir, "blank10.txt", 10 << 20, '\n'), 0);
}

void BM_Preview_BlankLines_40MB(benchmark::State& State) {
  QTemporaryDir Dir;
  MeasurePreview(State, WriteFilled(Dir, "blank40.txt", 40 << 20, '\n'), 0);
}

void BM_Preview_OneLine_1GB(benchmark::State& State) {
  QTemporaryDir Dir;
  MeasurePreview(State, WriteFilled(Dir, "line.txt", qint64(1) << 30, '7'), 0);
}

}  // namespace

BENCHMARK(BM_Preview_MillionPoints_Goal_0_6s)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Preview_BlankLines_10MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Preview_BlankLines_40MB)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Preview_OneLine_1GB)->Unit(benchmark::kMillisecond)->Iterations(1);

namespace {

// ---- Through the main window -------------------------------------------------

TfrmMain& Window() { return BenchWindow("bench_gui_preview"); }

// File > Open with the file answered in the open dialog and "P  N  E  Z"
// chosen in the import-format dialog, then Compute with EGM2008 of the
// typed point and every imported one. The peak is the whole program's:
// window, map, both models and the file's points.
void OpenAndCompute(benchmark::State& State, const QString& Input, double GoalMB) {
  TfrmMain& W = Window();
  std::chrono::steady_clock::time_point Start;
  double Preview = 0, Import = 0, Compute = 0, Peak = 0, PreviewPeak = 0, ImportPeak = 0;
  const double Before = StatusMegabytes("VmRSS");
  DialogHooks().OpenFileName = [&](const TFileDialogOptions&) { return Input; };
  DialogHooks().ImportFormat = [&](QDialog& Shown) {
    QApplication::processEvents();
    Preview = SecondsSince(Start);
    PreviewPeak = StatusMegabytes("VmHWM");
    auto& Format = static_cast<TfrmSpecFormat&>(Shown);
    Format.cmbDataOrder->setCurrentIndex(3);
    Format.cmdImport->click();
    Start = std::chrono::steady_clock::now();
  };
  W.cmbGeoidModel->setCurrentIndex(1);
  W.txtLat->setText("13 45 30.5");
  W.txtLong->setText("100 30 15");
  W.txtEllHi->setText("250");
  for (auto _ : State) {
    ResetPeakMemory();
    Start = std::chrono::steady_clock::now();
    W.mnuFileOpenClick(W.mnuFileOpen);
    Import = SecondsSince(Start);
    ImportPeak = StatusMegabytes("VmHWM");
    Start = std::chrono::steady_clock::now();
    W.cmdComputeClick(W.cmdCompute);
    Compute = SecondsSince(Start);
    Peak = StatusMegabytes("VmHWM");
  }
  // The window's own hooks stay: a later benchmark's import may report.
  DialogHooks().OpenFileName = nullptr;
  DialogHooks().ImportFormat = nullptr;
  State.counters["points"] = static_cast<double>(W.FLines.size());
  State.counters["preview_s"] = Preview;
  State.counters["import_s"] = Import;
  State.counters["compute_s"] = Compute;
  State.counters["before_MB"] = Before;
  State.counters["preview_peak_MB"] = PreviewPeak;
  State.counters["import_peak_MB"] = ImportPeak;
  State.counters["import_added_MB"] = ImportPeak - Before;
  State.counters["file_MB"] = static_cast<double>(QFile(Input).size()) / (1 << 20);
  State.counters["peak_MB"] = Peak;
  if (GoalMB > 0) State.counters["goal_MB"] = GoalMB;
}

void BM_OpenAndCompute_MillionPoints_Goal_500MB(benchmark::State& State) {
  QTemporaryDir Dir;
  OpenAndCompute(State, WriteMillionPoints(Dir), 500);
}

void BM_OpenAndCompute_OneLine_1GB(benchmark::State& State) {
  QTemporaryDir Dir;
  OpenAndCompute(State, WriteFilled(Dir, "line.txt", qint64(1) << 30, '7'), 0);
}

void BM_OpenAndCompute_OneLineOfFields_200MB_Goal_1s_Adds400MB(benchmark::State& State) {
  QTemporaryDir Dir;
  OpenAndCompute(State, WriteLineOfFields(Dir, qint64(200) << 20), 0);
  State.counters["goal_import_s"] = 1;
  State.counters["goal_import_added_MB"] = 400;
}

}  // namespace

BENCHMARK(BM_OpenAndCompute_MillionPoints_Goal_500MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenAndCompute_OneLine_1GB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenAndCompute_OneLineOfFields_200MB_Goal_1s_Adds400MB)->Unit(benchmark::kMillisecond)->Iterations(1);
