// The EGM2008 engine on small grid files written by the tests: the file
// layout, every loading error, the spline routines and the interpolation at
// the edges of the grid (poles, the 0/360 seam, windows shifted inward).
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/appsettings.h"
#include "core/egm2008_full_grid.h"
#include "core/errors.h"
#include "tests/core/egm2008_files.h"
#include "tests/core/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr double Deg = 0.017453292519943295;
constexpr double HalfPi = 1.5707963267948966;
constexpr double TwoPi = 6.283185307179586;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const std::string GridRelativePath = "/geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";

struct THeader {
  int32_t NBuffer, NLat, NLon;
  double DLatDegrees, DLonDegrees;
};

void PutBigEndian(std::vector<uint8_t>& Bytes, uint64_t Value, int Width) {
  for (int i = Width - 1; i >= 0; --i) Bytes.push_back(static_cast<uint8_t>(Value >> (8 * i)));
}

std::vector<uint8_t> HeaderBytes(const THeader& H) {
  std::vector<uint8_t> Bytes;
  PutBigEndian(Bytes, static_cast<uint32_t>(H.NBuffer), 4);
  PutBigEndian(Bytes, static_cast<uint32_t>(H.NLat), 4);
  PutBigEndian(Bytes, static_cast<uint32_t>(H.NLon), 4);
  PutBigEndian(Bytes, std::bit_cast<uint64_t>(H.DLatDegrees), 8);
  PutBigEndian(Bytes, std::bit_cast<uint64_t>(H.DLonDegrees), 8);
  return Bytes;
}

// A grid file whose node (r, c) holds Value(r, c), rows written from the
// north as the format wants.
std::vector<uint8_t> GridBytes(const THeader& H, const std::function<float(int, int)>& Value) {
  std::vector<uint8_t> Bytes = HeaderBytes(H);
  const int Rows = 2 * H.NBuffer + H.NLat, Cols = 2 * H.NBuffer + H.NLon + 1;
  for (int r = Rows - 1; r >= 0; --r)
    for (int c = 0; c < Cols; ++c) PutBigEndian(Bytes, std::bit_cast<uint32_t>(Value(r, c)), 4);
  return Bytes;
}

// Linear in row and column, exact in 32 bits and, as every undulation,
// within 200 m: a natural spline through such nodes is the straight line, so
// an interpolated value tells exactly which fractional row u and column v
// were used, PlaneAt(u, v).
constexpr double PlaneAt(double u, double v) { return (100 * u + v) / 32; }
float Plane(int r, int c) { return static_cast<float>(PlaneAt(r, c)); }

class Egm2008Fixture : public ::testing::Test {
protected:
  std::string Write(const std::vector<uint8_t>& Bytes, const std::string& Name = "grid") {
    const fs::path Path = FFolder / Name;
    fs::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
    return Path.string();
  }
  TTempFolder FTemp{"ondavis-egm2008"};
  const fs::path FFolder = FTemp.Path();
};

// 10-degree global grid with the real grid's margin of 9: 37 rows x 55 columns.
const THeader Global10 = {9, 19, 36, 10.0, 10.0};
// The smallest world grids: 90-degree spacing, margin 2, 7 rows x 9 columns
// (rows at -270 .. 270 degrees, columns at -180 .. 540 degrees).
const THeader Small = {2, 3, 4, 90.0, 90.0};

}  // namespace

TEST_F(Egm2008Fixture, HeaderIsBigEndianAndSizesFollowFromIt) {
  // Spacings 90 degrees: all eight bytes reversed, not two 4-byte halves.
  std::vector<uint8_t> Bytes = {0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x04,
                                0x40, 0x56, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0x40, 0x56, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00};
  for (int i = 0; i < 63; ++i) PutBigEndian(Bytes, std::bit_cast<uint32_t>(static_cast<float>(i)), 4);
  Bytes[28] = 0xC1, Bytes[29] = 0xEC, Bytes[30] = 0x00, Bytes[31] = 0x00;  // -29.5
  Bytes.insert(Bytes.end(), {0xDE, 0xAD, 0xBE});                             // ignored tail

  TEGM2008FullGrid Grid(Write(Bytes));
  EXPECT_EQ(Grid.NBuffer, 2);
  EXPECT_EQ(Grid.NLat, 3);
  EXPECT_EQ(Grid.NLon, 4);
  EXPECT_EQ(Grid.NRows, 7);
  EXPECT_EQ(Grid.NCols, 9);
  EXPECT_EQ(Grid.MaxWindow, 20);
  EXPECT_EQ(Grid.DLat, 90 * Deg);
  EXPECT_EQ(Grid.DLon, Grid.DLat);
  EXPECT_EQ(Grid.LatOrigin, -HalfPi - 2 * Grid.DLat);
  EXPECT_EQ(Grid.LonOrigin, -2 * Grid.DLon);
  ASSERT_EQ(Grid.Data.Length(), 63u);
  EXPECT_EQ(Grid.Data[0], -29.5f);
  EXPECT_EQ(Grid.Node(6, 0), -29.5);  // north-west corner held
  EXPECT_EQ(Grid.Node(0, 8), 62.0);   // south-east corner held
  EXPECT_EQ(Grid.Data[62], 62.0f);
}

