#include "core/egm2008_geoid_grid.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "core/appsettings.h"
#include "core/errors.h"
#include "core/utilities.h"

namespace {

constexpr double HalfPi = 1.5707963267948966;

const char* const GridRelativePath = "/geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";

// The pivots p and factors q of the elimination depend on the node count
// alone, not on the values: every spline of every interpolation shares them,
// so they are worked out once, with the arithmetic the elimination uses.
struct TEliminationFactors {
  std::array<double, TEGM2008GeoidGrid::WindowCapacity> p, q;
};
constexpr TEliminationFactors EliminationFactors = [] {
  TEliminationFactors F{};
  F.q[0] = 0;
  for (int32_t m = 1; m < TEGM2008GeoidGrid::WindowCapacity; ++m) {
    F.p[m] = F.q[m - 1] * 0.5 + 2;
    F.q[m] = -0.5 / F.p[m];
  }
  return F;
}();

// Natural cubic spline on unit-spaced nodes: the tridiagonal system
//   R[m-1] + 4 R[m] + R[m+1] = 6 (Y[m+1] - 2 Y[m] + Y[m-1]),  R[0] = R[n-1] = 0,
// scaled by 1/2 and solved by forward elimination (factors q) and
// back-substitution. Each lane is one spline (InitSpline solves one, the
// unit responses below a window's worth), every lane doing exactly the
// arithmetic of a spline on its own.
constexpr void SolveSplines(int32_t NPoints, int32_t Lanes, const double* Y, double* R) {
  const auto& [p, q] = EliminationFactors;
  for (int32_t i = 0; i < Lanes; ++i) R[i] = 0;
  for (int32_t m = 1; m <= NPoints - 2; ++m) {
    const double* Previous = Y + (m - 1) * Lanes;
    const double* Here = Y + m * Lanes;
    const double* Next = Y + (m + 1) * Lanes;
    for (int32_t i = 0; i < Lanes; ++i)
      R[m * Lanes + i] = ((((Next[i] - 2 * Here[i]) + Previous[i]) * 3) - R[(m - 1) * Lanes + i] * 0.5) / p[m];
  }
  for (int32_t i = 0; i < Lanes; ++i) R[(NPoints - 1) * Lanes + i] = 0;
  for (int32_t m = NPoints - 2; m >= 1; --m)
    for (int32_t i = 0; i < Lanes; ++i) R[m * Lanes + i] = q[m] * R[(m + 1) * Lanes + i] + R[m * Lanes + i];
}

// UnitResponses[s][k * C + m], C the window capacity: second derivative k of
// the s-point spline whose only non-zero value is Y[m] = 1. The spline is
// linear in its values, so these turn any spline into a weighted sum of its
// values. Units[k * C + m] is value m of the unit vector k.
constexpr int32_t C = TEGM2008GeoidGrid::WindowCapacity;
constexpr auto Units = [] {
  std::array<double, C * C> U{};
  for (int32_t m = 0; m < C; ++m) U[m * C + m] = 1;
  return U;
}();
constexpr auto UnitResponses = [] {
  std::array<std::array<double, C * C>, C + 1> R{};
  for (int32_t s = 3; s <= C; ++s) SolveSplines(s, C, Units.data(), R[s].data());
  return R;
}();

bool Holds(TDoubleArray Values, int32_t NPoints) {
  return static_cast<std::size_t>(NPoints) <= Values.size();
}

}  // namespace

TEGM2008GeoidGrid::TEGM2008GeoidGrid()
    : TEGM2008GeoidGrid(Configurations->ResourcesPath + GridRelativePath) {}

TEGM2008GeoidGrid::TEGM2008GeoidGrid(std::string FileName) : FileName(std::move(FileName)) {}

namespace {

// Whether Count spacings of Spacing degrees make Extent degrees, up to the
// rounding of a spacing written in a file.
bool SpansExactly(int64_t Count, double Spacing, double Extent) {
  return std::fabs(static_cast<double>(Count) * Spacing - Extent) <= Extent * 1e-9;
}

}  // namespace

bool TEGM2008GeoidGrid::HeaderIsConsistent(int32_t NBuffer, int32_t NLat, int32_t NLon, double DLatDegrees,
                                           double DLonDegrees) {
  // The bilinear cell at a pole or at 360 degrees needs one row and column
  // of margin.
  if (NBuffer < 1 || NLat < 2 || NLon < 1) return false;
  if (!(DLatDegrees > 0 && DLonDegrees > 0 && std::isfinite(DLatDegrees) && std::isfinite(DLonDegrees)))
    return false;
  // A doubled spacing or a wrong count would put every value at another place.
  if (!SpansExactly(NLat - 1, DLatDegrees, 180) || !SpansExactly(NLon, DLonDegrees, 360)) return false;
  const int64_t Rows = 2 * int64_t{NBuffer} + NLat;
  const int64_t Cols = 2 * int64_t{NBuffer} + NLon + 1;
  constexpr int64_t MaxIndex = std::numeric_limits<int32_t>::max();
  return Rows <= MaxIndex && Cols <= MaxIndex && Rows * Cols <= MaxIndex;
}

