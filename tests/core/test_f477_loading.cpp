// Loading of the EGM96 coefficient files, on small files written by each test.
#include "core/f477.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/core/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using TPackedArray = TEGM96Undulation::TPackedArray;

constexpr int32_t K(int32_t n, int32_t m) { return TEGM96Undulation::PackedIndex(n, m); }

const std::string MissingFileMessage =
    "Exception class name = EInOutError\rException message = File not found";

// A data folder with geoids/ below it, removed with the fixture.
class EGM96Files : public ::testing::Test {
protected:
  void SetUp() override { fs::create_directory(Folder / "geoids"); }

  void Write(const std::string& Name, const std::string& Text) {
    std::ofstream(Folder / "geoids" / Name, std::ios::binary) << Text;
  }

  std::unique_ptr<TEGM96Undulation> Load() {
    return std::make_unique<TEGM96Undulation>(Folder.string(),
                                              [this](const std::string& Text) { Messages.push_back(Text); });
  }

  TTempFolder Temp{"egm96"};
  const fs::path Folder = Temp.Path();
  std::vector<std::string> Messages;
};

// What the potential file's coefficient of degree n, order 0 becomes once the
// ellipsoid's even zonal term is removed.
double WithoutZonalTerm(int32_t n, double FileValue) {
  switch (n) {
    case 2: return FileValue + 0.108262982131e-2 / 2.23606797749979;
    case 4: return FileValue + -0.237091120053e-5 / 3;
    case 6: return FileValue + 0.608346498882e-8 / 3.605551275463989;
    case 8: return FileValue + -0.142681087920e-10 / 4.123105625617661;
    case 10: return FileValue + 0.121439275882e-13 / 4.58257569495584;
  }
  return FileValue;
}

TEST_F(EGM96Files, StoresKeptLinesAndRemovesTheZonalTerms) {
  Write("corrcoef",
        "   0   0  -0.502745269977262810E+01   0.000000000000000000E+00   \n"
        "\n"
        "1\t1 0.5e-1 -0.25E+00\r\n"
        "2 1 1.0 2.0 3.0\n"          // 5 fields: skipped
        "2 2 1.0\n"                  // 3 fields: skipped
        "361 0 7.0 7.0\n"            // degree above 360: skipped
        "360 360 1.5 -1.5\n"
        "2 2 4.0 5.0\n"
        "2 2 6.0 7.0\n");            // the later line wins
  Write("egm96",
        "   2   0 -0.484165371736E-03  0.000000000000E+00  0.35610635E-10  0.00000000E+00\n"
        "   2   1 -0.186987635955E-09  0.119528012031E-08  0.10000000E-29  0.10000000E-29\n"
        "4 0 1e-6 0 0 0\n"
        "6 0 2e-7 0 0 0\n"
        "8 0 3e-8 0 0 0\n"
        "10 0 4e-9 0 0 0\n"
        "3 3 1 2 3\n"                // 5 fields: skipped
        "3 3 1 2 3 4 5\n"            // 7 fields: skipped
        "361 0 1 2 3 4\n"            // degree above 360: skipped
        "360 360 8.5 9.5 0 0\n"
        "5 5 1 1 0 0\n"
        "5 5 2 3 0 0\n");            // the later line wins
  auto Engine = Load();
  EXPECT_TRUE(Messages.empty());

  TPackedArray CC{}, CS{}, PC{}, PS{};
  CC[K(0, 0)] = -0.502745269977262810E+01;
  CC[K(1, 1)] = 0.5e-1;
  CS[K(1, 1)] = -0.25;
  CC[K(360, 360)] = 1.5;
  CS[K(360, 360)] = -1.5;
  CC[K(2, 2)] = 6.0;
  CS[K(2, 2)] = 7.0;
  PC[K(2, 0)] = WithoutZonalTerm(2, -0.484165371736E-03);
  PC[K(2, 1)] = -0.186987635955E-09;
  PS[K(2, 1)] = 0.119528012031E-08;
  PC[K(4, 0)] = WithoutZonalTerm(4, 1e-6);
  PC[K(6, 0)] = WithoutZonalTerm(6, 2e-7);
  PC[K(8, 0)] = WithoutZonalTerm(8, 3e-8);
  PC[K(10, 0)] = WithoutZonalTerm(10, 4e-9);
  PC[K(360, 360)] = 8.5;
  PS[K(360, 360)] = 9.5;
  PC[K(5, 5)] = 2;
  PS[K(5, 5)] = 3;
  EXPECT_EQ(Engine->CorrectionC, CC);
  EXPECT_EQ(Engine->CorrectionS, CS);
  EXPECT_EQ(Engine->PotentialC, PC);
  EXPECT_EQ(Engine->PotentialS, PS);
}