TEST_F(Egm2008Fixture, MissingFileRaisesTheOpenErrorWithTheFullPath) {
  const std::string Path = (FFolder / "no such grid").string();
  try {
    TEGM2008FullGrid Grid(Path);
    FAIL() << "loaded a missing file";
  } catch (const EFOpenError& E) {
    EXPECT_EQ(E.Message(), "Unable to open file \"" + Path + "\"");
  }
}

// Each refusal names the file and says what is wrong with it.
TEST_F(Egm2008Fixture, ImplausibleOrShortFilesAreRefused) {
  const std::vector<uint8_t> Good = GridBytes(Small, Plane);
  const std::string Header = "does not describe a grid of the whole Earth.";
  const std::string Short = "ends before its last value.";
  struct TCase {
    const char* Name;
    std::vector<uint8_t> Bytes;
    std::string Fault;  // how the message ends
  };
  const double Inf = std::numeric_limits<double>::infinity();
  const int32_t MaxInt = std::numeric_limits<int32_t>::max();
  const std::vector<TCase> Cases = {
      {"empty file", {}, "ends inside its header."},
      {"header cut short", std::vector<uint8_t>(Good.begin(), Good.begin() + 20), "ends inside its header."},
      {"last value cut short", std::vector<uint8_t>(Good.begin(), Good.end() - 1), Short},
      {"header only", HeaderBytes(Small), Short},
      {"no margin for the bilinear cell", GridBytes({0, 3, 4, 90.0, 90.0}, Plane),
       "(NBuffer 0, NLat 3, NLon 4, spacings 90 and 90 degrees) " + Header},
      {"negative margin", GridBytes({-1, 3, 4, 90.0, 90.0}, Plane), Header},
      {"no rows", GridBytes({2, 0, 4, 90.0, 90.0}, Plane), Header},
      {"one row", GridBytes({2, 1, 4, 180.0, 90.0}, Plane), Header},
      {"negative columns", HeaderBytes({2, 3, -4, 90.0, 90.0}), Header},
      {"zero row spacing", GridBytes({2, 3, 4, 0.0, 90.0}, Plane), Header},
      {"negative column spacing", GridBytes({2, 3, 4, 90.0, -90.0}, Plane), Header},
      {"spacing not a number", GridBytes({2, 3, 4, NaN, 90.0}, Plane),
       "spacings nan and 90 degrees) " + Header},
      {"infinite spacing", GridBytes({2, 3, 4, 90.0, Inf}, Plane), Header},
      // Counts and spacings that do not span the world, with a file of the
      // size the header asks for.
      {"row spacing doubled", GridBytes({2, 3, 4, 180.0, 90.0}, Plane), Header},
      {"column spacing halved", GridBytes({2, 3, 4, 90.0, 45.0}, Plane), Header},
      {"rows beyond the poles", GridBytes({2, 5, 4, 90.0, 90.0}, Plane), Header},
      {"a column short of the turn", GridBytes({2, 3, 3, 90.0, 90.0}, Plane), Header},
      {"spacing off by a millionth", GridBytes({2, 3, 4, 90.0 * (1 + 1e-6), 90.0}, Plane), Header},
      {"too few rows for the spacing, in a longer file", [&] {
         std::vector<uint8_t> Bytes = Good;
         const std::vector<uint8_t> Header = HeaderBytes({2, 2, 4, 90.0, 90.0});
         std::copy(Header.begin(), Header.end(), Bytes.begin());
         return Bytes;
       }(), Header},
      {"row count overflows", HeaderBytes({2, MaxInt, 4, 180.0 / (MaxInt - 1), 90.0}), Header},
      {"node count overflows 32-bit indices",
       HeaderBytes({1, 50000, 50000, 180.0 / 49999, 360.0 / 50000}), Header},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::string Path = Write(Case.Bytes);
    try {
      TEGM2008FullGrid Grid(Path);
      ADD_FAILURE() << "loaded";
    } catch (const EFOpenError&) {
      ADD_FAILURE() << "open error";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.ClassName(), "Exception");
      EXPECT_TRUE(IsGridRefusal(E.Message(), Path, Case.Fault));
    }
  }
}

