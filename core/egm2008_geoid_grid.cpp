#include "core/egm2008_geoid_grid.h"

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "core/appsettings.h"
#include "core/errors.h"

namespace {

constexpr double HalfPi = 1.5707963267948966;
constexpr double TwoPi = 6.283185307179586;
// Up to this many turns a longitude is normalised by stepping whole turns,
// which is what every ordinary longitude gets; beyond it a remainder takes
// over, so that huge magnitudes end in a bounded number of steps.
constexpr double SteppedTurnsLimit = 64.0;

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
                                           double DLonDegrees, int64_t ValueBytes) {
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
  if (Rows > MaxIndex || Cols > MaxIndex || Rows * Cols > MaxIndex) return false;
  // A file that ends early would leave nodes undefined.
  return ValueBytes >= 4 * Rows * Cols;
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

double TEGM2008GeoidGrid::NormalizeLongitude(double Lon) {
  if (!std::isfinite(Lon)) return std::numeric_limits<double>::quiet_NaN();
  if (std::fabs(Lon) > SteppedTurnsLimit * TwoPi) Lon = std::fmod(Lon, TwoPi);
  while (Lon < 0) Lon += TwoPi;
  while (Lon > TwoPi) Lon -= TwoPi;
  return Lon;
}

// Natural cubic spline on unit-spaced nodes: the tridiagonal system
//   R[m-1] + 4 R[m] + R[m+1] = 6 (Y[m+1] - 2 Y[m] + Y[m-1]),  R[0] = R[n-1] = 0,
// scaled by 1/2 and solved by forward elimination (factors q) and
// back-substitution. Each lane is one spline; the lanes run in step so that
// the divisions of the different splines overlap instead of waiting on each
// other, every lane doing exactly the arithmetic of a spline on its own.
void TEGM2008GeoidGrid::SolveSplines(int32_t NPoints, int32_t Lanes, const double* Y, double* R) {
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

// All lanes share X, so they share the branch, J and D, and the lane loop
// runs without branches.
void TEGM2008GeoidGrid::EvaluateSplines(int32_t NPoints, double X, int32_t Lanes, const double* Y,
                                        const double* R, double* S) {
  const double XN = NPoints - 1;
  if (X <= 0) {
    for (int32_t i = 0; i < Lanes; ++i)
      S[i] = ((Y[Lanes + i] - Y[i]) - R[Lanes + i] / 6) * (X - 0) + Y[i];
  } else if (X >= XN) {
    const double* Y1 = Y + (NPoints - 2) * Lanes;  // last but one node
    const double* Y2 = Y + (NPoints - 1) * Lanes;  // last node
    const double* R1 = R + (NPoints - 2) * Lanes;
    for (int32_t i = 0; i < Lanes; ++i) S[i] = (R1[i] / 6 + (Y2[i] - Y1[i])) * (X - XN) + Y2[i];
  } else {
    const int32_t J = static_cast<int32_t>(std::floor(X));
    const double D = X - J;
    const double* YJ = Y + J * Lanes;
    const double* YK = Y + (J + 1) * Lanes;
    const double* RJ = R + J * Lanes;
    const double* RK = R + (J + 1) * Lanes;
    for (int32_t i = 0; i < Lanes; ++i)
      S[i] = (((((RK[i] - RJ[i]) * D) / 6 + RJ[i] * 0.5) * D) + (((YK[i] - YJ[i]) - RJ[i] / 3) - RK[i] / 6)) * D +
             YJ[i];
  }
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
  double S;
  EvaluateSplines(NPoints, X, 1, Y.data(), R.data(), &S);
  return S;
}

int32_t TEGM2008GeoidGrid::GetGridIndex(double Lat, double Lon, int32_t& Row, int32_t& Col) const {
  const double top = (NRows - 1) * DLat + LatOrigin;
  if (std::isnan(Lat) || Lat < LatOrigin || Lat > top) return 1;
  Lon = NormalizeLongitude(Lon);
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
