#include "core/f477.h"

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <string_view>
#include <vector>
#include <unistd.h>

#include "core/appsettings.h"
#include "core/f477_lanes.h"
#include "core/filedescriptor.h"
#include "core/textlines.h"
#include "core/utilities.h"

namespace {

// Even zonal coefficients J2..J10 of the WGS 84 reference ellipsoid, and
// sqrt(2n+1) of their degrees: Jn / sqrt(2n+1) is the fully normalised value
// that the potential coefficient of degree n, order 0 holds besides the
// geoid's own part.
struct TZonalTerm {
  int32_t Degree;
  double J;
  double SqrtTwoNPlusOne;
};
constexpr TZonalTerm ZonalTerms[] = {
    {2, 0.108262982131e-2, 2.23606797749979},
    {4, -0.237091120053e-5, 3},
    {6, 0.608346498882e-8, 3.605551275463989},
    {8, -0.142681087920e-10, 4.123105625617661},
    {10, 0.121439275882e-13, 4.58257569495584},
};

constexpr double DegreesPerRadian = 57.29577951308232;
constexpr double HalfPi = 1.5707963267948966;
// WGS 84: first eccentricity squared and 1 - e^2 as separately rounded
// constants, equatorial normal gravity (m/s^2) and the constant of
// Somigliana's formula. The numbers that the lane kernels share with the
// engine are in f477_lanes.h.
using EGM96Model::GM;
using EGM96Model::SemiMajorAxis;
using EGM96Model::ZeroDegreeTerm;
constexpr double EccentricitySquared = 0.00669437999013;
constexpr double OneMinusEccentricitySquared = 0.99330562000987;
constexpr double EquatorialGravity = 9.7803253359;
constexpr double NormalGravityConstant = 0.00193185265246;
static_assert(EGM96Model::NMax == TEGM96Undulation::NMax);

std::string InOutErrorText(int Error) {
  switch (Error) {
    case ENOENT:
    case ENOTDIR:
      return "File not found";
    case EACCES:
    case EPERM:
      return "Access denied";
    default:
      return "Disk read error";
  }
}

// A coefficient file read whole into one buffer of the file's size. Every
// failure raises EInOutError naming the file.
class TCoefficientFile {
public:
  explicit TCoefficientFile(std::string FileName) : FFileName(std::move(FileName)) {
    const TFileDescriptor File(::open(FFileName.c_str(), O_RDONLY | O_CLOEXEC));
    if (File.Get() < 0) throw Failure(errno);
    const int Error = ReadAll(File.Get());
    if (Error != 0) throw Failure(Error);
  }

  // Calls Action with every line (TTextLines) that holds a field, split
  // with SplitFields at the tab (so any run of blanks and tabs separates),
  // and the line's number from 1. Blank lines are passed over. A conversion
  // error raised by Action comes out naming the line and the file.
  template <typename TAction>
  void ForEachLine(TAction&& Action) const {
    TTextLines Lines(std::string_view(FText.get(), FLength));
    std::string_view Line;
    for (int32_t Number = 1; Lines.Next(Line); ++Number) {
      const TFieldList Fields = SplitFields(Line, '\t');
      if (Fields.Count() == 0) continue;
      try {
        Action(Fields);
      } catch (const EConvertError& E) {
        throw EConvertError(E.Message() + " in line " + std::to_string(Number) + " of file " +
                            Quoted(FFileName));
      }
    }
  }

private:
  EInOutError Failure(int Error) const {
    return EInOutError(InOutErrorText(Error) + ": file " + Quoted(FFileName));
  }

  // Reads the file into one allocation of its size; returns 0 or the error.
  int ReadAll(int fd) {
    struct stat Status;
    if (::fstat(fd, &Status) != 0) return errno;
    // A folder opens like a file but reads nothing.
    if (S_ISDIR(Status.st_mode)) return EISDIR;
    const std::size_t Size = static_cast<std::size_t>(std::max<off_t>(Status.st_size, 0));
    FText = std::make_unique_for_overwrite<char[]>(Size);
    while (FLength < Size) {
      const ssize_t Got = ::read(fd, FText.get() + FLength, Size - FLength);
      if (Got < 0 && errno == EINTR) continue;
      if (Got < 0) return errno;
      if (Got == 0) break;  // shorter than it was a moment ago: what is there
      FLength += static_cast<std::size_t>(Got);
    }
    return 0;
  }