// A degree or order outside 0 <= m <= n would address another pair's entry
// or lie outside the arrays: such lines are skipped in both files.
TEST_F(EGM96Files, SkipsLinesWhoseOrderDoesNotFitTheDegree) {
  const std::string Bad[] = {"3 4", "3 -1", "-1 0", "-2 1", "0 1", "360 361", "-2147483648 0"};
  std::string Correction, Potential;
  for (const std::string& Pair : Bad) {
    Correction += Pair + " 1.0 2.0\n";
    Potential += Pair + " 1.0 2.0 0 0\n";
  }
  Write("corrcoef", Correction);
  Write("egm96", Potential);
  auto Engine = Load();
  EXPECT_TRUE(Messages.empty());

  TPackedArray Zero{}, ZonalOnly{};
  for (int32_t n : {2, 4, 6, 8, 10}) ZonalOnly[K(n, 0)] = WithoutZonalTerm(n, 0);
  EXPECT_EQ(Engine->CorrectionC, Zero);
  EXPECT_EQ(Engine->CorrectionS, Zero);
  EXPECT_EQ(Engine->PotentialC, ZonalOnly);
  EXPECT_EQ(Engine->PotentialS, Zero);
}

TEST_F(EGM96Files, BadLinesEndTheCreationWithTheirError) {
  struct Case {
    const char* corrcoef;
    const char* egm96;
    const char* className;
    const char* message;
  };
  const Case Cases[] = {
      {"", "2 0 1 0 0 0\n\n3 0 1 0 0 0\n", "EStringListError", "List index (0) out of bounds"},
      {"", "2 0 1 0 0 0\n\n", "EStringListError", "List index (0) out of bounds"},  // extra line break at the end
      {"", "2 0 1 0 0 0\n \t \n", "EStringListError", "List index (0) out of bounds"},
      {"", "x 0 1 0 0\n", "EConvertError", "\"x\" is an invalid integer"},  // even on a line that would be skipped
      {"", "2.0 0 1 0 0 0\n", "EConvertError", "\"2.0\" is an invalid integer"},
      {"", "2 a 1 0 0 0\n", "EConvertError", "\"a\" is an invalid integer"},
      {"", "2 0 1,5 0 0 0\n", "EConvertError", "\"1,5\" is an invalid float"},
      {"", "2 0 1 1e 0 0\n", "EConvertError", "\"1e\" is an invalid float"},
      {"2 0 1.0.0 0\n", "", "EConvertError", "\"1.0.0\" is an invalid float"},
      {"2 - 1 0\n", "", "EConvertError", "\"-\" is an invalid integer"},
      {"361 x 1 0\n", "", "EConvertError", "\"x\" is an invalid integer"},  // the order is read before the degree test
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(std::string(c.corrcoef) + "|" + c.egm96);
    Write("corrcoef", c.corrcoef);
    Write("egm96", c.egm96);
    try {
      Load();
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_STREQ(E.ClassName(), c.className);
      EXPECT_EQ(E.Message(), c.message);
    }
    EXPECT_TRUE(Messages.empty());
  }
}

TEST_F(EGM96Files, WithoutAnyFileOneMessageAndMinus053Everywhere) {
  fs::remove_all(Folder / "geoids");
  auto Engine = Load();
  EXPECT_EQ(Messages, std::vector<std::string>{MissingFileMessage});
  for (double Lat : {-90.0, -12.5, 0.0, 45.0, 90.0}) {
    for (double Lon : {-180.0, 0.0, 123.4, 360.0}) {
      Engine->Latitude = Lat;
      Engine->Longitude = Lon;
      Engine->Compute();
      EXPECT_EQ(Engine->Undulation, -0.53) << Lat << " " << Lon;
    }
  }
}

TEST_F(EGM96Files, WithoutThePotentialFileTheCorrectionsStillCount) {
  Write("corrcoef", "0 0 5.0 0\n");
  auto Engine = Load();
  EXPECT_EQ(Messages, std::vector<std::string>{MissingFileMessage});
  EXPECT_EQ(Engine->CorrectionC[K(0, 0)], 5.0);
  EXPECT_EQ(Engine->PotentialC, TPackedArray{});  // no zonal terms either
  Engine->Latitude = 30;
  Engine->Longitude = 40;
  Engine->Compute();
  EXPECT_EQ(Engine->Undulation, 5.0 / 100 - 0.53);
}

// A potential file that opens but cannot be read: the message comes from the
// inner region, so the corrections are complete and no zonal term is added.
TEST_F(EGM96Files, AReadErrorInThePotentialFileKeepsWhatWasRead) {
  Write("corrcoef", "0 0 5.0 0\n3 1 1.0 2.0\n");
  fs::create_directory(Folder / "geoids" / "egm96");
  auto Engine = Load();
  EXPECT_EQ(Messages, std::vector<std::string>{
                          "Exception class name = EInOutError\rException message = Disk read error"});
  EXPECT_EQ(Engine->CorrectionC[K(3, 1)], 1.0);
  EXPECT_EQ(Engine->CorrectionS[K(3, 1)], 2.0);
  EXPECT_EQ(Engine->PotentialC, TPackedArray{});
}

TEST_F(EGM96Files, AReadErrorInTheCorrectionFileStopsTheLoading) {
  fs::create_directory(Folder / "geoids" / "corrcoef");
  Write("egm96", "2 0 1 0 0 0\n");
  auto Engine = Load();
  EXPECT_EQ(Messages, std::vector<std::string>{
                          "Exception class name = EInOutError\rException message = Disk read error"});
  EXPECT_EQ(Engine->PotentialC, TPackedArray{});
}

}  // namespace
