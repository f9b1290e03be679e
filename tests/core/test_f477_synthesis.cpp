// EGM96 synthesis: small coefficient sets written by the tests, the published
// values and NGA's 15-minute grid on the real files, and the engine's bits
// against the straightforward arithmetic.
#include "core/f477.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/utilities.h"
#include "tests/core/test_f477_literal.h"
#include "tests/core/egm96_files.h"
#include "tests/core/temp_folder.h"

namespace {

namespace fs = std::filesystem;

double UndulationAt(TEGM96Undulation& Engine, double Latitude, double Longitude) {
  Engine.Latitude = Latitude;
  Engine.Longitude = Longitude;
  Engine.Compute();
  return Engine.Undulation;
}

// The engine on the real files, loaded once for all tests.
TEGM96Undulation& RealEngine() {
  static std::unique_ptr<TEGM96Undulation> Engine = [] {
    return std::make_unique<TEGM96Undulation>(ONDAVIS_DATA_DIR);
  }();
  return *Engine;
}

TEST(EGM96RealFiles, ReproducesThePublishedValuesToTheMillimetre) {
  struct Case {
    double latitude, longitude;
    const char* n;
  };
  const Case Cases[] = {
      {38.6281550, 269.7791550, "-31.629"}, {-14.6212170, 305.0211140, "-2.966"},
      {46.8743190, 102.4487290, "-43.572"}, {-23.6174460, 133.8747120, "15.868"},
      {38.6254730, 359.9995000, "50.065"},  {-0.4667440, 0.0023000, "17.330"},
  };
  for (const Case& c : Cases) {
    EXPECT_EQ(FormatFixed(UndulationAt(RealEngine(), c.latitude, c.longitude), 3, 0), c.n)
        << c.latitude << " " << c.longitude;
  }
}

// The 15-minute grid: a GTX file, big-endian, header of lower-left latitude
// and longitude, latitude and longitude steps (64-bit floats), rows and
// columns (32-bit integers), then 32-bit float rows from south to north.
struct TGtxGrid {
  double Lat0 = 0, Lon0 = 0, DLat = 0, DLon = 0;
  int32_t Rows = 0, Cols = 0;
  std::vector<float> Values;
};

template <typename T>
T BigEndian(std::ifstream& In) {
  unsigned char Bytes[sizeof(T)];
  In.read(reinterpret_cast<char*>(Bytes), sizeof(T));
  std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t> Bits = 0;
  for (unsigned char Byte : Bytes) Bits = (Bits << 8) | Byte;
  return std::bit_cast<T>(Bits);
}

TEST(EGM96RealFiles, AgreesWithNGAs15MinuteGridAtItsNodes) {
  const char* GridFile = "/usr/share/proj/egm96_15.gtx";
  std::ifstream In(GridFile, std::ios::binary);
  ASSERT_TRUE(In) << GridFile << " is missing: the set-up installs it with the package proj-data";
  TGtxGrid Grid;
  Grid.Lat0 = BigEndian<double>(In);
  Grid.Lon0 = BigEndian<double>(In);
  Grid.DLat = BigEndian<double>(In);
  Grid.DLon = BigEndian<double>(In);
  Grid.Rows = BigEndian<int32_t>(In);
  Grid.Cols = BigEndian<int32_t>(In);
  ASSERT_EQ(Grid.Rows, 721);
  ASSERT_EQ(Grid.Cols, 1440);
  Grid.Values.resize(static_cast<std::size_t>(Grid.Rows) * Grid.Cols);
  for (float& Value : Grid.Values) Value = BigEndian<float>(In);
  ASSERT_TRUE(In) << GridFile << " is shorter than its header says";

  std::mt19937 Random(15);
  std::uniform_int_distribution<int32_t> Row(0, Grid.Rows - 1), Col(0, Grid.Cols - 1);
  std::vector<std::pair<int32_t, int32_t>> Nodes = {
      {0, 0}, {0, 719}, {720, 0}, {720, 1439}, {360, 0}, {360, 720}, {360, 1439}};
  while (Nodes.size() < 2000) Nodes.emplace_back(Row(Random), Col(Random));
  for (auto [i, j] : Nodes) {
    double Lat = Grid.Lat0 + i * Grid.DLat;
    double Lon = Grid.Lon0 + j * Grid.DLon;
    float Expected = Grid.Values[static_cast<std::size_t>(i) * Grid.Cols + j];
    EXPECT_NEAR(UndulationAt(RealEngine(), Lat, Lon), Expected, 4e-6) << Lat << " " << Lon;
  }
}

// Every bit of the engine's result equals that of the straightforward
// arithmetic, over random points and the awkward ones: the poles, the seam,
// angles out of range and values that are not numbers.
TEST(EGM96RealFiles, ComputeGivesTheBitsOfTheStraightforwardArithmetic) {
  const double Inf = std::numeric_limits<double>::infinity();
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  struct TPoint {
    double Lat, Lon;
  };
  std::vector<TPoint> Points = {
      {90, 0},      {90, 123.4},   {-90, 0},        {-90, 359.9999}, {89.999999, 17},
      {-89.999999, 200}, {0, 0},   {0, 360},        {0, -180},       {0, 180},
      {45, -0.0},   {-0.0, -0.0},  {12, 359.99999999}, {90.000001, 10}, {-91, 10},
      {135, 720},   {1000, -1e6},  {-45, 1e10},     {NaN, 10},       {10, NaN},
      {Inf, 0},     {0, -Inf},     {1e-300, 1e-300},
  };
  std::mt19937_64 Random(96);
  std::uniform_real_distribution<double> Lat(-90, 90), Lon(-180, 360), Wide(-400, 400);
  while (Points.size() < 1800) Points.push_back({Lat(Random), Lon(Random)});
  while (Points.size() < 2000) Points.push_back({Wide(Random), Wide(Random)});

  TEGM96Undulation& Engine = RealEngine();
  TLiteralEGM96Synthesis Literal(Engine);
  int Mismatches = 0;
  for (const TPoint& Point : Points) {
    double Fast = UndulationAt(Engine, Point.Lat, Point.Lon);
    double Reference = Literal.Compute(Point.Lat, Point.Lon);
    bool Same = std::bit_cast<uint64_t>(Fast) == std::bit_cast<uint64_t>(Reference) ||
                (std::isnan(Fast) && std::isnan(Reference));
    if (!Same && ++Mismatches <= 10) {
      ADD_FAILURE() << "at " << Point.Lat << " " << Point.Lon << ": " << Fast << " against "
                    << Reference;
    }
  }
  EXPECT_EQ(Mismatches, 0);
}

TEST(EGM96RealFiles, PolesAndTheSeam) {
  TEGM96Undulation& Engine = RealEngine();
  // At the north pole the colatitude is exactly 0: only order 0 remains.
  double North = UndulationAt(Engine, 90, 0);
  for (double Lon : {45.0, 180.0, 359.0, -90.0}) EXPECT_EQ(UndulationAt(Engine, 90, Lon), North) << Lon;
  double South = UndulationAt(Engine, -90, 0);
  for (double Lon : {45.0, 180.0, 359.0}) EXPECT_NEAR(UndulationAt(Engine, -90, Lon), South, 1e-12) << Lon;
  for (double Lon : {0.0, 12.5, 270.0})
    EXPECT_NEAR(UndulationAt(Engine, -33, Lon + 360), UndulationAt(Engine, -33, Lon), 1e-9) << Lon;
}

// A longitude beyond a turn is folded in degrees, exactly, before it becomes
// radians: however large, it gives the N of its folded longitude, bit for bit.
TEST(EGM96RealFiles, AHugeLongitudeGivesTheNOfItsFoldedLongitude) {
  TEGM96Undulation& Engine = RealEngine();
  const struct {
    double Lat, Lon, Folded;
  } Cases[] = {
      {40, 99999999999999999999.0, 280}, {40, -1e20, 80}, {-33, 720.5, 0.5}, {61.25, -36000000000.25, 359.75},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(UndulationAt(Engine, C.Lat, C.Lon), UndulationAt(Engine, C.Lat, C.Folded)) << C.Lon;
}

// ComputeMany gives every point the bits of Compute, on the path this
// processor picks and on every other path that it runs, for a count that
// leaves the last group of lanes partly empty and for very small counts.
TEST(EGM96RealFiles, ComputeManyGivesTheBitsOfComputeOnEveryPath) {
  const double Inf = std::numeric_limits<double>::infinity();
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  std::vector<double> Lat = {90, 90, 90, -90, -90, -90, 0, 0, 0, 45, -45, 89.999999, -89.999999,
                             12, 91, -1000, NaN, 10, Inf, 1e-300, -0.0, 40, -33};
  std::vector<double> Lon = {0, 180, 360, 0, 180, 360, 0, 180, 360, -180, 720, 17, 200,
                             359.99999999, 10, 1e6, 10, NaN, 0, 1e-300, -0.0, 1e20, -1e20};
  std::mt19937_64 Random(1996);
  std::uniform_real_distribution<double> RandomLat(-90, 90), RandomLon(-180, 360);
  while (Lat.size() < 1003) {
    Lat.push_back(RandomLat(Random));
    Lon.push_back(RandomLon(Random));
  }
  TEGM96Undulation& Engine = RealEngine();
  std::vector<double> Expected;
  for (std::size_t i = 0; i < Lat.size(); ++i) Expected.push_back(UndulationAt(Engine, Lat[i], Lon[i]));
  auto Same = [](double a, double b) {
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b) || (std::isnan(a) && std::isnan(b));
  };

  using TPath = TEGM96Undulation::TLanePath;
  const std::pair<TPath, const char*> Paths[] = {
      {TPath::OnePoint, "one point"}, {TPath::AVX2, "AVX2"}, {TPath::AVX512, "AVX-512"}};
  for (auto [Path, Name] : Paths) {
    if (!TEGM96Undulation::LanePathRuns(Path)) {
      std::printf("this processor does not run the %s path\n", Name);
      continue;
    }
    for (std::size_t Count : {Lat.size(), std::size_t{1}, std::size_t{3}, std::size_t{0}}) {
      std::vector<double> N(Count + 1, 12345);
      Engine.ComputeMany(Lat.data(), Lon.data(), N.data(), Count, Path);
      int Mismatches = 0;
      for (std::size_t i = 0; i < Count; ++i) {
        if (!Same(N[i], Expected[i]) && ++Mismatches <= 10)
          ADD_FAILURE() << Name << " at " << Lat[i] << " " << Lon[i] << ": " << N[i]
                        << " against " << Expected[i];
      }
      EXPECT_EQ(Mismatches, 0) << Name << ", " << Count << " points";
      EXPECT_EQ(N[Count], 12345) << Name << " wrote past the last point";
    }
  }
  std::vector<double> N(Lat.size());
  Engine.ComputeMany(Lat.data(), Lon.data(), N.data(), N.size());
  for (std::size_t i = 0; i < N.size(); ++i) ASSERT_TRUE(Same(N[i], Expected[i])) << i;
}

// Coefficients of one's own, in a temporary data folder.
class EGM96Fixture : public ::testing::Test {
protected:
  void SetUp() override { fs::create_directory(Folder / "geoids"); }