  std::string FFileName;
  std::unique_ptr<char[]> FText;
  std::size_t FLength = 0;
};

// Which (degree, order) pairs a file has given so far.
class TPairsRead {
public:
  void Add(int32_t n, int32_t m) { FRead[TEGM96Undulation::PackedIndex(n, m)] = true; }

  // Raises EInOutError naming the file and the first pair missing from
  // degree FirstDegree to NMax, with the number of pairs missing.
  void CheckComplete(int32_t FirstDegree, const std::string& FileName) const {
    int32_t Missing = 0;
    int32_t FirstN = 0, FirstM = 0;
    for (int32_t n = FirstDegree; n <= TEGM96Undulation::NMax; ++n) {
      for (int32_t m = 0; m <= n; ++m) {
        if (FRead[TEGM96Undulation::PackedIndex(n, m)]) continue;
        if (Missing++ == 0) {
          FirstN = n;
          FirstM = m;
        }
      }
    }
    if (Missing == 0) return;
    throw EInOutError("File " + Quoted(FileName) + " is incomplete: it has no line for degree " +
                      std::to_string(FirstN) + ", order " + std::to_string(FirstM) + " (" +
                      std::to_string(Missing) + " (degree, order) pairs missing)");
  }

private:
  std::vector<bool> FRead = std::vector<bool>(TEGM96Undulation::NPacked + 1);
};

}  // namespace

TEGM96Undulation::TEGM96Undulation() { Create(Configurations->ResourcesPath); }

TEGM96Undulation::TEGM96Undulation(const std::string& DataFolder) { Create(DataFolder); }

// Every array starts at zero (member initialisers).
void TEGM96Undulation::Create(const std::string& DataFolder) {
  ReadCorrectionCoefficients(DataFolder + "/geoids/corrcoef");
  ReadPotentialCoefficients(DataFolder + "/geoids/egm96");
  ArrangeCoefficientsByGroup();
}

// A kept line whose degree or order lies outside 0 <= m <= n would address
// an entry of another degree and order, or none at all: such a line is
// skipped like one of degree above NMax.
static bool IsStoredPair(int32_t n, int32_t m) {
  return n >= 0 && n <= TEGM96Undulation::NMax && m >= 0 && m <= n;
}

void TEGM96Undulation::ReadCorrectionCoefficients(const std::string& FileName) {
  const TCoefficientFile File(FileName);
  TPairsRead Read;
  File.ForEachLine([&](const TFieldList& Fields) {
    if (Fields.Count() != 4) return;
    int32_t n = ParseInt(Fields[0]);
    int32_t m = ParseInt(Fields[1]);
    if (!IsStoredPair(n, m)) return;
    int32_t k = PackedIndex(n, m);
    CorrectionC[k] = ParseFloat(Fields[2]);
    CorrectionS[k] = ParseFloat(Fields[3]);
    Read.Add(n, m);
  });
  Read.CheckComplete(0, FileName);
}

// Degrees 0 and 1 of the potential are zero by the choice of the model's
// origin and scale: the file starts at degree 2.
void TEGM96Undulation::ReadPotentialCoefficients(const std::string& FileName) {
  const TCoefficientFile File(FileName);
  TPairsRead Read;
  File.ForEachLine([&](const TFieldList& Fields) {
    // Every line must have an integer first field, even a skipped one.
    int32_t n = ParseInt(Fields[0]);
    if (n > NMax || Fields.Count() != 6) return;
    int32_t m = ParseInt(Fields[1]);
    if (!IsStoredPair(n, m)) return;
    int32_t k = PackedIndex(n, m);
    PotentialC[k] = ParseFloat(Fields[2]);
    PotentialS[k] = ParseFloat(Fields[3]);
    Read.Add(n, m);
  });
  Read.CheckComplete(2, FileName);
  for (const TZonalTerm& Term : ZonalTerms) {
    PotentialC[PackedIndex(Term.Degree, 0)] += Term.J / Term.SqrtTwoNPlusOne;
  }
}

void TEGM96Undulation::ArrangeCoefficientsByGroup() {
  for (int32_t m = 0; m <= NMax; ++m) {
    for (int32_t n = std::max(m, GroupBodyFrom(m / Lanes)); n <= NMax; ++n) {
      int32_t k = PackedIndex(n, m);
      int32_t b = BodyIndex(n, m);
      FPotentialC[b] = PotentialC[k];
      FPotentialS[b] = PotentialS[k];
      FCorrectionC[b] = CorrectionC[k];
      FCorrectionS[b] = CorrectionS[k];
    }
  }
}

