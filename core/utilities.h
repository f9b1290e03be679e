#pragma once
// Shared types of the core, the longitude fold, and the text facilities on
// which the program's file formats and input parsing rest: field splitting,
// number conversion and formatting, trimming and word extraction. The
// decimal separator is always "."; the thousands separator comes from the
// user's locale and only matters because number conversion rejects any text
// that holds it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/errors.h"

// Reference-counted array of 32-bit floats: copies share one storage, which
// is released with the last copy. Holds the EGM2008 grid values row by row.
class TFloatArray {
public:
  TFloatArray() = default;
  // `count` zero-initialised values.
  explicit TFloatArray(std::size_t count);
  // Takes over `count` values already in `storage` (for a loader that
  // allocates and fills its own storage); released with the last copy.
  TFloatArray(std::shared_ptr<float[]> storage, std::size_t count)
      : FData(std::move(storage)), FLength(count) {}

  std::size_t Length() const noexcept { return FLength; }
  float* Data() noexcept { return FData.get(); }
  const float* Data() const noexcept { return FData.get(); }
  float& operator[](std::size_t i) noexcept { return FData[i]; }
  const float& operator[](std::size_t i) const noexcept { return FData[i]; }
  // Number of variables that share the storage (0 for an empty array).
  long RefCount() const noexcept { return FData.use_count(); }

private:
  std::shared_ptr<float[]> FData;
  std::size_t FLength = 0;
};

// A position: X the longitude, Y the latitude, both in degrees.
struct TPoint2D {
  float X = 0;
  float Y = 0;
};

// One coastline polyline, vertices in file order.
struct TPolygonArray {
  int32_t Count = 0;
  std::vector<TPoint2D> Points;
};

TPoint2D Point2D(float X, float Y);

// Number of words of Text split at every single occurrence of Delimiter
// ("," when empty). A text holding no delimiter gives 0, not 1.
int32_t WordCount(const std::string& Text, const std::string& Delimiter);

// Word N (from 1) of Text split at single Delimiter characters; empty pieces
// count as words; a word beyond the last gives empty text.
std::string ExtractWord(const std::string& Text, int32_t N, const std::string& Delimiter);

// White (0xFFFFFF) or black (0) text for a 0xBBGGRR background colour.
uint32_t ContrastColor(uint32_t Color);

// Longitude Lon brought into [0, Turn] by whole turns (Turn 360 for degrees,
// 2 pi for radians): a turn is added while Lon lies below 0 and taken away
// while it lies above Turn, so Turn stays Turn, 2 Turn becomes Turn and
// -Turn becomes 0. Beyond 64 turns either way the exact remainder
// fmod(Lon, Turn) stands in for the turns taken away or added (they would
// never end where a turn no longer changes the value). Not finite: NaN.
double FoldLongitude(double Lon, double Turn);
float FoldLongitude(float Lon, float Turn);

// The longitude in degrees that a geoid engine is given: within a turn either
// way Degrees itself, so that every ordinary longitude keeps the bits of its
// N; beyond, folded into [0, 360] while still in degrees, where the remainder
// is exact, so that N is that of the folded longitude. (Turned into radians
// first, a huge longitude loses its place on the circle: the product's
// rounding error alone spans many turns.)
double EngineLongitude(double Degrees);

// The fields of one line. Reading an index outside 0..Count()-1 raises
// EStringListError "List index (%d) out of bounds".
class TFieldList {
public:
  TFieldList() = default;
  explicit TFieldList(std::vector<std::string> fields) : FFields(std::move(fields)) {}
  int32_t Count() const noexcept { return static_cast<int32_t>(FFields.size()); }
  const std::string& operator[](int32_t Index) const;
  const std::vector<std::string>& Fields() const noexcept { return FFields; }

private:
  std::vector<std::string> FFields;
};

// Blank-tolerant split: the delimiter and runs of blanks (codes 0..32) both
// separate, double quotes enclose a field ("" inside is one quote).
TFieldList SplitFields(std::string_view Line, char Delimiter);
// Strict split: the delimiter alone separates; blanks stay inside fields.
TFieldList SplitFieldsStrict(std::string_view Line, char Delimiter);

// The fields of one line one at a time, as SplitFields (Tolerant) or
// SplitFieldsStrict gives them, without a list: a line of any length costs
// no more than its longest field, and often nothing.
class TFieldReader {
public:
  TFieldReader(std::string_view Line, char Delimiter, bool Tolerant = true) noexcept
      : FLine(Line), FDelimiter(Delimiter), FTolerant(Tolerant) {}
  // The next field; false after the last. The field is a view into the line,
  // except for a quoted field holding doubled quotes: that one is built in
  // Buffer, which it then views.
  bool Next(std::string_view& Field, std::string& Buffer);
  // Steps over the next field without making it; false after the last.
  bool Skip() noexcept;

private:
  std::string_view FLine;
  char FDelimiter;
  bool FTolerant;
  std::size_t FPosition = 0;
  bool FFirst = true;
};

// Text to the nearest 64-bit float; raises EConvertError "\"%s\" is an
// invalid float". A sign alone or an empty text is invalid, while a
// mantissa without digits (".", "+.e5") gives zero.
double ParseFloat(const std::string& Text);
// As ParseFloat but never raises, and skips no blanks but leading spaces.
bool TryParseFloat(std::string_view Text, double& Value);
// Text to signed 32-bit integer ($, x, 0x hex; & octal; % binary);
// raises EConvertError "\"%s\" is an invalid integer", also when the value
// with its sign lies outside the 32-bit range.
int32_t ParseInt(const std::string& Text);

// Fixed notation with Decimals digits, ties away from zero, the sign bit's
// minus kept, blanks in front up to Width characters ("%8.4f" is
// FormatFixed(v, 4, 8)). The value is first taken to 17 (64-bit) or 10
// (32-bit) significant digits. Decimals outside 0..18 count as the nearest
// bound; infinities give "INF"/"-INF", not-a-number "NAN".
std::string FormatFixed(double Value, int Decimals, int Width);
std::string FormatFixed(float Value, int Decimals, int Width);

// Removes leading and trailing characters with codes 0..32.
std::string TrimBlanks(std::string_view Text);

// Text between double quotes, as every message shows a file name or a text
// that it names.
std::string Quoted(std::string_view Text);

// Whether a and b are equal when the letters A to Z count as a to z.
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Word N (from 1) of Text, words being maximal runs of characters not in
// Delimiters; empty text when there are fewer than N words.
std::string ExtractSetWord(std::string_view Text, int N, std::string_view Delimiters);

// The process-wide thousands separator: that of the user's locale, read once
// at first use; tests may set it. Empty means none.
const std::string& ThousandSeparator();
void SetThousandSeparator(std::string Separator);
