#include "core/egm2008_full_grid.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/egm2008_window_sum.h"
#include "core/errors.h"
#include "core/hugepages.h"

// The grid file is big-endian and every value is swapped unconditionally.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr double HalfPi = 1.5707963267948966;
constexpr double DegreesToRadians = 0.017453292519943295;
constexpr double DegreesPerRadian = 57.29577951308232;
// NBuffer, NLat, NLon, DLat and DLon: the values begin after them.
constexpr std::size_t HeaderBytes = 28;
// Values read and swapped per request: large enough to stream the file at
// full speed, small enough to be swapped while still in the cache.
constexpr std::size_t ValuesPerBlock = 256 * 1024;

struct TFileCloser {
  void operator()(std::FILE* File) const { std::fclose(File); }
};
using TFileStream = std::unique_ptr<std::FILE, TFileCloser>;

TFileStream OpenForReading(const std::string& FileName) {
  TFileStream File(std::fopen(FileName.c_str(), "rb"));
  if (!File) throw EFOpenError("Unable to open file " + Quoted(FileName));
  return File;
}

bool ReadBytes(std::FILE* File, void* To, std::size_t Count) {
  return std::fread(To, 1, Count, File) == Count;
}

// One big-endian number of the header; false when the file ends first.
template <typename T>
bool ReadBigEndian(std::FILE* File, T& Value) {
  TByteArray Buffer(sizeof(T));
  if (!ReadBytes(File, Buffer.data(), Buffer.size())) return false;
  TEGM2008GeoidGrid::SwapBytes(Buffer, sizeof(T), 1);
  std::memcpy(&Value, Buffer.data(), sizeof(T));
  return true;
}

// Storage for Count grid values, left unfilled: every value is read from the
// file before anyone sees it. It is advised onto huge pages because touching
// 150 MB page by page costs several times what reading the file costs.
std::shared_ptr<float[]> AllocateValues(std::size_t Count) {
  void* Storage = AllocateOnHugePages(Count * sizeof(float));
  if (!Storage) throw std::bad_alloc();
  return std::shared_ptr<float[]>(static_cast<float*>(Storage), [](float* Values) { FreeHugePages(Values); });
}

// The largest magnitude of an undulation in a grid file, in metres: the
// geoid lies within about 110 m of the ellipsoid, and a damaged value (a NaN,
// an infinity, 1e30) lies far beyond.
constexpr float PlausibleUndulation = 200;

// Whether every one of Count values is a plausible undulation (no NaN passes
// the comparison). One pass without branches: the loader runs it over the
// whole grid.
bool AllPlausible(const float* Values, std::size_t Count) {
  unsigned Implausible = 0;
  for (std::size_t i = 0; i < Count; ++i) Implausible |= !(std::fabs(Values[i]) <= PlausibleUndulation);
  return Implausible == 0;
}

// The index of the first value that AllPlausible refuses; Count when none.
std::size_t FirstImplausible(const float* Values, std::size_t Count) {
  std::size_t i = 0;
  while (i < Count && std::fabs(Values[i]) <= PlausibleUndulation) ++i;
  return i;
}

// The shortest text that reads back as Value: "nan", "-inf", "1e+30", "200.5".
template <typename T>
std::string ShortestText(T Value) {
  char Text[32];
  const auto Result = std::to_chars(Text, Text + sizeof Text, Value);
  return std::string(Text, Result.ptr);
}

// Bytes from the current position to the end; -1 when unknown.
int64_t BytesLeft(std::FILE* File) {
  const long Here = std::ftell(File);
  if (Here < 0 || std::fseek(File, 0, SEEK_END) != 0) return -1;
  const long End = std::ftell(File);
  if (End < 0 || std::fseek(File, Here, SEEK_SET) != 0) return -1;
  return End - Here;
}

}  // namespace

TEGM2008FullGrid::TEGM2008FullGrid() { LoadOrFail(); }

TEGM2008FullGrid::TEGM2008FullGrid(const std::string& FileName) : TEGM2008GeoidGrid(FileName) {
  LoadOrFail();
}

