// The EGM96 lanes for AVX2 processors (built with -mavx2, never with FMA).
#include "core/f477_lanes_kernel.h"

void EGM96SynthesiseAVX2(const TEGM96LaneData& Data, const TEGM96LanePoints& Points, double* N,
                         std::size_t Count) {
  static_assert(TLanes<TVector4>::LaneCount == EGM96KernelLanesAVX2);
  TLanes<TVector4>::Synthesise(Data, Points, N, Count);
}