  std::unique_ptr<TEGM96Undulation> Load(const std::string& Corrections, const std::string& Potential) {
    std::ofstream(Folder / "geoids" / "corrcoef") << CompleteCorrections(Corrections);
    std::ofstream(Folder / "geoids" / "egm96") << CompletePotential(Potential);
    return std::make_unique<TEGM96Undulation>(Folder.string());
  }

  TTempFolder Temp{"egm96"};
  const fs::path Folder = Temp.Path();
};

// Potential lines of order 0 from degree FirstDegree to 10 whose values
// cancel the ellipsoid's even zonal terms exactly, so that those entries end
// at 0.
std::string CancellingZonalLines(int FirstDegree) {
  const double Zonal[][2] = {{2, 0.108262982131e-2 / 2.23606797749979},
                             {4, -0.237091120053e-5 / 3},
                             {6, 0.608346498882e-8 / 3.605551275463989},
                             {8, -0.142681087920e-10 / 4.123105625617661},
                             {10, 0.121439275882e-13 / 4.58257569495584}};
  std::string Lines;
  for (const auto& Term : Zonal) {
    if (Term[0] < FirstDegree) continue;
    char Line[100];
    std::snprintf(Line, sizeof Line, "%d 0 %.17g 0 0 0\n", static_cast<int>(Term[0]), -Term[1]);
    Lines += Line;
  }
  return Lines;
}

TEST_F(EGM96Fixture, AllCoefficientsZeroGiveMinus053) {
  auto Engine = Load("", CancellingZonalLines(2));
  EXPECT_EQ(Engine->PotentialC, TEGM96Undulation::TPackedArray{});
  for (double Lat : {-90.0, -30.0, 0.0, 60.0, 90.0, 200.0})
    for (double Lon : {-180.0, 0.0, 77.7, 360.0})
      EXPECT_EQ(UndulationAt(*Engine, Lat, Lon), -0.53) << Lat << " " << Lon;
}

// With only the coefficient of degree 2, order 0:
// N + 0.53 = GM/(gamma r) (a/r)^2 C20 sqrt(5) (3 cos^2 theta - 1)/2,
// of one sign at the equator and of the other at the pole.
TEST_F(EGM96Fixture, DegreeTwoOrderZeroAlone) {
  auto Engine = Load("", "2 0 1e-6 0 0 0\n" + CancellingZonalLines(4));
  const int32_t k20 = TEGM96Undulation::PackedIndex(2, 0);
  const double C20 = Engine->PotentialC[k20];
  for (int32_t k = 1; k <= TEGM96Undulation::NPacked; ++k) {
    if (k != k20) {
      ASSERT_EQ(Engine->PotentialC[k], 0) << k;
    }
  }

  // Radius and normal gravity at the equator and at the pole.
  const double GM = 3.986004418e14, a = 6378137, b = 6356752.3142;
  const double GammaEquator = 9.7803253359, GammaPole = 9.8321849378;
  double Equator = UndulationAt(*Engine, 0, 10) + 0.53;
  double Pole = UndulationAt(*Engine, 90, 10) + 0.53;
  EXPECT_NEAR(Equator, GM / (GammaEquator * a) * C20 * std::sqrt(5.0) * -0.5, 1e-6);
  EXPECT_NEAR(Pole, GM / (GammaPole * b) * (a / b) * (a / b) * C20 * std::sqrt(5.0), 1e-6);
  EXPECT_LT(Equator * Pole, 0);
}

}  // namespace