// A value that is no undulation (not a finite number, or beyond 200 m either
// way) would be shown and saved as N: the file is refused, the message
// pointing at the value. Values of exactly 200 m either way are taken.
TEST_F(Egm2008Fixture, ImplausibleValuesAreRefused) {
  const float Inf = std::numeric_limits<float>::infinity();
  // Value Index of the 7 x 9 file (rows from the north at 270, 180, ..., -270
  // degrees; columns from -180 degrees by 90) damaged to Value.
  const struct {
    std::size_t Index;
    float Value;
    const char* Place;
  } Cases[] = {
      {0, std::numeric_limits<float>::quiet_NaN(), "nan at byte 28 (latitude 270.0000, longitude -180.0000)"},
      {10, 1e30f, "1e+30 at byte 68 (latitude 180.0000, longitude -90.0000)"},
      {20, 200.5f, "200.5 at byte 108 (latitude 90.0000, longitude 0.0000)"},
      {31, Inf, "inf at byte 152 (latitude 0.0000, longitude 180.0000)"},
      {40, -200.001f, "-200.001 at byte 188 (latitude -90.0000, longitude 180.0000)"},
      {62, -Inf, "-inf at byte 276 (latitude -270.0000, longitude 540.0000)"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Place);
    std::vector<uint8_t> Bytes = GridBytes(Small, Plane);
    std::vector<uint8_t> Damage;
    PutBigEndian(Damage, std::bit_cast<uint32_t>(Case.Value), 4);
    std::copy(Damage.begin(), Damage.end(), Bytes.begin() + 28 + 4 * Case.Index);
    const std::string Path = Write(Bytes);
    try {
      TEGM2008FullGrid Grid(Path);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Error: Egm2008GeoidGrid constructor failed: file \"" + Path + "\" holds " +
                                 Case.Place +
                                 ", which is no undulation: every value must be a finite number of metres "
                                 "from -200 to 200.");
    }
  }
  const auto AtTheBounds = [](int r, int c) { return r == 3 ? (c < 4 ? 200.0f : -200.0f) : Plane(r, c); };
  TEGM2008FullGrid Bounds(Write(GridBytes(Small, AtTheBounds)));
  EXPECT_EQ(Bounds.Node(3, 0), 200);
  EXPECT_EQ(Bounds.Node(3, 8), -200);
}

TEST_F(Egm2008Fixture, DefaultConstructorReadsBelowTheDataFolder) {
  const std::string Folder = FFolder.string() + "/";
  Write(GridBytes(Small, Plane), "." + GridRelativePath);
  TConfigurations* const Saved = Configurations;
  TConfigurations Settings(Folder + "ondavis");
  Configurations = &Settings;
  try {
    TEGM2008FullGrid Grid;
    EXPECT_EQ(Grid.FileName, Folder + GridRelativePath);
    EXPECT_EQ(Grid.NCols, 9);
    EXPECT_FALSE(Grid.UseBilinear);
  } catch (...) {
    Configurations = Saved;
    throw;
  }
  Configurations = Saved;
}

TEST(Egm2008Bytes, SwapBytesReversesEachElement) {
  TByteArray Bytes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  TEGM2008GeoidGrid::SwapBytes(Bytes, 4, 2);
  EXPECT_EQ(Bytes, (TByteArray{4, 3, 2, 1, 8, 7, 6, 5, 9}));
  TEGM2008GeoidGrid::SwapBytes(Bytes, 8, 1);
  EXPECT_EQ(Bytes, (TByteArray{5, 6, 7, 8, 1, 2, 3, 4, 9}));
  TEGM2008GeoidGrid::SwapBytes(Bytes, 3, 3);
  EXPECT_EQ(Bytes, (TByteArray{7, 6, 5, 2, 1, 8, 9, 4, 3}));
  TEGM2008GeoidGrid::SwapBytes(Bytes, 4, 0);
  EXPECT_EQ(Bytes, (TByteArray{7, 6, 5, 2, 1, 8, 9, 4, 3}));
  EXPECT_THROW(TEGM2008GeoidGrid::SwapBytes(Bytes, 4, 3), Exception);
}

