// The EGM2008 spline by per-point weights against the arithmetic it
// replaces: one natural spline along each window row, then one along the
// column of row results, solved and evaluated node by node. The two agree to
// 1e-9 m over a million points of the real grid, for every window size, and
// every vector kernel of the window sum gives the same bits as its
// operations written out one at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/addresssanitizer.h"
#include "core/egm2008_full_grid.h"
#include "core/egm2008_window_sum.h"
#include "core/errors.h"

namespace {

constexpr double HalfPi = 1.5707963267948966;
constexpr double TwoPi = 6.283185307179586;
constexpr double Deg = 0.017453292519943295;

// The numbers are proven by the plain build; under the address sanitizer,
// which makes the node-by-node splines some twenty times slower, a sample
// guards the memory accesses.
constexpr std::size_t ComparedPoints = ONDAVIS_ADDRESS_SANITIZER ? 50000 : 1000000;

// The undulation as the engine computed it before the weights: each window
// row solved by InitSpline and evaluated by spline at the point's column,
// then the column of row results likewise at the point's row.
double SplineBySolvingEveryRow(const TEGM2008FullGrid& G, int32_t s, double Lat, double Lon) {
  while (Lon < 0) Lon += TwoPi;
  while (Lon > TwoPi) Lon -= TwoPi;
  const double u = (Lat + HalfPi) / G.DLat + G.NBuffer;
  const double v = Lon / G.DLon + G.NBuffer;
  auto Start = [s](double t, int32_t Count) {
    const int32_t First = s % 2 == 1 ? static_cast<int32_t>(t + 0.5) - s / 2 : static_cast<int32_t>(t) - s / 2 + 1;
    return std::clamp(First, 0, Count - s);
  };
  const int32_t r0 = Start(u, G.NRows), c0 = Start(v, G.NCols);
  std::array<double, 20> Row{}, Column{}, R{};
  for (int32_t i = 0; i < s; ++i) {
    for (int32_t j = 0; j < s; ++j) Row[j] = G.Node(r0 + i, c0 + j);
    EXPECT_EQ(G.InitSpline(s, Row, R), 0);
    Column[i] = G.spline(s, v - c0, Row, R);
  }
  EXPECT_EQ(G.InitSpline(s, Column, R), 0);
  return G.spline(s, u - r0, Column, R);
}

class Egm2008Weights : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    try {
      FGrid = std::make_unique<TEGM2008FullGrid>(
          ONDAVIS_DATA_DIR "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted");
    } catch (const Exception& E) {
      FLoadError = E.Message();
    }
  }
  static void TearDownTestSuite() { FGrid.reset(); }
  void SetUp() override { ASSERT_NE(FGrid, nullptr) << FLoadError; }

  static std::unique_ptr<TEGM2008FullGrid> FGrid;
  static std::string FLoadError;
};

std::unique_ptr<TEGM2008FullGrid> Egm2008Weights::FGrid;
std::string Egm2008Weights::FLoadError;

// Points over the whole sphere, west longitudes and more than a turn
// included, and the places where a window is shifted or a position is whole:
// the poles, the seam, nodes.
std::vector<std::pair<double, double>> TestPoints(std::size_t Count) {
  std::mt19937_64 Random(14);
  std::uniform_real_distribution<double> Lat(-HalfPi, HalfPi), Lon(-TwoPi, 2 * TwoPi);
  std::vector<std::pair<double, double>> Points;
  for (double Pole : {-90.0, 90.0})
    for (double L : {0.0, 137.5, 360.0}) Points.push_back({Pole * Deg, L * Deg});
  for (double L : {0.0, 360.0, 359.99, 0.01}) Points.push_back({12.3456 * Deg, L * Deg});
  for (int k = 0; k < 100; ++k) Points.push_back({(-88 + k * 1.75) * Deg, (k * 3.6) * Deg});  // nodes
  while (Points.size() < Count) Points.push_back({Lat(Random), Lon(Random)});
  return Points;
}

}  // namespace

TEST_F(Egm2008Weights, FullWindowAgreesWithSolvingEveryRowOverAMillionPoints) {
  double Worst = 0, WorstLat = 0, WorstLon = 0;
  for (const auto& [Lat, Lon] : TestPoints(ComparedPoints)) {
    const double Difference = std::fabs(FGrid->UndulationAt(Lat, Lon, false) - SplineBySolvingEveryRow(*FGrid, 20, Lat, Lon));
    if (!(Difference <= Worst)) Worst = Difference, WorstLat = Lat / Deg, WorstLon = Lon / Deg;
  }
  EXPECT_LE(Worst, 1e-9) << "at " << WorstLat << " " << WorstLon;
}

TEST_F(Egm2008Weights, EveryWindowSizeAgreesWithSolvingEveryRow) {
  const auto Points = TestPoints(3000);
  for (int32_t s = 3; s <= 20; ++s) {
    double Worst = 0;
    for (const auto& [Lat, Lon] : Points) {
      double N;
      ASSERT_EQ(FGrid->SplineInterpolate(s, Lat, Lon, N), 0);
      Worst = std::max(Worst, std::fabs(N - SplineBySolvingEveryRow(*FGrid, s, Lat, Lon)));
    }
    EXPECT_LE(Worst, 1e-9) << "window " << s;
  }
}

TEST(Egm2008WindowSum, EveryKernelGivesTheBitsOfTheOperationsWrittenOut) {
  constexpr int32_t S = Egm2008WindowSum::Size;
  std::mt19937_64 Random(2008);
  std::uniform_real_distribution<double> Weight(-0.3, 1.2);
  std::uniform_real_distribution<float> Value(-110.0f, 90.0f);
  std::vector<std::pair<const char*, Egm2008WindowSum::TKernel>> Kernels = {{"SSE2", Egm2008WindowSum::Sse2}};
  if (Egm2008WindowSum::HasAvx2()) Kernels.push_back({"AVX2", Egm2008WindowSum::Avx2});
  if (Egm2008WindowSum::HasAvx512()) Kernels.push_back({"AVX-512", Egm2008WindowSum::Avx512});
  // Places of arbitrary weights, so that every lane's own numbers matter.
  std::array<std::array<double, S>, 8> Tables;
  auto Place = [&](int First) {
    for (int t = First; t < First + 4; ++t)
      for (double& W : Tables[t]) W = Weight(Random);
    return Egm2008WindowSum::TSplinePlace{Tables[First].data(), Tables[First + 1].data(), Tables[First + 2].data(),
                                          Tables[First + 3].data(), Weight(Random), Weight(Random), Weight(Random),
                                          Weight(Random)};
  };
  for (int Trial = 0; Trial < 2000; ++Trial) {
    std::array<std::array<float, S>, S> Window;
    std::array<const float*, S> Rows;
    for (int32_t i = 0; i < S; ++i) {
      for (float& V : Window[i]) V = Value(Random);
      Rows[i] = Window[i].data();
    }
    const Egm2008WindowSum::TSplinePlace Y = Place(0), X = Place(4);
    const double Expected = Egm2008WindowSum::Generic(Rows.data(), S, Y, X);
    for (const auto& [Name, Kernel] : Kernels)
      ASSERT_EQ(Kernel(Rows.data(), Y, X), Expected) << Name << ", trial " << Trial;
  }
  EXPECT_EQ(Egm2008WindowSum::Best(), Kernels.back().second);
}
