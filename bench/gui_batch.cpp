// Compute through the main window with imported points: the typed point,
// then every point of the list recomputed, the grid refilled and the current
// point shown. Goals: 100,000 points with EGM2008 <= 0.3 s and with EGM96
// <= 1 s; 1,000,000 points with EGM2008 <= 0.4 s. A switch of model, which
// drops the results of a computed list of 1,000,000 points: <= 10 ms, quick
// enough for a combo box.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/gui_window.h"
#include "app/main.h"
#include "app/platform.h"
#include "core/appsettings.h"

namespace {


TfrmMain& Window() { return BenchWindow("bench_gui_batch"); }

// A "P  N  E  Z" point list over the globe, as the import takes it.
TPointList PointList(int PointCount) {
  std::mt19937_64 Random(96);
  std::uniform_real_distribution<double> Lat(-90.0, 90.0), Lon(-180.0, 360.0), Height(-50.0, 3000.0);
  std::string Text;
  char Line[128];
  for (int i = 0; i < PointCount; ++i) {
    std::snprintf(Line, sizeof Line, "P%06d,%.7f,%.7f,%.3f\n", i, Lat(Random), Lon(Random), Height(Random));
    Text += Line;
  }
  return ImportPointText(Text, doPNEZ).Points;
}

void RunBatch(benchmark::State& State, int Model, int PointCount, double GoalSeconds) {
  TfrmMain& W = Window();
  W.FLines = PointList(PointCount);
  W.FGrid->DataOrder = doPNEZ;
  W.FPointsLoaded = 1;
  W.cmbGeoidModel->setCurrentIndex(Model);
  W.txtLat->setText("13 45 30.5");
  W.txtLong->setText("100 30 15");
  W.txtEllHi->setText("250");
  for (auto _ : State) {
    W.cmdComputeClick(W.cmdCompute);
    benchmark::DoNotOptimize(W.FLines.ResultText(PointCount - 1).data());
  }
  if (W.FLines.size() != static_cast<std::size_t>(PointCount) || W.FGrid->model()->rowCount() != PointCount)
    State.SkipWithError("the batch did not rewrite every point");
  State.counters["points"] = PointCount;
  State.counters["goal_s"] = GoalSeconds;
}

void BM_Batch100k_EGM2008_goal_0_3s(benchmark::State& State) { RunBatch(State, 1, 100000, 0.3); }
void BM_Batch100k_EGM96_goal_1s(benchmark::State& State) { RunBatch(State, 0, 100000, 1); }
void BM_Batch1M_EGM2008_goal_0_4s(benchmark::State& State) { RunBatch(State, 1, 1000000, 0.4); }

void BM_ModelSwitch1M_goal_10ms(benchmark::State& State) {
  constexpr int PointCount = 1000000;
  TfrmMain& W = Window();
  W.FLines = PointList(PointCount);
  W.FGrid->DataOrder = doPNEZ;
  W.FGrid->FillFromList(W.FLines);
  const std::vector<double> N(PointCount, 5.5);
  for (auto _ : State) {
    State.PauseTiming();
    W.FLines.SetUndulations(N);
    State.ResumeTiming();
    W.cmbGeoidModel->setCurrentIndex(1 - W.cmbGeoidModel->currentIndex());
  }
  if (W.FLines.Computed()) State.SkipWithError("the switch kept the results");
  State.counters["points"] = PointCount;
  State.counters["goal_s"] = 0.01;
}

}  // namespace

BENCHMARK(BM_Batch100k_EGM2008_goal_0_3s)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Batch100k_EGM96_goal_1s)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Batch1M_EGM2008_goal_0_4s)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ModelSwitch1M_goal_10ms)->Unit(benchmark::kMillisecond)->Iterations(5);