// ---------------------------------------------------------------------------
// Synthesis. Every product and sum is formed in one fixed order, which
// decides the rounding: the terms of each degree added in ascending order of
// m, the degrees' sums from degree 2 up (degrees 0 and 1 of the correction
// last), and every factor grouped as written here. Compute and every path of
// ComputeMany keep that order and so give the same bits: what is faster here
// is only what is computed once instead of again and again, and the order in
// which independent values are computed.

void TEGM96Undulation::Compute() {
  Undulation =
      GeoidUndulationAt(Latitude / DegreesPerRadian, EngineLongitude(Longitude) / DegreesPerRadian, FWork);
}

double TEGM96Undulation::GeoidUndulationAt(double Lat, double Lon, TSynthesis& W) const {
  double LatC, Gamma, R;
  GeocentricRadiusAndGravity(Lat, Lon, LatC, Gamma, R);
  W.LegendreFunctions(HalfPi - LatC);
  W.SinCosMLambda(Lon);
  return ComputeUndulation(Gamma, R, W);
}

// Geocentric latitude, normal gravity and geocentric radius of the point at
// geodetic latitude Lat, longitude Lon (radians) on the ellipsoid.
void TEGM96Undulation::GeocentricRadiusAndGravity(double Lat, double Lon, double& LatC,
                                                  double& Gamma, double& R) {
  double SinLat = std::sin(Lat);
  double S2 = SinLat * SinLat;
  double W = std::sqrt(1 - EccentricitySquared * S2);
  double PrimeVertical = SemiMajorAxis / W;
  double T = std::cos(Lat) * PrimeVertical;
  double X = std::cos(Lon) * T;
  double Y = std::sin(Lon) * T;
  double Z = SinLat * (PrimeVertical * OneMinusEccentricitySquared);
  R = std::sqrt(Z * Z + (Y * Y + X * X));
  LatC = std::atan(Z / std::sqrt(Y * Y + X * X));
  Gamma = (NormalGravityConstant * S2 + 1) * EquatorialGravity /
          std::sqrt(1 - EccentricitySquared * S2);
}

namespace {

// sqrt((n+m-1)(n-m-1)/(2n-3)) and sqrt((2n+1)/((n+m)(n-m))) of the Legendre
// recursion, from the tables of sqrt(i) and 1/sqrt(i).
double RecursionV(const double* SqrtN, const double* InvSqrtN, int32_t n, int32_t m) {
  return (SqrtN[n + m - 1] * SqrtN[n - m - 1]) * InvSqrtN[2 * n - 3];
}
double RecursionF(const double* SqrtN, const double* InvSqrtN, int32_t n, int32_t m) {
  return (SqrtN[2 * n + 1] * InvSqrtN[n + m]) * InvSqrtN[n - m];
}

}  // namespace

void TEGM96Undulation::TSynthesis::BuildSqrtTables() {
  SqrtTablesReady = 1;
  for (int32_t i = 1; i <= 2 * NMax + 1; ++i) {
    SqrtN[i] = std::sqrt(static_cast<double>(i));
    InvSqrtN[i] = 1 / SqrtN[i];
  }
  for (int32_t t = 0; t <= 2 * NMax; ++t) {
    SqrtNBackwards[t] = SqrtN[2 * NMax + 1 - t];
    InvSqrtNBackwards[t] = InvSqrtN[2 * NMax + 1 - t];
  }
}

// The point's values on which every Legendre function rests: cos theta and
// sin theta of the colatitude Theta (radians), the sectoral values
// Pmm = sqrt((2m+1)/(2m)) sin theta Pm-1,m-1, and sqrt(2n-1) cos theta. The
// other values are computed as they are summed (SumGroupHead, SumGroupBody)
// by the column recursion
//   Pnm = sqrt((2n+1)/((n+m)(n-m))) [sqrt(2n-1) cos theta Pn-1,m
//                                    - sqrt((n+m-1)(n-m-1)/(2n-3)) Pn-2,m]
// from Pmm and Pm+1,m = sqrt(2m+3) cos theta Pmm.
void TEGM96Undulation::TSynthesis::LegendreFunctions(double Theta) {
  if (SqrtTablesReady == 0) BuildSqrtTables();
  CosTheta = std::cos(Theta);
  SinTheta = std::sin(Theta);
  SectoralP[1] = 1;
  SectoralP[2] = SinTheta * SqrtN[3];
  for (int32_t j = 3; j <= NMax + 1; ++j) {
    int32_t d = j - 1;
    SectoralP[j] = ((SqrtN[2 * d + 1] * InvSqrtN[2 * d]) * SinTheta) * SectoralP[j - 1];
  }
  for (int32_t i = 2; i <= NMax + 1; ++i) CosThetaSqrt[i] = SqrtN[2 * i - 1] * CosTheta;
  P10 = CosThetaSqrt[2] * SectoralP[1];
  P11 = SectoralP[2];
}