void TEGM2008GeoidGrid::SwapBytes(TByteArray& Buffer, uint32_t ElemSize, uint32_t ElemCount) {
  if (static_cast<uint64_t>(ElemSize) * ElemCount > Buffer.size())
    throw Exception("Error: Egm2008GeoidGrid.SwapBytes: buffer too short");
  SwapBytes(Buffer.data(), ElemSize, ElemCount);
}

void TEGM2008GeoidGrid::SwapBytes(uint8_t* Bytes, uint32_t ElemSize, uint32_t ElemCount) {
  if (ElemSize == 4) {
    // The grid values: a loop the compiler turns into vector shuffles.
    for (std::size_t i = 0; i < ElemCount; ++i) {
      uint32_t Word;
      std::memcpy(&Word, Bytes + 4 * i, 4);
      Word = __builtin_bswap32(Word);
      std::memcpy(Bytes + 4 * i, &Word, 4);
    }
    return;
  }
  for (std::size_t i = 0; i < ElemCount; ++i) {
    uint8_t* Element = Bytes + i * ElemSize;
    for (std::size_t j = 0; j < ElemSize / 2; ++j) std::swap(Element[j], Element[ElemSize - 1 - j]);
  }
}

// The place comes from spline's three formulas, regrouped by the values and
// second derivatives that they take; each second derivative is in turn a
// fixed combination of the values (the spline's response to a single unit
// value), found once by solving the splines of the unit values.
Egm2008WindowSum::TSplinePlace TEGM2008GeoidGrid::SplinePlace(int32_t NPoints, double X) {
  constexpr double Sixth = 1.0 / 6, Third = 1.0 / 3;
  const double XN = NPoints - 1;
  // The value is a Y[J] + b Y[J+1] + c R[J] + d R[J+1].
  int32_t J;
  double a, b, c, d;
  if (X <= 0) {
    J = 0;
    a = 1 - X, b = X, c = 0, d = -(X * Sixth);
  } else if (X >= XN) {
    const double E = X - XN;
    J = NPoints - 2;
    a = -E, b = 1 + E, c = E * Sixth, d = 0;
  } else {
    J = static_cast<int32_t>(X);  // X > 0: the floor
    const double D = X - J;
    const double D2 = D * D;
    a = 1 - D, b = D;
    c = (D2 * 0.5 - (D2 * D) * Sixth) - D * Third;
    d = (D2 * D) * Sixth - D * Sixth;
  }
  const double* Unit = Units.data() + J * C;
  const double* Curvature = UnitResponses[NPoints].data() + J * C;
  return {Unit, Unit + C, Curvature, Curvature + C, a, b, c, d};
}

int32_t TEGM2008GeoidGrid::InitSpline(int32_t NPoints, TDoubleArray Y, TDoubleArray R) const {
  if (NPoints < 3 || NPoints > MaxWindow || !Holds(Y, NPoints) || !Holds(R, NPoints)) return 1;
  SolveSplines(NPoints, 1, Y.data(), R.data());
  return 0;
}

double TEGM2008GeoidGrid::spline(int32_t NPoints, double X, TDoubleArray Y, TDoubleArray R) const {
  if (NPoints < 3) throw Exception("Error: Egm2008GeoidGrid.spline: not enough points");
  if (std::isnan(X) || !Holds(Y, NPoints) || !Holds(R, NPoints))
    throw Exception("Error: Egm2008GeoidGrid.spline");
  const double XN = NPoints - 1;
  if (X <= 0) return ((Y[1] - Y[0]) - R[1] / 6) * (X - 0) + Y[0];
  if (X >= XN) return (R[NPoints - 2] / 6 + (Y[NPoints - 1] - Y[NPoints - 2])) * (X - XN) + Y[NPoints - 1];
  const int32_t J = static_cast<int32_t>(std::floor(X));
  const double D = X - J;
  return (((((R[J + 1] - R[J]) * D) / 6 + R[J] * 0.5) * D) + (((Y[J + 1] - Y[J]) - R[J] / 3) - R[J + 1] / 6)) * D + Y[J];
}

int32_t TEGM2008GeoidGrid::GetGridIndex(double Lat, double Lon, int32_t& Row, int32_t& Col) const {
  const double top = (NRows - 1) * DLat + LatOrigin;
  if (std::isnan(Lat) || Lat < LatOrigin || Lat > top) return 1;
  Lon = FoldLongitude(Lon, TwoPi);
  const double Rows = (Lat + HalfPi) / DLat;
  const double Cols = Lon / DLon;
  // Rows must truncate onto a row held; the longitude must not lie east of
  // the last column held (nothing checks it against the columns otherwise).
  if (!(Rows > -1.0 - NBuffer && Rows < NRows - NBuffer)) return 1;
  if (!(Cols >= 0 && Cols <= NCols - 1 - NBuffer)) return 1;
  Row = NBuffer + static_cast<int32_t>(Rows);
  Col = NBuffer + static_cast<int32_t>(Cols);
  return 0;
}