// The spline routines, on a grid that only supplies them.
class Egm2008Spline : public Egm2008Fixture {
protected:
  void SetUp() override {
    Egm2008Fixture::SetUp();
    FGrid = std::make_unique<TEGM2008FullGrid>(Write(GridBytes(Small, Plane)));
  }
  std::unique_ptr<TEGM2008FullGrid> FGrid;
};

TEST_F(Egm2008Spline, InitSplineSolvesTheNaturalSpline) {
  std::array<double, 20> Y{1, 5, 2}, R;
  R.fill(7);
  ASSERT_EQ(FGrid->InitSpline(3, Y, R), 0);
  EXPECT_EQ(R[0], 0);
  EXPECT_EQ(R[1], (2 - 2 * 5 + 1) * 3 / 2.0);
  EXPECT_EQ(R[2], 0);
  EXPECT_EQ(R[3], 7);  // beyond NPoints: untouched

  // Second derivatives of a natural spline satisfy R[m-1] + 4 R[m] + R[m+1] = 6 (second difference).
  for (int m = 0; m < 20; ++m) Y[m] = std::sin(0.7 * m) * 10;
  ASSERT_EQ(FGrid->InitSpline(20, Y, R), 0);
  EXPECT_EQ(R[19], 0);
  for (int m = 1; m < 19; ++m)
    EXPECT_NEAR(R[m - 1] + 4 * R[m] + R[m + 1], 6 * (Y[m + 1] - 2 * Y[m] + Y[m - 1]), 1e-12) << m;

  R.fill(7);
  EXPECT_EQ(FGrid->InitSpline(2, Y, R), 1);
  EXPECT_EQ(FGrid->InitSpline(21, Y, R), 1);
  EXPECT_EQ(R[0], 7);
  std::array<double, 5> Short{};
  EXPECT_EQ(FGrid->InitSpline(6, Short, R), 1);
}

TEST_F(Egm2008Spline, SplineEvaluatesInsideAndContinuesStraightOutside) {
  std::array<double, 20> Y{0, 1, 0}, R;
  ASSERT_EQ(FGrid->InitSpline(3, Y, R), 0);
  EXPECT_EQ(R[1], -3);
  // On [0, 1] the spline is -x^3/2 + 3x/2.
  EXPECT_EQ(FGrid->spline(3, 0.5, Y, R), 0.6875);
  EXPECT_EQ(FGrid->spline(3, 0.0, Y, R), Y[0]);
  EXPECT_EQ(FGrid->spline(3, 2.0, Y, R), Y[2]);
  EXPECT_EQ(FGrid->spline(3, -1.0, Y, R), Y[0] - ((Y[1] - Y[0]) - R[1] / 6));
  EXPECT_EQ(FGrid->spline(3, 3.0, Y, R), Y[2] + (R[1] / 6 + (Y[2] - Y[1])));
}

TEST_F(Egm2008Spline, SplineRaisesItsTwoErrors) {
  std::array<double, 20> Y{0, 1, 0}, R{};
  struct TCase {
    int32_t NPoints;
    double X;
    const char* Message;
  };
  for (const TCase& Case : {TCase{2, 0.5, "Error: Egm2008GeoidGrid.spline: not enough points"},
                            TCase{-1, 0.5, "Error: Egm2008GeoidGrid.spline: not enough points"},
                            TCase{3, NaN, "Error: Egm2008GeoidGrid.spline"},
                            TCase{21, 0.5, "Error: Egm2008GeoidGrid.spline"}}) {
    try {
      FGrid->spline(Case.NPoints, Case.X, Y, R);
      ADD_FAILURE() << Case.NPoints;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), Case.Message);
    }
  }
}

// Interpolation on the 10-degree global grid with node (r, c) = 100 r + c:
// the result is 100 u + v for fractional row u and column v.
class Egm2008Global : public Egm2008Fixture {
protected:
  void SetUp() override {
    Egm2008Fixture::SetUp();
    FGrid = std::make_unique<TEGM2008FullGrid>(Write(GridBytes(Global10, Plane)));
  }
  // Status and N of Compute for a point in degrees.
  std::pair<int32_t, double> At(double LatDegrees, double LonDegrees, bool Bilinear) {
    FGrid->Latitude = LatDegrees * Deg;
    FGrid->Longitude = LonDegrees * Deg;
    FGrid->UseBilinear = Bilinear;
    FGrid->Undulation = 99;
    const int32_t Status = FGrid->Compute();
    return {Status, FGrid->Undulation};
  }
  static double Expected(double LatDegrees, double LonDegrees) {
    return PlaneAt((LatDegrees + 90) / 10 + 9, LonDegrees / 10 + 9);
  }
  std::unique_ptr<TEGM2008FullGrid> FGrid;
};