// Fills SinMLambda and CosMLambda with sin(m Lon) and cos(m Lon),
// m = 1..NMax, by the recurrence sin(m x) = 2 cos x sin((m-1) x) -
// sin((m-2) x), likewise cos.
void TEGM96Undulation::TSynthesis::SinCosMLambda(double Lon) {
  double s = std::sin(Lon);
  double c = std::cos(Lon);
  SinMLambda[1] = s;
  CosMLambda[1] = c;
  SinMLambda[2] = (2 * c) * s;
  CosMLambda[2] = (2 * c) * c - 1;
  for (int32_t m = 3; m <= NMax; ++m) {
    SinMLambda[m] = (2 * c) * SinMLambda[m - 1] - SinMLambda[m - 2];
    CosMLambda[m] = (2 * c) * CosMLambda[m - 1] - CosMLambda[m - 2];
  }
}

// The degrees below GroupBodyFrom(g) of group g, where its orders start one
// after another: each order's values as the recursion gives them, added to
// the sums of their degree in ascending order.
void TEGM96Undulation::SumGroupHead(int32_t g, TSynthesis& W) const {
  const int32_t M0 = g * Lanes;
  const int32_t GroupEnd = std::min(M0 + Lanes - 1, NMax);
  const int32_t HeadEnd = std::min(GroupBodyFrom(g) - 1, NMax);
  for (int32_t n = M0; n <= HeadEnd; ++n) {
    for (int32_t m = M0; m <= std::min(n, GroupEnd); ++m) {
      double& Last = W.HeadLast[m - M0];
      double& BeforeLast = W.HeadBeforeLast[m - M0];
      double P;
      if (n == m) {
        P = W.SectoralP[m + 1];
      } else if (n == m + 1) {
        P = W.CosThetaSqrt[m + 2] * Last;
      } else {
        const double V = RecursionV(W.SqrtN.data(), W.InvSqrtN.data(), n, m);
        P = (W.CosThetaSqrt[n] * Last - V * BeforeLast) *
            RecursionF(W.SqrtN.data(), W.InvSqrtN.data(), n, m);
      }
      BeforeLast = Last;
      Last = P;
      if (n < 2) continue;
      int32_t k = PackedIndex(n, m);
      if (m == 0) {
        W.DegreeSum[n] = P * PotentialC[k];
        W.DegreeSumC[n] = P * CorrectionC[k];
      } else {
        double TempC = CorrectionS[k] * W.SinMLambda[m] + CorrectionC[k] * W.CosMLambda[m];
        double Temp = PotentialS[k] * W.SinMLambda[m] + PotentialC[k] * W.CosMLambda[m];
        W.DegreeSumC[n] = P * TempC + W.DegreeSumC[n];
        W.DegreeSum[n] = P * Temp + W.DegreeSum[n];
      }
    }
  }
}

namespace {

// Lanes values computed at once (a group's orders at one degree).
using TLaneVector = double __attribute__((vector_size(8 * sizeof(double))));

void Load(TLaneVector& To, const double* From) { std::memcpy(&To, From, sizeof To); }

}  // namespace

