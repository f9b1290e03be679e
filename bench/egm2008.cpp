// EGM2008 engine speed on the real grid. Goals on the project's 8-core
// machine: the grid loads in at most 0.25 s from a warm page cache; Compute
// takes at most 0.35 us per random point with the 20 x 20 spline (0.1 us
// along a track, where the grid's values are in the cache) and 30 ns bilinear.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/egm2008_full_grid.h"

namespace {

const char* const GridPath = ONDAVIS_DATA_DIR "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";

TEGM2008FullGrid& Grid() {
  static TEGM2008FullGrid Loaded(GridPath);
  return Loaded;
}

struct TPosition {
  double Lat, Lon;
};

// Random points over the whole sphere (radians), west longitudes included:
// nearly every query misses the cache, so memory latency bounds these.
std::vector<TPosition> RandomPositions() {
  std::mt19937_64 Random(2008);
  std::uniform_real_distribution<double> Lat(-1.5707963267948966, 1.5707963267948966);
  std::uniform_real_distribution<double> Lon(-3.141592653589793, 6.283185307179586);
  std::vector<TPosition> Positions(1 << 16);
  for (TPosition& P : Positions) P = {Lat(Random), Lon(Random)};
  return Positions;
}

// Points along a path like the mouse's over the map: each a few nodes from
// the one before, so that the values come from the cache.
std::vector<TPosition> TrackPositions() {
  std::mt19937_64 Random(2008);
  std::uniform_real_distribution<double> Step(-2e-4, 2e-4);
  std::vector<TPosition> Positions(1 << 16);
  TPosition Here{0.6, 0.2};
  for (TPosition& P : Positions) {
    Here = {std::clamp(Here.Lat + Step(Random), -1.5, 1.5), Here.Lon + Step(Random)};
    P = Here;
  }
  return Positions;
}

void ComputeOverPositions(benchmark::State& State, const std::vector<TPosition>& Positions, bool Bilinear) {
  TEGM2008FullGrid& G = Grid();
  G.UseBilinear = Bilinear;
  std::size_t i = 0;
  for (auto _ : State) {
    const TPosition& P = Positions[i++ & (Positions.size() - 1)];
    G.Latitude = P.Lat;
    G.Longitude = P.Lon;
    benchmark::DoNotOptimize(G.Compute());
    benchmark::DoNotOptimize(G.Undulation);
  }
}

void BM_Spline_Goal_350ns(benchmark::State& State) { ComputeOverPositions(State, RandomPositions(), false); }
BENCHMARK(BM_Spline_Goal_350ns)->Unit(benchmark::kNanosecond);

void BM_Bilinear_Goal_30ns(benchmark::State& State) { ComputeOverPositions(State, RandomPositions(), true); }
BENCHMARK(BM_Bilinear_Goal_30ns)->Unit(benchmark::kNanosecond);

void BM_Spline_MouseTrack_Goal_100ns(benchmark::State& State) {
  ComputeOverPositions(State, TrackPositions(), false);
}
BENCHMARK(BM_Spline_MouseTrack_Goal_100ns)->Unit(benchmark::kNanosecond);

void BM_Bilinear_MouseTrack_Goal_30ns(benchmark::State& State) {
  ComputeOverPositions(State, TrackPositions(), true);
}
BENCHMARK(BM_Bilinear_MouseTrack_Goal_30ns)->Unit(benchmark::kNanosecond);

// Last: its many 150 MB allocations would otherwise leave the grid of the
// benchmarks above on fragmented memory.
void BM_Load_Goal_250ms(benchmark::State& State) {
  { TEGM2008FullGrid Warm(GridPath); }  // fills the page cache
  for (auto _ : State) {
    TEGM2008FullGrid Loaded(GridPath);
    benchmark::DoNotOptimize(Loaded.Data.Data());
  }
}
BENCHMARK(BM_Load_Goal_250ms)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