TEST_F(Egm2008Global, BothMethodsFindTheRightRowAndColumn) {
  struct TCase {
    double Lat, Lon, N;
  };
  const TCase Cases[] = {
      {0, 0, Expected(0, 0)},
      {37.5, 241.25, Expected(37.5, 241.25)},
      {90, 0, PlaneAt(27, 9)},    // north pole: the window's top rows are shifted in
      {-90, 0, PlaneAt(9, 9)},    // south pole
      {90, 360, PlaneAt(27, 45)},  // closing column, not column NBuffer
      {-90, 360, PlaneAt(9, 45)},
      {-90, 359.99, Expected(-90, 359.99)},
      {45, -90, Expected(45, 270)},   // west longitudes come round
      {45, 720, Expected(45, 360)},   // 4 pi becomes 2 pi
      {45, -360, Expected(45, 0)},    // -2 pi becomes 0
      {45, 3 * 360 + 15, Expected(45, 15)},
      {-85, 355, Expected(-85, 355)},
  };
  for (const TCase& Case : Cases) {
    for (bool Bilinear : {false, true}) {
      SCOPED_TRACE(testing::Message() << Case.Lat << " " << Case.Lon << (Bilinear ? " bilinear" : " spline"));
      const auto [Status, N] = At(Case.Lat, Case.Lon, Bilinear);
      EXPECT_EQ(Status, 0);
      EXPECT_NEAR(N, Case.N, 1e-9);
    }
  }
}

TEST_F(Egm2008Global, ComputeLeavesItsInputsAsTheCallerSetThem) {
  FGrid->Latitude = 10 * Deg;
  FGrid->Longitude = -HalfPi;
  FGrid->Compute();
  EXPECT_EQ(FGrid->Longitude, -HalfPi);
  EXPECT_EQ(FGrid->Latitude, 10 * Deg);
}

TEST_F(Egm2008Global, InvalidPositionsGiveStatusOneAndZero) {
  const double Inf = std::numeric_limits<double>::infinity();
  const std::pair<double, double> Cases[] = {
      {std::nextafter(HalfPi, 4.0), 0}, {std::nextafter(-HalfPi, -4.0), 0}, {2.0, 1.0}, {NaN, 1.0},
      {0.5, NaN},  {0.5, Inf}, {0.5, -Inf}, {Inf, 0.5}};
  for (const auto& [Lat, Lon] : Cases) {
    for (bool Bilinear : {false, true}) {
      SCOPED_TRACE(testing::Message() << Lat << " " << Lon << (Bilinear ? " bilinear" : " spline"));
      FGrid->Latitude = Lat, FGrid->Longitude = Lon, FGrid->UseBilinear = Bilinear, FGrid->Undulation = 99;
      EXPECT_EQ(FGrid->Compute(), 1);
      EXPECT_EQ(FGrid->Undulation, 0);
    }
  }
}

TEST_F(Egm2008Global, HugeLongitudesEndAsTheirRemainder) {
  for (double Lon : {1e20, -1e300, 1000 * TwoPi + 0.25}) {
    for (bool Bilinear : {false, true}) {
      FGrid->UseBilinear = Bilinear;
      FGrid->Latitude = 0.3;
      FGrid->Longitude = Lon;
      ASSERT_EQ(FGrid->Compute(), 0) << Lon;
      const double N = FGrid->Undulation;
      double Reduced = std::fmod(Lon, TwoPi);
      if (Reduced < 0) Reduced += TwoPi;
      FGrid->Longitude = Reduced;
      FGrid->Compute();
      EXPECT_EQ(N, FGrid->Undulation) << Lon;
    }
  }
}

