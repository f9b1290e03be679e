#pragma once
// Inside the EGM96 engine: the synthesis of several points at once, one point
// per vector lane. The engine prepares each point in plain code (geocentric
// radius, normal gravity and the sines and cosines, which come from the
// library's functions); a kernel compiled for a wider instruction set does
// the rest. Each kernel lives in a translation unit of its own, built with
// its instruction set, and is called only when the processor runs it.
#include <cstddef>
#include <cstdint>

// The model's numbers that the engine and the kernels share.
namespace EGM96Model {
constexpr int32_t NMax = 360;              // maximum degree and order
constexpr double SemiMajorAxis = 6378137;  // of WGS 84 (m)
constexpr double GM = 3.986004418e14;      // m^3/s^2
constexpr double ZeroDegreeTerm = 0.53;    // subtracted from every N (m)
}  // namespace EGM96Model

// The engine's data that the kernels read. The coefficient arrays are the
// engine's packed arrays (entry 0 unused); the tables hold sqrt(i) and
// 1/sqrt(i) at entry i, i = 1..2 NMax + 1, and the same backwards: entry t
// of SqrtNBackwards holds sqrt(2 NMax + 1 - t).
struct TEGM96LaneData {
  const double* PotentialC;
  const double* PotentialS;
  const double* CorrectionC;
  const double* CorrectionS;
  const double* SqrtN;
  const double* InvSqrtN;
  const double* SqrtNBackwards;
  const double* InvSqrtNBackwards;
};

// Per point, Count of each: cos and sin of the geocentric colatitude, sin and
// cos of the longitude, normal gravity (m/s^2) and geocentric radius (m).
struct TEGM96LanePoints {
  const double* CosTheta;
  const double* SinTheta;
  const double* SinLon;
  const double* CosLon;
  const double* Gamma;
  const double* R;
};

// N[i] (m) of point i, i = 0..Count-1; Count is a multiple of the kernel's
// lane count (EGM96KernelLanesAVX2 or EGM96KernelLanesAVX512).
void EGM96SynthesiseAVX2(const TEGM96LaneData& Data, const TEGM96LanePoints& Points, double* N,
                         std::size_t Count);
void EGM96SynthesiseAVX512(const TEGM96LaneData& Data, const TEGM96LanePoints& Points, double* N,
                           std::size_t Count);
constexpr std::size_t EGM96KernelLanesAVX2 = 4;
constexpr std::size_t EGM96KernelLanesAVX512 = 8;
