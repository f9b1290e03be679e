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
  // Entries of degree n, order m arranged order after order: the orders
  // follow one another, and within an order the degrees n = m..NMax, at
  // OrderIndex(n, m). One order of the Legendre recursion and one order of
  // the sums then each run over contiguous memory.
  using TOrderArray = std::array<double, NPacked>;
  static constexpr int32_t OrderIndex(int32_t n, int32_t m) {
    return m * (NMax + 1) - m * (m - 1) / 2 + (n - m);
  }

  void Create(const std::string& DataFolder);
  void ReadCorrectionCoefficients(const std::string& FileName);
  void ReadPotentialCoefficients(const std::string& FileName);
  void ArrangeCoefficientsByOrder();
  void ReportError(const Exception& E) const;

  // Steps of Compute.
  double GeoidUndulationAt(double Lat, double Lon);
  static void GeocentricRadiusAndGravity(double Lat, double Lon, double& LatC, double& Gamma,
                                         double& R);
  void BuildSqrtTables();
  void LegendreFunctions(double Theta);
  void SinCosMLambda(double Lon);
  double ComputeUndulation(double Gamma, double R);

  TMessageHook FShowMessage;

  // The coefficients by order (copies of the four packed arrays above).
  TOrderArray FPotentialC{};
  TOrderArray FPotentialS{};
  TOrderArray FCorrectionC{};
  TOrderArray FCorrectionS{};

  // Square roots, built by the first Compute: entry i holds sqrt(i) and
  // 1/sqrt(i), i = 1..2 NMax + 1.
  std::array<double, 2 * NMax + 2> SqrtN{};
  std::array<double, 2 * NMax + 2> InvSqrtN{};
  int32_t SqrtTablesReady = 0;
  // The point-independent factors of the Legendre recursion, built with the
  // square roots from them, by order, for n >= m + 2:
  // FRecursionV = sqrt((n+m-1)(n-m-1)/(2n-3)), FRecursionF = sqrt((2n+1)/((n+m)(n-m))).
  TOrderArray FRecursionV{};
  TOrderArray FRecursionF{};

  // Work of one synthesis.
  double CosTheta = 0;  // of the geocentric colatitude
  double SinTheta = 0;
  std::array<double, NMax + 2> SectoralP{};  // entry n+1 holds Pnn, n = 0..NMax
  std::array<double, NMax + 2> CosThetaSqrt{};  // entry i holds sqrt(2i-1) cos theta
  TOrderArray LegendreP{};                      // Pnm at OrderIndex(n, m)
  std::array<double, NMax + 1> SinMLambda{};    // entry m holds sin(m lambda), m = 1..NMax
  std::array<double, NMax + 1> CosMLambda{};
  std::array<double, NMax + 1> DegreeSum{};     // potential sum of degree n over its orders
  std::array<double, NMax + 1> DegreeSumC{};    // correction sum of degree n
};