TEST_F(Egm2008Global, BilinearBlendsTheFourCornersOfTheCell) {
  // Node values that are not a plane: V00 = 1, V01 = 2, V10 = 4, V11 = 16 in
  // the cell whose south-west node is (row 20, column 20), at 20 N, 110 E.
  auto Cell = [](int r, int c) -> float {
    if (r == 20 && c == 20) return 1;
    if (r == 20 && c == 21) return 2;
    if (r == 21 && c == 20) return 4;
    if (r == 21 && c == 21) return 16;
    return 0;
  };
  TEGM2008FullGrid Grid(Write(GridBytes(Global10, Cell), "cell"));
  double N;
  ASSERT_EQ(Grid.BilinearInterpolate(20 * Deg, 110 * Deg, N), 0);
  EXPECT_NEAR(N, 1, 1e-12);
  ASSERT_EQ(Grid.BilinearInterpolate(27.5 * Deg, 112.5 * Deg, N), 0);
  // a0 + a1 x + a2 y + a3 x y with a0 1, a1 1, a2 3, a3 11, x 0.25, y 0.75
  EXPECT_NEAR(N, 1 + 0.25 + 3 * 0.75 + 11 * 0.25 * 0.75, 1e-12);
}

TEST_F(Egm2008Global, WindowSizeIsCappedAndBelowThreeFallsBackToBilinear) {
  // A surface with curvature, so that windows of different size differ.
  auto Bumpy = [](int r, int c) { return static_cast<float>(std::sin(0.9 * r) * std::cos(0.7 * c) * 30); };
  TEGM2008FullGrid Grid(Write(GridBytes(Global10, Bumpy), "bumpy"));
  const double Lat = 12.3 * Deg, Lon = 45.6 * Deg;
  double N20, N25, N2, NBilinear, N7;
  ASSERT_EQ(Grid.SplineInterpolate(20, Lat, Lon, N20), 0);
  ASSERT_EQ(Grid.SplineInterpolate(25, Lat, Lon, N25), 0);
  ASSERT_EQ(Grid.SplineInterpolate(2, Lat, Lon - TwoPi, N2), 0);
  ASSERT_EQ(Grid.BilinearInterpolate(Lat, Lon, NBilinear), 0);
  ASSERT_EQ(Grid.SplineInterpolate(7, Lat, Lon, N7), 0);
  EXPECT_EQ(N25, N20);
  EXPECT_EQ(N2, NBilinear);
  EXPECT_NE(N7, N20);
  EXPECT_NE(N20, NBilinear);
}

// No index leaves the smallest world grid (rows -270 .. 270 degrees, columns
// -180 .. 540 degrees): a point beyond a pole fails, windows are refused
// where they do not fit, and the grid index refuses rows beyond those held.
TEST_F(Egm2008Fixture, NoIndexLeavesASmallGrid) {
  TEGM2008FullGrid Grid(Write(GridBytes(Small, Plane)));
  struct TCase {
    double Lat, Lon;  // radians
    int32_t Window;
    int32_t Status;
    double N;
  };
  const double Top = (Grid.NRows - 1) * Grid.DLat + Grid.LatOrigin;  // 270 degrees as the grid computes it
  const double Beyond = Top + Deg;
  const double Pole = 90 * Deg;
  const TCase Cases[] = {
      {Pole, 0, 0, 0, PlaneAt(4, 2)},
      {-45 * Deg, 45 * Deg, 0, 0, PlaneAt(2.5, 2.5)},
      {Pole + 1e-9, 30 * Deg, 0, 1, 0},    // beyond the poles, though rows are held there
      {-Pole - 1e-9, 30 * Deg, 0, 1, 0},
      {-Pole, 0, 5, 0, PlaneAt(2, 2)},
      {Pole, 360 * Deg, 5, 0, PlaneAt(4, 6)},  // the window's last column is the last held
      {-45 * Deg, 45 * Deg, 4, 0, PlaneAt(2.5, 2.5)},
      {-45 * Deg, 45 * Deg, 20, 1, 0},     // a 20 x 20 window does not fit 7 x 9 nodes
      {Pole + 1e-9, 30 * Deg, 5, 1, 0},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Lat / Deg << " " << Case.Lon / Deg << " window " << Case.Window);
    double N = 99;
    const int32_t Status = Case.Window == 0 ? Grid.BilinearInterpolate(Case.Lat, Case.Lon, N)
                                            : Grid.SplineInterpolate(Case.Window, Case.Lat, Case.Lon, N);
    EXPECT_EQ(Status, Case.Status);
    EXPECT_NEAR(N, Case.N, 1e-9);
  }
  int32_t Row = -7, Col = -7;
  EXPECT_EQ(Grid.GetGridIndex(Beyond, 0, Row, Col), 1);
  EXPECT_EQ(Row, -7);
  EXPECT_EQ(Grid.GetGridIndex(-95 * Deg, -235 * Deg, Row, Col), 0);  // inside the southern margin
  EXPECT_EQ(Row, 2);  // truncated toward zero
  EXPECT_EQ(Col, 3);  // 125 degrees east
}
