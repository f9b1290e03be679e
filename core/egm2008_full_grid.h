#pragma once
// EGM2008 geoid undulations from NGA's 2.5-minute grid, held whole in memory.
//
// Usage: construct (loads the grid), set Latitude and Longitude (radians;
// any longitude is brought into [0, 2 pi]; a caller holding degrees converts
// EngineLongitude's value, so that a huge longitude keeps its place) and
// UseBilinear, call Compute, read Undulation (metres above the WGS84
// ellipsoid; 0 when Compute fails).
//   - spline (UseBilinear false): natural cubic splines through a 20 x 20
//     window of nodes, first along each window row, then along the column of
//     row results; the window is shifted inward where it would leave the grid.
//     The splines are linear in the node values, so they are evaluated as a
//     weighted sum of the window, with weights formed once per point.
//   - bilinear (UseBilinear true): blend of the four nodes of the cell.
//
// Grid file: big-endian. Header NBuffer, NLat, NLon (32-bit integers), DLat,
// DLon (degrees, 64-bit floats), 28 bytes; then NRows rows of NCols 32-bit
// floats, from the northernmost row held to the southernmost, each from west
// to east. Data keeps that order: node (r, c) is Data[(NRows-1-r)*NCols + c].
//
// The constructors raise EFOpenError "Unable to open file \"<path>\"" when the
// file cannot be opened, and Exception "Error: Egm2008GeoidGrid constructor
// failed: ..." naming the file and what is wrong with it when it ends early,
// its header is inconsistent (HeaderIsConsistent), or a value is no plausible
// undulation: not a finite number, or beyond 200 m either way.
#include <cstdint>
#include <string>

#include "core/egm2008_geoid_grid.h"
#include "core/utilities.h"

class TEGM2008FullGrid : public TEGM2008GeoidGrid {
public:
  // Loads ResourcesPath + "/geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted".
  TEGM2008FullGrid();
  // Loads the grid file at the full path FileName.
  explicit TEGM2008FullGrid(const std::string& FileName);
  ~TEGM2008FullGrid() override = default;

  // Undulation at (Latitude, Longitude) by the method UseBilinear chooses;
  // returns the status (0 success, 1 failure) and sets Undulation.
  int32_t Compute();
  int32_t SplineInterpolate(int32_t Window, double Lat, double Lon, double& N) override;
  int32_t BilinearInterpolate(double Lat, double Lon, double& N) override;

  // N in metres at LatRad, LonRad (radians) by the spline, or by the
  // bilinear interpolation when Bilinear; 0 where Compute would fail. It
  // reads only the grid, so several threads may call it at once; Compute
  // answers through the same arithmetic.
  double UndulationAt(double LatRad, double LonRad, bool Bilinear) const;

  // Value of node (r, c), r from the south and c from the west, widened.
  double Node(int32_t r, int32_t c) const {
    return Data[static_cast<std::size_t>((NRows - 1 - r) * NCols + c)];
  }

  double Latitude = 0.0;   // radians
  double Longitude = 0.0;  // radians
  double Undulation = 0.0; // metres
  bool UseBilinear = false;
  TFloatArray Data;        // NRows * NCols values in file order

private:
  // The two interpolations on the grid alone, status and N as above.
  int32_t SplineAt(int32_t Window, double Lat, double Lon, double& N) const;
  int32_t BilinearAt(double Lat, double Lon, double& N) const;
  int32_t Interpolate(double Lat, double Lon, bool Bilinear, double& N) const;

  // Reads the grid file into the geometry fields and Data; returns what is
  // wrong with the file, naming it, or empty text when it has been read.
  std::string LoadGrid();
  void LoadOrFail();
  // "byte <offset> (latitude <lat>, longitude <lon>)" of value Index of the
  // file, in degrees.
  std::string PlaceOfValue(std::size_t Index) const;
};
