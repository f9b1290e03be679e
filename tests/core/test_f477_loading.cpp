// Loading of the EGM96 coefficient files, on files written by each test and
// on damaged copies of the real files.
#include "core/f477.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tests/core/egm96_files.h"
#include "tests/core/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using TPackedArray = TEGM96Undulation::TPackedArray;

constexpr int32_t K(int32_t n, int32_t m) { return TEGM96Undulation::PackedIndex(n, m); }

std::string ReadRealFile(const std::string& Name) {
  std::ifstream In(std::string(ONDAVIS_DATA_DIR) + "geoids/" + Name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

// Text with each LF replaced by LineEnd.
std::string WithLineEnds(const std::string& Text, const std::string& LineEnd) {
  std::string Changed;
  Changed.reserve(Text.size() * 2);
  for (char C : Text) {
    if (C == '\n')
      Changed += LineEnd;
    else
      Changed += C;
  }
  return Changed;
}

int32_t LineCount(const std::string& Text) {
  return static_cast<int32_t>(std::count(Text.begin(), Text.end(), '\n'));
}

// A data folder with geoids/ below it, removed with the fixture.
class EGM96Files : public ::testing::Test {
protected:
  void SetUp() override { fs::create_directory(Folder / "geoids"); }

  void Write(const std::string& Name, const std::string& Text) {
    std::ofstream(Folder / "geoids" / Name, std::ios::binary) << Text;
  }
  std::string Path(const std::string& Name) const { return (Folder / "geoids" / Name).string(); }

  std::unique_ptr<TEGM96Undulation> Load() { return std::make_unique<TEGM96Undulation>(Folder.string()); }

  // The class name and message of the error that loading raises.
  std::string LoadError() {
    try {
      Load();
    } catch (const Exception& E) {
      return std::string(E.ClassName()) + ": " + E.Message();
    }
    return "no error";
  }

  TTempFolder Temp{"egm96"};
  const fs::path Folder = Temp.Path();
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
  Write("corrcoef", CompleteCorrections(
        "   0   0  -0.502745269977262810E+01   0.000000000000000000E+00   \n"
        "\n"
        "1\t1 0.5e-1 -0.25E+00\r\n"
        "2 1 1.0 2.0 3.0\n"          // 5 fields: skipped
        "2 2 1.0\n"                  // 3 fields: skipped
        "361 0 7.0 7.0\n"            // degree above 360: skipped
        "360 360 1.5 -1.5\n"
        "2 2 4.0 5.0\n"
        "2 2 6.0 7.0\n"));           // the later line wins
  Write("egm96", CompletePotential(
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
        "5 5 2 3 0 0\n"             // the later line wins
        "\n  \t \n"));              // blank lines, also at the end, are passed over
  auto Engine = Load();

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
  Write("corrcoef", CompleteCorrections(Correction));
  Write("egm96", CompletePotential(Potential));
  auto Engine = Load();

  TPackedArray Zero{}, ZonalOnly{};
  for (int32_t n : {2, 4, 6, 8, 10}) ZonalOnly[K(n, 0)] = WithoutZonalTerm(n, 0);
  EXPECT_EQ(Engine->CorrectionC, Zero);
  EXPECT_EQ(Engine->CorrectionS, Zero);
  EXPECT_EQ(Engine->PotentialC, ZonalOnly);
  EXPECT_EQ(Engine->PotentialS, Zero);
}

// A line that does not convert ends the loading with an error naming the
// line and the file; a blank line is no such line.
TEST_F(EGM96Files, ABadLineIsReportedWithItsFileAndLine) {
  struct Case {
    const char* File;
    const char* Line;
    const char* Error;
  };
  const Case Cases[] = {
      {"egm96", "x 0 1 0 0", "EConvertError: \"x\" is an invalid integer"},  // even on a line that would be skipped
      {"egm96", "2.0 0 1 0 0 0", "EConvertError: \"2.0\" is an invalid integer"},
      {"egm96", "2 a 1 0 0 0", "EConvertError: \"a\" is an invalid integer"},
      {"egm96", "2 0 1,5 0 0 0", "EConvertError: \"1,5\" is an invalid float"},
      {"egm96", "2 0 1 1e 0 0", "EConvertError: \"1e\" is an invalid float"},
      {"corrcoef", "2 0 1.0.0 0", "EConvertError: \"1.0.0\" is an invalid float"},
      {"corrcoef", "2 - 1 0", "EConvertError: \"-\" is an invalid integer"},
      {"corrcoef", "361 x 1 0", "EConvertError: \"x\" is an invalid integer"},  // the order is read before the degree test
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Line);
    const bool InCorrections = std::string(c.File) == "corrcoef";
    // Two blank lines stand before the bad one: they count as lines too.
    const std::string Front = (InCorrections ? ZeroCorrections() : ZeroPotential()) + "\n \t\n";
    const std::string Bad = Front + c.Line + "\n2 0 1 0 0 0\n";
    Write("corrcoef", InCorrections ? Bad : ZeroCorrections());
    Write("egm96", InCorrections ? ZeroPotential() : Bad);
    EXPECT_EQ(LoadError(), std::string(c.Error) + " in line " + std::to_string(LineCount(Front) + 1) +
                               " of file \"" + Path(c.File) + "\"");
  }
}

TEST_F(EGM96Files, AFileLackingAPairIsRefusedNamingThePair) {
  const struct {
    std::string Corrections, Potential, Error;
  } Cases[] = {
      {"", ZeroPotential(),
       "EInOutError: File \"" + Path("corrcoef") + "\" is incomplete: it has no line for degree 0, "
       "order 0 (65341 (degree, order) pairs missing)"},
      {ZeroCorrections(), "",
       "EInOutError: File \"" + Path("egm96") + "\" is incomplete: it has no line for degree 2, "
       "order 0 (65338 (degree, order) pairs missing)"},
      // A line of another field count or beyond the degrees does not count.
      {ZeroCoefficientLines(1, 4) + "0 0 1\n361 0 1 0\n", ZeroPotential(),
       "EInOutError: File \"" + Path("corrcoef") + "\" is incomplete: it has no line for degree 0, "
       "order 0 (1 (degree, order) pairs missing)"},
      {ZeroCorrections(), ZeroCoefficientLines(3, 6) + "2 0 0 0 0 0\n2 2 0 0 0 0\n",
       "EInOutError: File \"" + Path("egm96") + "\" is incomplete: it has no line for degree 2, "
       "order 1 (1 (degree, order) pairs missing)"},
  };
  for (const auto& c : Cases) {
    Write("corrcoef", c.Corrections);
    Write("egm96", c.Potential);
    EXPECT_EQ(LoadError(), c.Error);
  }
}

TEST_F(EGM96Files, AFileThatCannotBeReadIsNamed) {
  EXPECT_EQ(LoadError(), "EInOutError: File not found: file \"" + Path("corrcoef") + "\"");
  Write("corrcoef", ZeroCorrections());
  EXPECT_EQ(LoadError(), "EInOutError: File not found: file \"" + Path("egm96") + "\"");
  fs::create_directory(Folder / "geoids" / "egm96");
  EXPECT_EQ(LoadError(), "EInOutError: Disk read error: file \"" + Path("egm96") + "\"");
}

// ---- Damaged copies of the real files ---------------------------------------

// Blank lines, and the lines ended by CR LF or by CR alone (each ends a
// line of a text file), leave the real files' coefficients as they are.
TEST_F(EGM96Files, TheRealFilesWithBlankLinesOrOtherLineEndsLoadAsThemselves) {
  const TEGM96Undulation Real(ONDAVIS_DATA_DIR);
  const std::string Corrections = ReadRealFile("corrcoef");
  const std::string Potential = ReadRealFile("egm96");
  const struct {
    const char* Name;
    std::string Corrections, Potential;
  } Cases[] = {
      {"blank lines", "\n" + Corrections + "\n\n", "   \n" + Potential + "\n"},
      {"CR LF", WithLineEnds(Corrections, "\r\n"), WithLineEnds(Potential, "\r\n")},
      {"CR", WithLineEnds(Corrections, "\r"), WithLineEnds(Potential, "\r")},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Write("corrcoef", C.Corrections);
    Write("egm96", C.Potential);
    const auto Engine = Load();
    EXPECT_EQ(Engine->CorrectionC, Real.CorrectionC);
    EXPECT_EQ(Engine->CorrectionS, Real.CorrectionS);
    EXPECT_EQ(Engine->PotentialC, Real.PotentialC);
    EXPECT_EQ(Engine->PotentialS, Real.PotentialS);
  }
}

TEST_F(EGM96Files, TheRealFilesCutShortAreRefused) {
  const std::string Corrections = ReadRealFile("corrcoef");
  const std::string Potential = ReadRealFile("egm96");
  // Cut in half; and cut inside the last line, which then has too few fields.
  Write("corrcoef", Corrections);
  Write("egm96", Potential.substr(0, Potential.size() / 2));
  const std::string Error = LoadError();
  EXPECT_EQ(Error.rfind("EInOutError: File \"" + Path("egm96") + "\" is incomplete: it has no line for degree ", 0), 0u)
      << Error;
  Write("corrcoef", Corrections.substr(0, Corrections.size() - 50));
  Write("egm96", Potential);
  EXPECT_EQ(LoadError(), "EInOutError: File \"" + Path("corrcoef") + "\" is incomplete: it has no line for "
                         "degree 360, order 360 (1 (degree, order) pairs missing)");
}

}  // namespace
