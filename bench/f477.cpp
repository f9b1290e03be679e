// EGM96 engine: loading the two coefficient files (goal <= 0.15 s) and one
// synthesis (goal <= 0.15 ms per point, at least 3 times faster than the
// straightforward arithmetic measured in the same run, with the same bits).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "core/f477.h"
#include "tests/core/test_f477_literal.h"

namespace {

// Each call reads both coefficient files from the data directory afresh; the load benchmark times
// exactly this.
std::unique_ptr<TEGM96Undulation> LoadEngine() {
  return std::make_unique<TEGM96Undulation>(ONDAVIS_DATA_DIR);
}

// Loaded on first use and kept for the whole run, so the compute benchmarks neither pay for nor
// measure the load.
TEGM96Undulation& SharedEngine() {
  static std::unique_ptr<TEGM96Undulation> Engine = LoadEngine();
  return *Engine;
}

struct TPoint {
  double Latitude, Longitude;
};

// A fixed seed gives every run and every benchmark the same 1000 points, with longitudes from 0 to
// 360 degrees.
std::vector<TPoint> RandomPoints() {
  std::mt19937_64 Random(96);
  std::uniform_real_distribution<double> Lat(-90, 90), Lon(0, 360);
  std::vector<TPoint> Points(1000);
  for (TPoint& Point : Points) Point = {Lat(Random), Lon(Random)};
  return Points;
}

void BM_Load_goal_150ms(benchmark::State& State) {
  // DoNotOptimize keeps the load from being dropped; the engine returned is freed at the end of
  // each iteration, so its release is timed too.
  for (auto _ : State) benchmark::DoNotOptimize(LoadEngine());
}
BENCHMARK(BM_Load_goal_150ms)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_Compute_goal_0_15ms(benchmark::State& State) {
  TEGM96Undulation& Engine = SharedEngine();
  std::vector<TPoint> Points = RandomPoints();
  std::size_t i = 0;
  for (auto _ : State) {
    // The modulo cycles through the 1000 points, which are not a power of two in number.
    const TPoint& Point = Points[i++ % Points.size()];
    Engine.Latitude = Point.Latitude;
    Engine.Longitude = Point.Longitude;
    Engine.Compute();
    benchmark::DoNotOptimize(Engine.Undulation);
  }
}
BENCHMARK(BM_Compute_goal_0_15ms)->Unit(benchmark::kMicrosecond);

void BM_Compute_literal_reference(benchmark::State& State) {
  // Built on the shared engine, so it uses the same loaded coefficients and its time compares
  // directly with the engine's.
  TLiteralEGM96Synthesis Literal(SharedEngine());
  std::vector<TPoint> Points = RandomPoints();
  std::size_t i = 0;
  for (auto _ : State) {
    const TPoint& Point = Points[i++ % Points.size()];
    benchmark::DoNotOptimize(Literal.Compute(Point.Latitude, Point.Longitude));
  }
}
BENCHMARK(BM_Compute_literal_reference)->Unit(benchmark::kMicrosecond);

// Many points at once on one core, per lane path: the time per point is the
// counter "per_point" (seconds).
void ComputeManyOn(benchmark::State& State, TEGM96Undulation::TLanePath Path) {
  // A path the processor cannot run is reported as an error instead of being executed.
  if (!TEGM96Undulation::LanePathRuns(Path)) {
    State.SkipWithError("this processor does not run this path");
    return;
  }
  const TEGM96Undulation& Engine = SharedEngine();
  std::vector<TPoint> Points = RandomPoints();
  // Latitudes and longitudes go in separate arrays, as ComputeMany takes them; N receives one
  // result per point.
  std::vector<double> Lat, Lon, N(Points.size());
  for (const TPoint& Point : Points) {
    Lat.push_back(Point.Latitude);
    Lon.push_back(Point.Longitude);
  }
  for (auto _ : State) {
    Engine.ComputeMany(Lat.data(), Lon.data(), N.data(), N.size(), Path);
    benchmark::DoNotOptimize(N.data());
  }
  // A rate of points per second, inverted, gives seconds per point: 10 iterations of 1000 points
  // in 20 ms give 2e-6.
  State.counters["per_point"] = benchmark::Counter(
      static_cast<double>(State.iterations() * N.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_ComputeMany_OnePoint(benchmark::State& State) {
  ComputeManyOn(State, TEGM96Undulation::TLanePath::OnePoint);
}
void BM_ComputeMany_AVX2(benchmark::State& State) {
  ComputeManyOn(State, TEGM96Undulation::TLanePath::AVX2);
}
void BM_ComputeMany_AVX512(benchmark::State& State) {
  ComputeManyOn(State, TEGM96Undulation::TLanePath::AVX512);
}
// All three paths are registered; on a processor without one, its result shows the skip error.
BENCHMARK(BM_ComputeMany_OnePoint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeMany_AVX2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeMany_AVX512)->Unit(benchmark::kMillisecond);

}  // namespace
