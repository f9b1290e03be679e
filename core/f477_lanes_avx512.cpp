// The EGM96 lanes for AVX-512 processors, built with -mavx512f and, as all
// the program, with -ffp-contract=off: no product and sum are fused.
#include "core/f477_lanes_kernel.h"

// Built for a narrower set, the file would give the same bits and the
// AVX-512 path would run no AVX-512 code, unnoticed by any result.
#ifndef __AVX512F__
#error "f477_lanes_avx512.cpp is the AVX-512 kernel: build it with AVX-512F"
#endif

void EGM96SynthesiseAVX512(const TEGM96LaneData& Data, const TEGM96LanePoints& Points, double* N,
                           std::size_t Count) {
  static_assert(TLanes<TVector8>::LaneCount == EGM96KernelLanesAVX512);
  TLanes<TVector8>::Synthesise(Data, Points, N, Count);
}
