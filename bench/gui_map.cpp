// The geoid map with the real EGM2008 grid and coastline file. Goals: the
// colour image of the whole grid <= 250 ms; the whole start-up build (image,
// border cut, coastlines at the world scale, background copy, legend)
// <= 500 ms; one paint of the world view with marker and graticule <= 8 ms.
// For comparison, the ramp evaluated once per grid value on one core.
#include <benchmark/benchmark.h>

#include "bench/gui_window.h"
#include "app/main.h"
#include "app/platform.h"
#include "core/appsettings.h"
#include "core/egm2008_full_grid.h"
#include "mapview/geoidimage.h"

namespace {

TfrmMain& Window() { return BenchWindow("bench_gui_map"); }

void BM_GeoidImage_Goal250ms(benchmark::State& State) {
  TfrmMain& W = Window();
  QImage Image;
  for (auto _ : State)
    W.DrawGeoidImage(Image, W.FMinN, W.FMaxN, W.FValues, 0, W.FRows, 0, W.FCols);
  State.counters["pixels"] = static_cast<double>(Image.width()) * Image.height();
}
BENCHMARK(BM_GeoidImage_Goal250ms)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_GeoidImageRampPerValue(benchmark::State& State) {
  TfrmMain& W = Window();
  const float* Values = W.FValues.Data();
  const std::size_t Count = W.FValues.Length();
  for (auto _ : State) {
    uint32_t Sum = 0;
    for (std::size_t i = 0; i < Count; ++i) Sum += GeoidPixel(Values[i], W.FMinN, W.FMaxN);
    benchmark::DoNotOptimize(Sum);
  }
}
BENCHMARK(BM_GeoidImageRampPerValue)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MapStartupBuild_Goal500ms(benchmark::State& State) {
  TfrmMain& W = Window();
  for (auto _ : State) {
    State.PauseTiming();
    W.FCoastlines.clear();
    State.ResumeTiming();
    W.BuildMap();
  }
}
BENCHMARK(BM_MapStartupBuild_Goal500ms)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PaintWorldView_Goal8ms(benchmark::State& State) {
  TfrmMain& W = Window();
  W.FHasResult = true;
  W.PlaceMarker(147.0f, -6.0f);
  for (auto _ : State) W.imggeoid->repaint();
}
BENCHMARK(BM_PaintWorldView_Goal8ms)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
