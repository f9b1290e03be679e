#pragma once
// TEGM96Undulation: the geoid undulation N of the EGM96 Earth Gravitational
// Model by spherical-harmonic synthesis to degree and order 360.
//
//   N = (sum of the correction terms)/100
//       + GM/(gamma r) * sum over n = 2..360 of (a/r)^n
//           * sum over m = 0..n of Pnm(cos theta) (Cnm cos m lambda + Snm sin m lambda)
//       - 0.53
//
// with theta the geocentric colatitude, r the geocentric radius and gamma the
// normal gravity of the point on the WGS 84 ellipsoid, Pnm the fully
// normalised associated Legendre functions, Cnm, Snm the fully normalised
// potential coefficients less the ellipsoid's even zonal terms, and the
// correction terms the same double sum over degrees 0..360 of the correction
// coefficients without the (a/r)^n factors.
//
// The coefficients come from two text files below the data folder,
// "/geoids/corrcoef" (degree, order, C, S) and "/geoids/egm96" (degree, order,
// C, S and their two standard deviations), read once by the constructor.
//
// Use: set Latitude and Longitude (degrees, used as given: neither is checked
// nor folded), call Compute(), read Undulation (metres). One engine is a large
// object (a few megabytes): create it on the heap.
//
// Errors: an input/output error while loading is not thrown; it is reported
// through the message hook as "Exception class name = ...\rException
// message = ...", and the engine then works with what was read. A degree,
// order or coefficient that is not a number (EConvertError) or a potential
// line without any field (EStringListError) ends the construction with that
// error. Compute never fails.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"

class TEGM96Undulation {
public:
  // Shows a message to the user (the program connects a message box).
  using TMessageHook = std::function<void(const std::string& Text)>;

  static constexpr int32_t NMax = 360;  // maximum degree and order
  // Number of (degree, order) pairs up to NMax.
  static constexpr int32_t NPacked = (NMax + 1) * (NMax + 2) / 2;  // 65341

  // Entries are numbered from 1 as in the packed index: degree n, order m
  // (0 <= m <= n <= NMax) is entry PackedIndex(n, m) = n(n+1)/2 + m + 1;
  // entry 0 is never used.
  using TPackedArray = std::array<double, NPacked + 1>;
  static constexpr int32_t PackedIndex(int32_t n, int32_t m) {
    return static_cast<int32_t>(static_cast<int64_t>(n) * (n + 1) / 2) + m + 1;
  }

  // Reads the files below the global Configurations' ResourcesPath.
  explicit TEGM96Undulation(TMessageHook ShowMessage);
  // Reads the files below DataFolder (a folder path like ResourcesPath, to
  // which "/geoids/corrcoef" and "/geoids/egm96" are appended).
  TEGM96Undulation(const std::string& DataFolder, TMessageHook ShowMessage);

  TEGM96Undulation(const TEGM96Undulation&) = delete;
  TEGM96Undulation& operator=(const TEGM96Undulation&) = delete;

  // Undulation := N at (Latitude, Longitude).
  void Compute();

  double Latitude = 0;    // degrees, set before Compute
  double Longitude = 0;   // degrees, set before Compute
  double Undulation = 0;  // metres, written by Compute

  // The coefficients as read (entries by PackedIndex); PotentialC without the
  // ellipsoid's even zonal terms.
  TPackedArray CorrectionC{};
  TPackedArray CorrectionS{};
  TPackedArray PotentialC{};
  TPackedArray PotentialS{};

private:
  void Create(const std::string& DataFolder);
  void ReadPotentialCoefficients(const std::string& DataFolder, int32_t MaxDegree,
                                 TPackedArray& C, TPackedArray& S);
  void ReportError(const Exception& E) const;

  TMessageHook FShowMessage;
};
