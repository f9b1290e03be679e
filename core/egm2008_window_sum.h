#pragma once
// The EGM2008 spline window as a weighted sum, in the widest vectors that
// the processor offers.
//
// A natural cubic spline is linear in its values, so its value at a place is
// a weighted sum of them. Along one side of the window, the weight of node m
// at a place is
//   W[m] = ((a Unit0[m] + b Unit1[m]) + c Curvature0[m]) + d Curvature1[m],
// where Unit0 and Unit1 pick the two nodes about the place and Curvature0
// and Curvature1 are their second derivatives as fixed combinations of the
// values (TSplinePlace). The window's value is then
//   row after row, Even[j] += WY[i] * Rows[i][j] for the rows of even i and
//   Odd[j] += WY[i] * Rows[i][j] for those of odd i (each sum starting at 0,
//   two chains of additions instead of one long one); Columns[j] = Even[j] +
//   Odd[j]; then Sums[j mod 4] += WX[j] * Columns[j] in order of j (each
//   starting at 0); the result is (Sums[0] + Sums[1]) + (Sums[2] + Sums[3]).
//
// Every function here does exactly these operations in this order, one node
// or column to a lane, so all of them give the same bits.
#include <cstdint>

namespace Egm2008WindowSum {

constexpr int32_t Size = 20;  // the full window

struct TSplinePlace {
  const double* Unit0;  // Size weights each
  const double* Unit1;
  const double* Curvature0;
  const double* Curvature1;
  double a, b, c, d;
};

// Any window of Count x Count nodes, Count from 1 to Size; Rows[i] points
// at Count floats.
double Generic(const float* const* Rows, int32_t Count, const TSplinePlace& Y, const TSplinePlace& X);

// The full window; Rows[i] points at Size floats.
using TKernel = double (*)(const float* const* Rows, const TSplinePlace& Y, const TSplinePlace& X);
double Sse2(const float* const* Rows, const TSplinePlace& Y, const TSplinePlace& X);
double Avx2(const float* const* Rows, const TSplinePlace& Y, const TSplinePlace& X);
double Avx512(const float* const* Rows, const TSplinePlace& Y, const TSplinePlace& X);

// Whether this processor runs the wider kernels (SSE2 it always runs).
bool HasAvx2();
bool HasAvx512();
// The widest kernel this processor runs, chosen once.
TKernel Best();

}  // namespace Egm2008WindowSum