// The degrees from GroupBodyFrom(g) on of a full group g: the Lanes orders
// recurse side by side, and their terms are added to each degree's sums in
// ascending order. In the first group order 0 starts the sums.
template <bool FirstGroup>
void TEGM96Undulation::SumGroupBody(int32_t g, TSynthesis& W) const {
  static_assert(sizeof(TLaneVector) == Lanes * sizeof(double));
  const int32_t M0 = g * Lanes;
  const int32_t From = GroupBodyFrom(g);
  const int32_t Back = 2 * NMax + 1;  // SqrtNBackwards[Back - i] = SqrtN[i]
  TLaneVector Last, BeforeLast, SinM, CosM;
  Load(Last, W.HeadLast.data());
  Load(BeforeLast, W.HeadBeforeLast.data());
  Load(SinM, W.SinMLambda.data() + M0);
  Load(CosM, W.CosMLambda.data() + M0);
  const int32_t Start = BodyIndex(From, M0);
  const double* HC = FPotentialC.data() + Start;
  const double* HS = FPotentialS.data() + Start;
  const double* CC = FCorrectionC.data() + Start;
  const double* CS = FCorrectionS.data() + Start;
  for (int32_t n = From; n <= NMax; ++n) {
    // Lane j holds order m = M0 + j: sqrt(n+m-1), sqrt(n-m-1), 1/sqrt(n+m), 1/sqrt(n-m).
    TLaneVector SqrtSumLess1, SqrtDiffLess1, InvSqrtSum, InvSqrtDiff;
    Load(SqrtSumLess1, W.SqrtN.data() + n + M0 - 1);
    Load(SqrtDiffLess1, W.SqrtNBackwards.data() + Back - (n - M0 - 1));
    Load(InvSqrtSum, W.InvSqrtN.data() + n + M0);
    Load(InvSqrtDiff, W.InvSqrtNBackwards.data() + Back - (n - M0));
    TLaneVector V = (SqrtSumLess1 * SqrtDiffLess1) * W.InvSqrtN[2 * n - 3];
    TLaneVector F = (W.SqrtN[2 * n + 1] * InvSqrtSum) * InvSqrtDiff;
    TLaneVector P = (W.CosThetaSqrt[n] * Last - V * BeforeLast) * F;
    BeforeLast = Last;
    Last = P;
    TLaneVector VC, VS, VHC, VHS;
    Load(VC, CC);
    Load(VS, CS);
    Load(VHC, HC);
    Load(VHS, HS);
    TLaneVector TermC = P * (VS * SinM + VC * CosM);
    TLaneVector Term = P * (VHS * SinM + VHC * CosM);
    double SumC = W.DegreeSumC[n];
    double Sum = W.DegreeSum[n];
    int32_t j = 0;
    if constexpr (FirstGroup) {
      SumC = P[0] * CC[0];
      Sum = P[0] * HC[0];
      j = 1;
    }
    for (; j < Lanes; ++j) {
      SumC = TermC[j] + SumC;
      Sum = Term[j] + Sum;
    }
    W.DegreeSumC[n] = SumC;
    W.DegreeSum[n] = Sum;
    HC += Lanes, HS += Lanes, CC += Lanes, CS += Lanes;
  }
}

// N (m) from the point's Legendre values, SinMLambda and CosMLambda, the
// normal gravity Gamma (m/s^2) and the geocentric radius R (m): the potential
// sum over degrees 2..NMax with its (a/r)^n factors, the correction sum over
// degrees 0..NMax.
double TEGM96Undulation::ComputeUndulation(double Gamma, double R, TSynthesis& W) const {
  for (int32_t g = 0; g < GroupCount; ++g) {
    SumGroupHead(g, W);
    bool FullGroup = g * Lanes + Lanes - 1 <= NMax;
    if (!FullGroup || GroupBodyFrom(g) > NMax) continue;
    if (g == 0) {
      SumGroupBody<true>(g, W);
    } else {
      SumGroupBody<false>(g, W);
    }
  }

  double AR = SemiMajorAxis / R;
  double ARN = AR;
  double A = 0;
  double AC = 0;
  for (int32_t n = 2; n <= NMax; ++n) {
    ARN = ARN * AR;
    AC = AC + W.DegreeSumC[n];
    A = W.DegreeSum[n] * ARN + A;
  }
  // Degrees 0 and 1 of the correction; P00 = 1.
  const int32_t k00 = PackedIndex(0, 0), k10 = PackedIndex(1, 0), k11 = PackedIndex(1, 1);
  AC = W.P11 * (CorrectionS[k11] * W.SinMLambda[1] + CorrectionC[k11] * W.CosMLambda[1]) +
       (W.P10 * CorrectionC[k10] + (AC + CorrectionC[k00]));
  return (AC / 100 + A * GM / (Gamma * R)) - ZeroDegreeTerm;
}

// ---------------------------------------------------------------------------
// Many points at once.

