// The EGM2008 engine on the real 2.5-minute grid: its geometry, NGA's
// published values, nodes returned unchanged, the poles and the 0/360 seam.
// The grid is loaded once for the whole suite.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/egm2008_full_grid.h"
#include "core/errors.h"
#include "tests/core/egm2008_files.h"
#include "tests/core/temp_folder.h"

namespace {

constexpr double Deg = 0.017453292519943295;
const char* const RealGridFile = ONDAVIS_DATA_DIR "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted";

class Egm2008RealGrid : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    try {
      FGrid = std::make_unique<TEGM2008FullGrid>(RealGridFile);
    } catch (const Exception& E) {
      FLoadError = E.Message();
    }
  }
  static void TearDownTestSuite() { FGrid.reset(); }
  void SetUp() override { ASSERT_NE(FGrid, nullptr) << FLoadError; }

  // Status and N of Compute for a point in degrees, as the program's callers convert it.
  static std::pair<int32_t, double> At(double LatDegrees, double LonDegrees, bool Bilinear) {
    FGrid->Latitude = LatDegrees * Deg;
    FGrid->Longitude = LonDegrees * Deg;
    FGrid->UseBilinear = Bilinear;
    const int32_t Status = FGrid->Compute();
    return {Status, FGrid->Undulation};
  }

  static std::unique_ptr<TEGM2008FullGrid> FGrid;
  static std::string FLoadError;
};

std::unique_ptr<TEGM2008FullGrid> Egm2008RealGrid::FGrid;
std::string Egm2008RealGrid::FLoadError;

}  // namespace

TEST_F(Egm2008RealGrid, GeometryFromTheHeader) {
  EXPECT_EQ(FGrid->NBuffer, 9);
  EXPECT_EQ(FGrid->NLat, 4321);
  EXPECT_EQ(FGrid->NLon, 8640);
  EXPECT_EQ(FGrid->NRows, 4339);
  EXPECT_EQ(FGrid->NCols, 8659);
  EXPECT_EQ(FGrid->Data.Length(), 4339u * 8659u);
  EXPECT_NEAR(FGrid->DLat, 2.5 / 60 * Deg, 1e-18);
  EXPECT_NEAR(FGrid->DLon, 2.5 / 60 * Deg, 1e-18);
  EXPECT_EQ(FGrid->LatOrigin, -1.5707963267948966 - 9 * FGrid->DLat);
  EXPECT_EQ(FGrid->LonOrigin, 0 - 9 * FGrid->DLon);
}

TEST_F(Egm2008RealGrid, PublishedValuesToTheMillimetre) {
  struct TCase {
    double Lat, Lon, N;
    bool NodeOrPole;  // the bilinear interpolation gives it too
  };
  const TCase Cases[] = {
      {37, 241, -26.151, true},        {37, -119, -26.151, true},     {36, 242.983333, -29.170, false},
      {90, 0, 14.899, true},           {-90, 0, -30.150, true},       {-90, 359.983333, -30.150, true},
  };
  for (const TCase& Case : Cases) {
    for (bool Bilinear : {false, true}) {
      if (Bilinear && !Case.NodeOrPole) continue;
      SCOPED_TRACE(testing::Message() << Case.Lat << " " << Case.Lon << (Bilinear ? " bilinear" : " spline"));
      const auto [Status, N] = At(Case.Lat, Case.Lon, Bilinear);
      EXPECT_EQ(Status, 0);
      EXPECT_NEAR(N, Case.N, 0.0005);
    }
  }
}

// A node's value comes back as the 32-bit value stored; where the position
// converts to an exact fractional row and column it comes back bit for bit
// in double precision too.
TEST_F(Egm2008RealGrid, NodesComeBackUnchanged) {
  // Every Step-th index from 0, and Last itself.
  auto Samples = [](int Last, int Step) {
    std::vector<int> Indices;
    for (int k = 0; k < Last; k += Step) Indices.push_back(k);
    Indices.push_back(Last);
    return Indices;
  };
  const double Spacing = 2.5 / 60;
  int Checked = 0;
  for (int i : Samples(FGrid->NLat - 1, 61)) {  // -90 .. +90
    for (int j : Samples(FGrid->NLon, 127)) {    // 0 .. 360
      const float Node = static_cast<float>(FGrid->Node(FGrid->NBuffer + i, FGrid->NBuffer + j));
      for (bool Bilinear : {false, true}) {
        const auto [Status, N] = At(-90 + i * Spacing, j * Spacing, Bilinear);
        ASSERT_EQ(Status, 0);
        ASSERT_EQ(static_cast<float>(N), Node) << "row " << i << " column " << j << (Bilinear ? " bilinear" : " spline");
      }
      ++Checked;
    }
  }
  EXPECT_EQ(Checked, 72 * 70);

  // Latitude 0 and longitude 0 convert exactly: fractional row 2169, column 9.
  for (bool Bilinear : {false, true}) EXPECT_EQ(At(0, 0, Bilinear).second, FGrid->Node(2169, 9));
}

TEST_F(Egm2008RealGrid, PolesAreOneValueAtEveryLongitude) {
  for (double Pole : {90.0, -90.0}) {
    const double Expected = At(Pole, 0, false).second;
    for (double Lon : {0.0, 0.01, 123.456, 180.0, 359.99, 360.0, -0.01, -180.0}) {
      for (bool Bilinear : {false, true}) {
        const auto [Status, N] = At(Pole, Lon, Bilinear);
        EXPECT_EQ(Status, 0);
        EXPECT_NEAR(N, Expected, 1e-6) << Pole << " " << Lon << (Bilinear ? " bilinear" : " spline");
      }
    }
  }
}

