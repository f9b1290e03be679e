// The EGM96 lanes for AVX-512 processors (built with -mavx512f, never with
// FMA).
#include "core/f477_lanes_kernel.h"

void EGM96SynthesiseAVX512(const TEGM96LaneData& Data, const TEGM96LanePoints& Points, double* N,
                           std::size_t Count) {
  static_assert(TLanes<TVector8>::LaneCount == EGM96KernelLanesAVX512);
  TLanes<TVector8>::Synthesise(Data, Points, N, Count);
}
