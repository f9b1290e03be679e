#pragma once
// The weighted sum of the EGM2008 engine's full 20 x 20 spline window, in
// the widest vectors that the processor offers.
//
//   Sum over i, j of WeightsY[i] WeightsX[j] Rows[i][j], i and j from 0 to 19:
//   row after row, Columns[j] += WeightsY[i] * Rows[i][j] (each column sum
//   starting at 0); then Sums[j mod 4] += WeightsX[j] * Columns[j] in order
//   of j (each starting at 0); the result is (Sums[0] + Sums[1]) +
//   (Sums[2] + Sums[3]).
//
// Every kernel does exactly these operations in this order, one column to a
// lane, so all of them give the same bits. Rows[i] points at 20 floats.
#include <cstdint>

namespace Egm2008WindowSum {

constexpr int32_t Size = 20;

using TKernel = double (*)(const float* const* Rows, const double* WeightsY, const double* WeightsX);

double Sse2(const float* const* Rows, const double* WeightsY, const double* WeightsX);
double Avx2(const float* const* Rows, const double* WeightsY, const double* WeightsX);
double Avx512(const float* const* Rows, const double* WeightsY, const double* WeightsX);

// The kernels this processor runs, widest first; the baseline is always there.
bool HasAvx2();
bool HasAvx512();
// The widest kernel this processor runs, chosen once.
TKernel Best();

}  // namespace Egm2008WindowSum
