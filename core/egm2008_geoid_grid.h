#pragma once
// EGM2008 geoid grid: geometry of NGA's 2.5-minute grid of geoid undulations
// and the one-dimensional tools that the interpolations are built from.
//
// The grid holds NRows x NCols nodes. Row r (counted from the south) lies at
// latitude LatOrigin + r * DLat, column c (counted from the west) at longitude
// LonOrigin + c * DLon, both in radians. NBuffer rows and columns of margin
// lie beyond each pole and on both sides of longitudes 0 and 360 degrees, and
// a closing column repeats longitude 360, so that an interpolation window near
// an edge still finds real values; nothing wraps around.
//
// The class is abstract: TEGM2008FullGrid holds the values and implements the
// two interpolations. Errors: the spline evaluation and SwapBytes raise
// Exception; the interpolations, InitSpline and GetGridIndex report failure
// through their status (0 success, 1 failure).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/egm2008_window_sum.h"

// Raw bytes of the grid file, in file (big-endian) order until swapped.
using TByteArray = std::vector<uint8_t>;
// A view of the caller's work array: the spline routines write into the
// caller's storage (which lives on its stack), they never copy it.
using TDoubleArray = std::span<double>;

class TEGM2008GeoidGrid {
public:
  // Largest spline window; the work arrays of one interpolation hold this many values.
  static constexpr int32_t WindowCapacity = 20;

  // Grid file below the data folder of the global Configurations.
  TEGM2008GeoidGrid();
  // Grid file at the full path FileName. Neither constructor reads the file.
  explicit TEGM2008GeoidGrid(std::string FileName);
  virtual ~TEGM2008GeoidGrid() = default;
  TEGM2008GeoidGrid(const TEGM2008GeoidGrid&) = delete;
  TEGM2008GeoidGrid& operator=(const TEGM2008GeoidGrid&) = delete;

  // Undulation N (metres) at latitude Lat and longitude Lon (radians) from a
  // Window x Window spline window (at most MaxWindow; below 3 the bilinear
  // interpolation answers). Returns the status; N is 0 after a failure.
  virtual int32_t SplineInterpolate(int32_t Window, double Lat, double Lon, double& N) = 0;
  // Undulation N (metres) blended from the four nodes of the cell that holds
  // the point (radians). Returns the status; N is 0 after a failure.
  virtual int32_t BilinearInterpolate(double Lat, double Lon, double& N) = 0;

  // Whether a grid file's header describes a grid the engine can use: the
  // whole Earth, its NLat rows running from -90 to +90 degrees and its NLon
  // columns and the closing column from 0 to 360 degrees (spacings in
  // degrees, positive and finite, within a billionth of the extent), a
  // margin of at least one row and column, and every node index within 32
  // bits.
  static bool HeaderIsConsistent(int32_t NBuffer, int32_t NLat, int32_t NLon, double DLatDegrees,
                                 double DLonDegrees);

  // Reverses in place the byte order of ElemCount elements of ElemSize bytes
  // at the start of Buffer. Raises Exception when Buffer is shorter than that.
  static void SwapBytes(TByteArray& Buffer, uint32_t ElemSize, uint32_t ElemCount);

  // Second derivatives R[0..NPoints-1] of the natural cubic spline through
  // the unit-spaced points (m, Y[m]). Status 1 when NPoints < 3 or when it
  // exceeds MaxWindow or the arrays (R then untouched).
  int32_t InitSpline(int32_t NPoints, TDoubleArray Y, TDoubleArray R) const;
  // Value at X of the spline through (m, Y[m]) whose second derivatives
  // InitSpline put in R; straight continuation with the end slope outside
  // [0, NPoints-1]. Raises Exception "Error: Egm2008GeoidGrid.spline: not
  // enough points" when NPoints < 3 and "Error: Egm2008GeoidGrid.spline" when
  // it cannot evaluate (X not a number, arrays too short).
  double spline(int32_t NPoints, double X, TDoubleArray Y, TDoubleArray R) const;
  // The node at or south-west of the point (radians). Status 1, Row and Col
  // untouched, when the point lies outside the rows or columns held or is
  // not a number.
  int32_t GetGridIndex(double Lat, double Lon, int32_t& Row, int32_t& Col) const;

  const int32_t MaxWindow = WindowCapacity;
  std::string FileName;
  int32_t NBuffer = 0;
  int32_t NRows = 0;  // 2 * NBuffer + NLat
  int32_t NCols = 0;  // 2 * NBuffer + NLon + 1
  int32_t NLat = 0;
  int32_t NLon = 0;
  double LatOrigin = 0.0;  // latitude of row 0, radians
  double LonOrigin = 0.0;  // longitude of column 0, radians
  double DLat = 0.0;       // row spacing, radians
  double DLon = 0.0;       // column spacing, radians

protected:
  // A turn in radians: every longitude is folded into [0, TwoPi] before use.
  static constexpr double TwoPi = 6.283185307179586;
  static void SwapBytes(uint8_t* Bytes, uint32_t ElemSize, uint32_t ElemCount);
  // Where X lies for the spline through (m, Y[m]), m from 0 to NPoints - 1:
  // the sum of W[m] Y[m] with the place's weights W is spline(NPoints, X, Y, R)
  // up to rounding, for every Y, and exactly Y[J] at a whole X = J from 0 to
  // NPoints - 1. 3 <= NPoints <= WindowCapacity, X a number.
  static Egm2008WindowSum::TSplinePlace SplinePlace(int32_t NPoints, double X);
};