void TEGM2008FullGrid::LoadOrFail() {
  const std::string Fault = LoadGrid();
  if (!Fault.empty()) throw Exception("Error: Egm2008GeoidGrid constructor failed: " + Fault);
}

std::string TEGM2008FullGrid::LoadGrid() {
  TFileStream File = OpenForReading(FileName);
  const std::string Name = "file " + Quoted(FileName);
  if (!ReadBigEndian(File.get(), NBuffer) || !ReadBigEndian(File.get(), NLat) ||
      !ReadBigEndian(File.get(), NLon) || !ReadBigEndian(File.get(), DLat) ||
      !ReadBigEndian(File.get(), DLon))
    return Name + " ends inside its header.";
  if (!HeaderIsConsistent(NBuffer, NLat, NLon, DLat, DLon))
    return "the header of " + Name + " (NBuffer " + std::to_string(NBuffer) + ", NLat " +
           std::to_string(NLat) + ", NLon " + std::to_string(NLon) + ", spacings " + ShortestText(DLat) +
           " and " + ShortestText(DLon) + " degrees) does not describe a grid of the whole Earth.";
  DLat = DLat * DegreesToRadians;
  DLon = DLon * DegreesToRadians;
  const int64_t Rows = 2 * int64_t{NBuffer} + NLat;
  const int64_t Cols = 2 * int64_t{NBuffer} + NLon + 1;
  const int64_t Count = Rows * Cols;
  // A file that ends early would leave nodes undefined.
  const std::string Short = Name + " ends before its last value.";
  if (BytesLeft(File.get()) < 4 * Count) return Short;

  NRows = static_cast<int32_t>(Rows);
  NCols = static_cast<int32_t>(Cols);
  LatOrigin = -1.5707963267948966 - NBuffer * DLat;
  LonOrigin = 0 - NBuffer * DLon;

  TFloatArray Values(AllocateValues(static_cast<std::size_t>(Count)), static_cast<std::size_t>(Count));
  for (std::size_t First = 0; First < Values.Length(); First += ValuesPerBlock) {
    const std::size_t Block = std::min(ValuesPerBlock, Values.Length() - First);
    float* const BlockValues = Values.Data() + First;
    uint8_t* Bytes = reinterpret_cast<uint8_t*>(BlockValues);
    if (!ReadBytes(File.get(), Bytes, 4 * Block)) return Short;
    SwapBytes(Bytes, 4, static_cast<uint32_t>(Block));
    // Checked while the block is still in the cache.
    if (!AllPlausible(BlockValues, Block)) {
      const std::size_t Index = First + FirstImplausible(BlockValues, Block);
      return Name + " holds " + ShortestText(Values[Index]) + " at " + PlaceOfValue(Index) +
             ", which is no undulation: every value must be a finite number of metres from " +
             ShortestText(-PlausibleUndulation) + " to " + ShortestText(PlausibleUndulation) + ".";
    }
  }
  Data = Values;
  return "";
}

std::string TEGM2008FullGrid::PlaceOfValue(std::size_t Index) const {
  const auto FromNorth = static_cast<int32_t>(Index / static_cast<std::size_t>(NCols));
  const auto c = static_cast<int32_t>(Index % static_cast<std::size_t>(NCols));
  const int32_t r = NRows - 1 - FromNorth;
  return "byte " + std::to_string(HeaderBytes + 4 * Index) + " (latitude " +
         FormatFixed((LatOrigin + r * DLat) * DegreesPerRadian, 4, 0) + ", longitude " +
         FormatFixed((LonOrigin + c * DLon) * DegreesPerRadian, 4, 0) + ")";
}

int32_t TEGM2008FullGrid::Compute() { return Interpolate(Latitude, Longitude, UseBilinear, Undulation); }

double TEGM2008FullGrid::UndulationAt(double LatRad, double LonRad, bool Bilinear) const {
  double N;
  Interpolate(LatRad, LonRad, Bilinear, N);
  return N;
}

int32_t TEGM2008FullGrid::Interpolate(double Lat, double Lon, bool Bilinear, double& N) const {
  if (Bilinear) return BilinearAt(Lat, Lon, N);
  return SplineAt(MaxWindow, Lat, Lon, N);
}

