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
// Use: set Latitude and Longitude (degrees; the latitude is not checked, a
// longitude beyond a turn is folded into 0..360 in degrees, EngineLongitude),
// call Compute(), read Undulation (metres). One engine is a large object (a
// few megabytes): create it on the heap.
//
// Errors: the constructor raises, and no engine exists, when a file is
// missing or unreadable (EInOutError), when a degree, order or coefficient is
// not a number (EConvertError), or when a file lacks a line for any (degree,
// order) pair it must hold: every pair of degrees 0..360 in the correction
// file, of degrees 2..360 in the potential file (EInOutError). Each message
// names the file, and the line where there is one. Blank lines are skipped.
// Compute never fails.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"

class TEGM96Undulation {
public:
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
  TEGM96Undulation();
  // Reads the files below DataFolder (a folder path like ResourcesPath, to
  // which "/geoids/corrcoef" and "/geoids/egm96" are appended).
  explicit TEGM96Undulation(const std::string& DataFolder);

  TEGM96Undulation(const TEGM96Undulation&) = delete;
  TEGM96Undulation& operator=(const TEGM96Undulation&) = delete;

  // Sets Undulation to N at (Latitude, Longitude).
  void Compute();

  // Sets N[i] to the Undulation that Compute gives at (Lat[i], Lon[i])
  // (degrees), i = 0..Count-1, bit for bit. Several points are synthesised
  // at once, one point per vector lane, on the widest path that the
  // processor offers. Unlike Compute it keeps no state in the engine, so
  // several threads may call it on one engine at the same time.
  void ComputeMany(const double* Lat, const double* Lon, double* N, std::size_t Count) const;

  // The ways of computing many points: the one-point synthesis point after
  // point, or 4 or 8 points at once in AVX2 or AVX-512 registers.
  enum class TLanePath { OnePoint, AVX2, AVX512 };
  // The widest path that this processor (and its operating system) runs.
  static TLanePath BestLanePath();
  static bool LanePathRuns(TLanePath Path);
  // ComputeMany on the given path; one that the processor does not run
  // falls back to the one-point synthesis.
  void ComputeMany(const double* Lat, const double* Lon, double* N, std::size_t Count,
                   TLanePath Path) const;

  double Latitude = 0;    // degrees, set before Compute
  double Longitude = 0;   // degrees, set before Compute
  double Undulation = 0;  // metres, written by Compute

  // The coefficients as the constructor read them (entries by PackedIndex),
  // PotentialC without the ellipsoid's even zonal terms. Compute works on its
  // own arrangement of them, made by the constructor: they are for reading.
  TPackedArray CorrectionC{};
  TPackedArray CorrectionS{};
  TPackedArray PotentialC{};
  TPackedArray PotentialS{};

private:
  // The orders are taken in groups of Lanes: order m lies in group m / Lanes.
  // From degree GroupBodyFrom(g) on, every order of group g has its two
  // starting Legendre values, so the group's orders recurse side by side; its
  // coefficients of those degrees are stored degree by
  // degree, the Lanes orders of each degree together, at BodyIndex(n, m).
  // That keeps the values of one degree in one place in memory and lets the
  // orders' independent recursions overlap in the processor.
  static constexpr int32_t Lanes = 8;
  static constexpr int32_t GroupCount = (NMax + 1 + Lanes - 1) / Lanes;
  static constexpr int32_t GroupBodyFrom(int32_t g) { return g * Lanes + Lanes + 1; }
  static constexpr int32_t BodyIndex(int32_t n, int32_t m) {
    int32_t Start = 0;
    for (int32_t g = 0; g < m / Lanes; ++g) Start += (NMax + 1 - GroupBodyFrom(g)) * Lanes;
    return Start + (n - GroupBodyFrom(m / Lanes)) * Lanes + m % Lanes;
  }
  using TBodyArray = std::array<double, NPacked>;

  // Work of one synthesis, apart from the coefficients: Compute uses the
  // engine's own, ComputeMany one of its own.
  struct TSynthesis {
    // Square roots, built by the first synthesis: entry i holds sqrt(i) and
    // 1/sqrt(i), i = 1..2 NMax + 1.
    std::array<double, 2 * NMax + 2> SqrtN{};
    std::array<double, 2 * NMax + 2> InvSqrtN{};
    int32_t SqrtTablesReady = 0;
    // The same tables backwards: entry t holds sqrt(2 NMax + 1 - t) and its
    // inverse, so that a group's orders find sqrt(n-m-1) and 1/sqrt(n-m) side
    // by side.
    std::array<double, 2 * NMax + 2> SqrtNBackwards{};
    std::array<double, 2 * NMax + 2> InvSqrtNBackwards{};

    // The Legendre values themselves are never stored: each is added to its
    // degree's sums as soon as the recursion gives it.
    double CosTheta = 0;  // of the geocentric colatitude
    double SinTheta = 0;
    std::array<double, NMax + 2> SectoralP{};     // entry n+1 holds Pnn, n = 0..NMax
    std::array<double, NMax + 2> CosThetaSqrt{};  // entry i holds sqrt(2i-1) cos theta
    double P10 = 0;                               // P of degree 1, orders 0 and 1
    double P11 = 0;
    std::array<double, NMax + 1> SinMLambda{};    // entry m holds sin(m lambda), m = 1..NMax
    std::array<double, NMax + 1> CosMLambda{};
    // Per degree n: the potential and correction sums over the orders so far.
    std::array<double, NMax + 1> DegreeSum{};
    std::array<double, NMax + 1> DegreeSumC{};
    // Per group: the last two Legendre values of each order at the end of the
    // group's head, where its body goes on.
    std::array<double, Lanes> HeadLast{};
    std::array<double, Lanes> HeadBeforeLast{};

    void BuildSqrtTables();
    void LegendreFunctions(double Theta);
    void SinCosMLambda(double Lon);
  };

  void Create(const std::string& DataFolder);
  void ReadCorrectionCoefficients(const std::string& FileName);
  void ReadPotentialCoefficients(const std::string& FileName);
  void ArrangeCoefficientsByGroup();

  // Steps of Compute.
  double GeoidUndulationAt(double Lat, double Lon, TSynthesis& W) const;
  static void GeocentricRadiusAndGravity(double Lat, double Lon, double& LatC, double& Gamma,
                                         double& R);
  void SumGroupHead(int32_t g, TSynthesis& W) const;
  template <bool FirstGroup>
  void SumGroupBody(int32_t g, TSynthesis& W) const;
  double ComputeUndulation(double Gamma, double R, TSynthesis& W) const;

  // ComputeMany's paths.
  void ComputeManyOnePoint(const double* Lat, const double* Lon, double* N,
                           std::size_t Count) const;
  void ComputeManyInLanes(const double* Lat, const double* Lon, double* N, std::size_t Count,
                          TLanePath Path) const;

  // The coefficients of the group bodies (copies of the packed arrays).
  TBodyArray FPotentialC{};
  TBodyArray FPotentialS{};
  TBodyArray FCorrectionC{};
  TBodyArray FCorrectionS{};

  TSynthesis FWork;  // Compute's
};