TEGM96Undulation::TLanePath TEGM96Undulation::BestLanePath() {
  static const TLanePath Best = LanePathRuns(TLanePath::AVX512) ? TLanePath::AVX512
                                : LanePathRuns(TLanePath::AVX2)  ? TLanePath::AVX2
                                                                 : TLanePath::OnePoint;
  return Best;
}

bool TEGM96Undulation::LanePathRuns(TLanePath Path) {
  __builtin_cpu_init();
  switch (Path) {
    case TLanePath::AVX2: return __builtin_cpu_supports("avx2");
    case TLanePath::AVX512: return __builtin_cpu_supports("avx512f");
    default: return true;
  }
}

void TEGM96Undulation::ComputeMany(const double* Lat, const double* Lon, double* N,
                                   std::size_t Count) const {
  ComputeMany(Lat, Lon, N, Count, BestLanePath());
}

// A path that the processor does not run falls back to the one-point
// synthesis rather than ending the program on an unknown instruction.
void TEGM96Undulation::ComputeMany(const double* Lat, const double* Lon, double* N,
                                   std::size_t Count, TLanePath Path) const {
  if (Path == TLanePath::OnePoint || !LanePathRuns(Path)) {
    ComputeManyOnePoint(Lat, Lon, N, Count);
  } else {
    ComputeManyInLanes(Lat, Lon, N, Count, Path);
  }
}

void TEGM96Undulation::ComputeManyOnePoint(const double* Lat, const double* Lon, double* N,
                                           std::size_t Count) const {
  auto Work = std::make_unique<TSynthesis>();
  for (std::size_t i = 0; i < Count; ++i) {
    N[i] = GeoidUndulationAt(Lat[i] / DegreesPerRadian, EngineLongitude(Lon[i]) / DegreesPerRadian, *Work);
  }
}

// The points go to the kernel in blocks; each point's values from the
// library's functions are formed here as GeoidUndulationAt forms them. A
// block that does not fill the last group of lanes is padded with its last
// point, whose copies are computed and dropped.
void TEGM96Undulation::ComputeManyInLanes(const double* Lat, const double* Lon, double* N,
                                          std::size_t Count, TLanePath Path) const {
  auto Tables = std::make_unique<TSynthesis>();
  Tables->BuildSqrtTables();
  const TEGM96LaneData Data{PotentialC.data(),
                            PotentialS.data(),
                            CorrectionC.data(),
                            CorrectionS.data(),
                            Tables->SqrtN.data(),
                            Tables->InvSqrtN.data(),
                            Tables->SqrtNBackwards.data(),
                            Tables->InvSqrtNBackwards.data()};
  const std::size_t KernelLanes =
      Path == TLanePath::AVX512 ? EGM96KernelLanesAVX512 : EGM96KernelLanesAVX2;
  constexpr std::size_t Block = 256;
  static_assert(Block % EGM96KernelLanesAVX512 == 0 && Block % EGM96KernelLanesAVX2 == 0);
  std::array<double, Block> CosTheta, SinTheta, SinLon, CosLon, Gamma, R, Out;
  const TEGM96LanePoints Points{CosTheta.data(), SinTheta.data(), SinLon.data(),
                                CosLon.data(),   Gamma.data(),    R.data()};
  for (std::size_t Start = 0; Start < Count; Start += Block) {
    const std::size_t Here = std::min(Block, Count - Start);
    const std::size_t Padded = (Here + KernelLanes - 1) / KernelLanes * KernelLanes;
    for (std::size_t i = 0; i < Padded; ++i) {
      const std::size_t Point = Start + std::min(i, Here - 1);
      const double PointLat = Lat[Point] / DegreesPerRadian;
      const double PointLon = EngineLongitude(Lon[Point]) / DegreesPerRadian;
      double LatC;
      GeocentricRadiusAndGravity(PointLat, PointLon, LatC, Gamma[i], R[i]);
      CosTheta[i] = std::cos(HalfPi - LatC);
      SinTheta[i] = std::sin(HalfPi - LatC);
      SinLon[i] = std::sin(PointLon);
      CosLon[i] = std::cos(PointLon);
    }
    if (Path == TLanePath::AVX512) {
      EGM96SynthesiseAVX512(Data, Points, Out.data(), Padded);
    } else {
      EGM96SynthesiseAVX2(Data, Points, Out.data(), Padded);
    }
    std::copy(Out.begin(), Out.begin() + static_cast<std::ptrdiff_t>(Here), N + Start);
  }
}