int32_t TEGM2008FullGrid::SplineInterpolate(int32_t Window, double Lat, double Lon, double& N) {
  return SplineAt(Window, Lat, Lon, N);
}

int32_t TEGM2008FullGrid::BilinearInterpolate(double Lat, double Lon, double& N) {
  return BilinearAt(Lat, Lon, N);
}

int32_t TEGM2008FullGrid::BilinearAt(double Lat, double Lon, double& N) const {
  N = 0;
  if (std::isnan(Lat) || Lat < -HalfPi || Lat > HalfPi) return 1;
  Lon = FoldLongitude(Lon, TwoPi);
  int32_t r, c;
  if (GetGridIndex(Lat, Lon, r, c) != 0) return 1;
  // A point on the last row or column held lies on the far edge of the
  // cell before it.
  r = std::min(r, NRows - 2);
  c = std::min(c, NCols - 2);
  const double V00 = Node(r, c);
  const double V01 = Node(r, c + 1);
  const double V10 = Node(r + 1, c);
  const double V11 = Node(r + 1, c + 1);
  const double a0 = V00;
  const double a1 = V01 - V00;
  const double a2 = V10 - V00;
  const double a3 = ((V00 + V11) - V01) - V10;
  const double Lat0 = r * DLat + LatOrigin;
  const double Lon0 = c * DLon + LonOrigin;
  const double x = (Lon - Lon0) / DLon;
  const double y = (Lat - Lat0) / DLat;
  N = (a3 * x) * y + (a2 * y + (a1 * x + a0));
  return 0;
}

namespace {

// The window's first row (or column) for fractional position t: centred on
// the nearest node for an odd size, with t between its two middle nodes for
// an even one; then shifted inward so that all s nodes lie among the Count held.
int32_t WindowStart(double t, int32_t s, int32_t Count) {
  const int32_t First = (s % 2 == 1) ? static_cast<int32_t>(t + 0.5) - s / 2
                                     : static_cast<int32_t>(t) - s / 2 + 1;
  return std::clamp(First, 0, Count - s);
}

static_assert(Egm2008WindowSum::Size == TEGM2008GeoidGrid::WindowCapacity);

}  // namespace

// The spline through the window is linear in the node values: the row
// splines and the column spline reduce to weights that depend only on the
// point's place in the window, formed once per point.
int32_t TEGM2008FullGrid::SplineAt(int32_t Window, double Lat, double Lon, double& N) const {
  constexpr int32_t W = WindowCapacity;
  N = 0;
  const int32_t s = std::min(Window, MaxWindow);
  if (std::isnan(Lat) || Lat < -HalfPi || Lat > HalfPi) return 1;
  Lon = FoldLongitude(Lon, TwoPi);
  if (s < 3) return BilinearAt(Lat, Lon, N);
  if (std::isnan(Lon) || s > NRows || s > NCols) return 1;

  const double u = (Lat + HalfPi) / DLat + NBuffer;  // rows from the south
  const double v = Lon / DLon + NBuffer;             // columns from the west
  if (!(u <= NRows - 1 && v <= NCols - 1)) return 1;  // beyond the grid held
  const int32_t r0 = WindowStart(u, s, NRows);
  const int32_t c0 = WindowStart(v, s, NCols);
  // The window's rows lie far apart in memory: ask for all of them before
  // waiting on the first. A row of s values spans at most 4 s <= 80 bytes,
  // and every 64-byte line of it holds its first, middle or last value.
  std::array<const float*, W> Rows;
  for (int32_t i = 0; i < s; ++i) {
    Rows[i] = &Data[static_cast<std::size_t>((NRows - 1 - (r0 + i)) * NCols + c0)];
    __builtin_prefetch(Rows[i]);
    __builtin_prefetch(Rows[i] + s / 2);
    __builtin_prefetch(Rows[i] + s - 1);
  }
  const Egm2008WindowSum::TSplinePlace X = SplinePlace(s, v - c0), Y = SplinePlace(s, u - r0);
  N = s == W ? Egm2008WindowSum::Best()(Rows.data(), Y, X) : Egm2008WindowSum::Generic(Rows.data(), s, Y, X);
  return 0;
}
