// The EGM96 lanes for AVX2 processors, built with -mavx2 and, as all the
// program, with -ffp-contract=off: no product and sum are fused.
#include "core/f477_lanes_kernel.h"

// Built for a narrower set, the file would give the same bits and the AVX2
// path would run no AVX2 code, unnoticed by any result.
#ifndef __AVX2__
#error "f477_lanes_avx2.cpp is the AVX2 kernel: build it with AVX2"
#endif

void EGM96SynthesiseAVX2(const TEGM96LaneData& Data, const TEGM96LanePoints& Points, double* N,
                         std::size_t Count) {
  static_assert(TLanes<TVector4>::LaneCount == EGM96KernelLanesAVX2);
  TLanes<TVector4>::Synthesise(Data, Points, N, Count);
}