TEST_F(Egm2008RealGrid, SeamAtZeroAndThreeSixty) {
  for (double Lat : {-90.0, -89.99, -45.0171, 0.0, 12.3456, 61.0002, 89.99, 90.0}) {
    for (bool Bilinear : {false, true}) {
      SCOPED_TRACE(testing::Message() << Lat << (Bilinear ? " bilinear" : " spline"));
      const auto [Status0, N0] = At(Lat, 0, Bilinear);
      const auto [Status360, N360] = At(Lat, 360, Bilinear);
      ASSERT_EQ(Status0, 0);
      ASSERT_EQ(Status360, 0);
      // The closing column repeats longitude 0.
      EXPECT_EQ(N360, N0);
      // Across the seam the surface goes on without a step.
      EXPECT_NEAR(At(Lat, 359.9999, Bilinear).second, At(Lat, 0.0001, Bilinear).second, 0.001);
      EXPECT_NEAR(At(Lat, 359.9999, Bilinear).second, N0, 0.001);
    }
  }
}

// The const entry answers exactly as Compute, by either method, and gives
// the same bits when several threads call it at once.
TEST_F(Egm2008RealGrid, UndulationAtMatchesComputeFromSeveralThreads) {
  std::vector<std::pair<double, double>> Points;
  for (int k = 0; k < 4000; ++k)
    Points.push_back({-95 + 190.0 * ((k * 7919) % 4000) / 4000, -400 + 800.0 * ((k * 104729) % 4000) / 4000});
  for (bool Bilinear : {false, true}) {
    std::vector<double> Expected;
    for (const auto& [Lat, Lon] : Points) {
      const auto [Status, N] = At(Lat, Lon, Bilinear);
      ASSERT_EQ(N, FGrid->UndulationAt(Lat * Deg, Lon * Deg, Bilinear)) << Lat << " " << Lon;
      Expected.push_back(N);
    }
    const TEGM2008FullGrid& Shared = *FGrid;
    std::vector<std::vector<double>> Results(4, std::vector<double>(Points.size()));
    std::vector<std::thread> Threads;
    for (auto& Result : Results)
      Threads.emplace_back([&, Bilinear] {
        for (std::size_t k = 0; k < Points.size(); ++k)
          Result[k] = Shared.UndulationAt(Points[k].first * Deg, Points[k].second * Deg, Bilinear);
      });
    for (std::thread& T : Threads) T.join();
    for (const auto& Result : Results) EXPECT_EQ(Result, Expected);
  }
}

// A copy of the real file with one header field or one value damaged, the
// file's size unchanged: each is refused, the message naming the file and
// what is wrong, instead of giving wrong numbers (a NaN, a 31-digit N).
TEST(Egm2008RealFile, ADamagedCopyIsRefusedNamingIt) {
  TTempFolder Folder("ondavis-egm2008-real");
  const std::filesystem::path Copy = Folder.Path() / "grid";
  const auto BigEndian = [](uint64_t Value, int Width) {
    std::string Bytes;
    for (int i = Width - 1; i >= 0; --i) Bytes += static_cast<char>(Value >> (8 * i));
    return Bytes;
  };
  const auto Float = [&](float Value) { return BigEndian(std::bit_cast<uint32_t>(Value), 4); };
  const int FarWest = static_cast<int>(RealGridByteOfNode(40, 260));
  const std::string Header = "does not describe a grid of the whole Earth.";
  const std::string Value =
      ", which is no undulation: every value must be a finite number of metres from -200 to 200.";
  const struct {
    const char* Name;
    int Offset;
    std::string Bytes;
    std::string Fault;  // how the message ends
  } Cases[] = {
      {"DLat doubled", 12, BigEndian(std::bit_cast<uint64_t>(5.0 / 60), 8),
       "(NBuffer 9, NLat 4321, NLon 8640, spacings 0.08333333333333333 and 0.041666666666666664 degrees) " +
           Header},
      {"DLon doubled", 20, BigEndian(std::bit_cast<uint64_t>(5.0 / 60), 8), Header},
      {"NLat 2000", 4, BigEndian(2000, 4), Header},
      {"NLon 4320", 8, BigEndian(4320, 4), Header},
      {"NBuffer 10", 0, BigEndian(10, 4), "ends before its last value."},
      {"the first value NaN", 28, Float(std::numeric_limits<float>::quiet_NaN()),
       "holds nan at byte 28 (latitude 90.3750, longitude -0.3750)" + Value},
      {"1e30 at 40 N, 100 W", FarWest, Float(1e30f),
       "holds 1e+30 at byte " + std::to_string(FarWest) +
           " (latitude 40.0000, longitude 260.0000)" + Value},
      {"the last value minus infinity", 150285632 - 4, Float(-std::numeric_limits<float>::infinity()),
       "holds -inf at byte 150285628 (latitude -90.3750, longitude 360.3750)" + Value},
  };
  // One copy of the 150 MB file: each case damages it and puts the bytes back.
  std::filesystem::copy_file(RealGridFile, Copy);
  const auto Replace = [&](int Offset, const std::string& Bytes) {
    std::fstream File(Copy, std::ios::in | std::ios::out | std::ios::binary);
    std::string Old(Bytes.size(), '\0');
    File.seekg(Offset);
    File.read(Old.data(), static_cast<std::streamsize>(Old.size()));
    File.seekp(Offset);
    File.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    return Old;
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Original = Replace(C.Offset, C.Bytes);
    try {
      TEGM2008FullGrid Grid(Copy.string());
      ADD_FAILURE() << "loaded; N at 40N 100W is " << Grid.UndulationAt(40 * Deg, 260 * Deg, false);
    } catch (const Exception& E) {
      EXPECT_TRUE(IsGridRefusal(E.Message(), Copy.string(), C.Fault));
    }
    Replace(C.Offset, Original);
  }
}
