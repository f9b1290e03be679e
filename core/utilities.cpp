#include "core/utilities.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>
#include <utility>

namespace {

// Every character with a code from 0 to 32 counts as a blank, control
// characters included; bytes of multi-byte UTF-8 characters never do.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

std::string_view TrimmedView(std::string_view Text) {
  std::size_t begin = 0;
  std::size_t end = Text.size();
  while (begin < end && IsBlank(Text[begin])) ++begin;
  while (end > begin && IsBlank(Text[end - 1])) --end;
  return Text.substr(begin, end - begin);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The thousands separator of the user's locale (LC_ALL, LC_NUMERIC, LANG),
// asked of a private locale object so that the process locale, which the
// GUI library may change, plays no part. An unknown locale has none.
std::string UserThousandSeparator() {
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return std::string();
  std::string separator = nl_langinfo_l(THOUSEP, user);
  freelocale(user);
  return separator;
}

std::string& ThousandSeparatorStorage() {
  static std::string separator = UserThousandSeparator();
  return separator;
}

// A text holding the thousands separator is not a number (the separator
// never being ".", the decimal separator).
bool HoldsThousandSeparator(std::string_view Text) {
  const std::string& separator = ThousandSeparator();
  return !separator.empty() && separator != "." && Text.find(separator) != std::string_view::npos;
}

constexpr std::size_t MaxNumberLength = 256;

// Decimal order of magnitude of a digit string with at least one non-zero
// digit: the number lies in [10^(order-1), 10^order) before the exponent.
// Only used to tell an overflow from an underflow.
long MantissaOrder(std::string_view Mantissa) {
  long integerDigits = 0;
  bool seenNonZero = false;
  bool afterPoint = false;
  long leadingFractionZeros = 0;
  for (char c : Mantissa) {
    if (c == '.') {
      afterPoint = true;
      continue;
    }
    if (!afterPoint) {
      if (seenNonZero || c != '0') {
        seenNonZero = true;
        ++integerDigits;
      }
    } else if (!seenNonZero) {
      if (c != '0') break;
      ++leadingFractionZeros;
    }
  }
  return seenNonZero ? integerDigits : -leadingFractionZeros;
}

// Exponent digits, saturated far beyond any double's range.
long ExponentValue(std::string_view Digits, bool Negative) {
  long value = 0;
  for (char c : Digits) value = std::min(value * 10 + (c - '0'), 100000L);
  return Negative ? -value : value;
}

// The number grammar shared by ParseFloat and TryParseFloat: leading spaces,
// an optional sign, then "Inf"/"Nan" or a mantissa with an optional exponent.
// A mantissa without digits gives zero; a sign with nothing after it fails.
bool ScanFloat(std::string_view Text, double& Value) {
  if (Text.size() >= MaxNumberLength) return false;
  std::size_t i = 0;
  const std::size_t n = Text.size();
  while (i < n && Text[i] == ' ') ++i;
  bool negative = false;
  if (i < n && (Text[i] == '+' || Text[i] == '-')) {
    negative = Text[i] == '-';
    ++i;
  }
  if (i == n) return false;
  const std::string_view rest = Text.substr(i);
  if (EqualsIgnoringCase(rest, "inf")) {
    Value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  if (EqualsIgnoringCase(rest, "nan")) {
    Value = std::copysign(std::numeric_limits<double>::quiet_NaN(), negative ? -1.0 : 1.0);
    return true;
  }

  const std::size_t mantissaStart = i;
  bool hasDigit = false;
  while (i < n && IsDigit(Text[i])) ++i, hasDigit = true;
  if (i < n && Text[i] == '.') {
    ++i;
    while (i < n && IsDigit(Text[i])) ++i, hasDigit = true;
  }
  const std::size_t mantissaEnd = i;
  std::size_t numberEnd = i;  // what the conversion reads: mantissa and exponent digits
  bool exponentNegative = false;
  std::size_t exponentDigits = i;
  if (i < n && (Text[i] == 'e' || Text[i] == 'E')) {
    ++i;
    if (i == n) return false;
    if (Text[i] == '+' || Text[i] == '-') exponentNegative = Text[i++] == '-';
    exponentDigits = i;
    while (i < n && IsDigit(Text[i])) ++i;
    // An exponent letter followed only by a sign is exponent 0.
    if (i > exponentDigits) numberEnd = i;
  }
  if (i != n) return false;

  const double sign = negative ? -1.0 : 1.0;
  if (!hasDigit) {
    Value = std::copysign(0.0, sign);
    return true;
  }
  double magnitude = 0;
  const auto result = std::from_chars(Text.data() + mantissaStart, Text.data() + numberEnd, magnitude);
  if (result.ec == std::errc::result_out_of_range) {
    const long order = MantissaOrder(Text.substr(mantissaStart, mantissaEnd - mantissaStart)) +
                       (numberEnd > mantissaEnd ? ExponentValue(Text.substr(exponentDigits, numberEnd - exponentDigits), exponentNegative) : 0);
    magnitude = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (result.ec != std::errc() || result.ptr != Text.data() + numberEnd) {
    return false;
  }
  Value = std::copysign(magnitude, sign);
  return true;
}

bool ScanInt(std::string_view Text, int32_t& Value) {
  if (Text.size() >= MaxNumberLength) return false;
  std::size_t i = 0;
  const std::size_t n = Text.size();
  while (i < n && (Text[i] == ' ' || Text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (Text[i] == '+' || Text[i] == '-')) {
    negative = Text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n && (Text[i] == '$' || Text[i] == 'x' || Text[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < n && Text[i] == '&') {
    base = 8;
    ++i;
  } else if (i < n && Text[i] == '%') {
    base = 2;
    ++i;
  }
  if (i == n) return false;
  // Accumulate the magnitude in 64 bits; anything beyond the 32-bit range
  // with its sign is not a valid integer.
  const int64_t limit = negative ? int64_t{1} << 31 : (int64_t{1} << 31) - 1;
  int64_t magnitude = 0;
  for (; i < n; ++i) {
    const char c = LowerAscii(Text[i]);
    int digit;
    if (IsDigit(c))
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return false;
    if (digit >= base) return false;
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return false;
  }
  Value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

// Writes Value in fixed notation into Out (which has room for any result)
// and returns the length. Digits: significant decimal digits of the first
// rounding step (17 for 64-bit values, 10 for 32-bit ones).
template <typename Float>
std::size_t WriteFixed(Float Value, int Decimals, int Digits, char* Out) {
  char* p = Out;
  if (std::isnan(Value)) {
    for (char c : std::string_view("NAN")) *p++ = c;
    return static_cast<std::size_t>(p - Out);
  }
  if (std::signbit(Value)) *p++ = '-';
  if (std::isinf(Value)) {
    for (char c : std::string_view("INF")) *p++ = c;
    return static_cast<std::size_t>(p - Out);
  }

  // First step: the magnitude to Digits significant decimal digits.
  char sci[48];
  const auto printed = std::to_chars(sci, sci + sizeof sci, std::fabs(Value), std::chars_format::scientific, Digits - 1);
  char digits[24];  // d0 d1 ... with the point after d0
  int count = 0;
  const char* q = sci;
  for (; q < printed.ptr && *q != 'e'; ++q)
    if (*q != '.') digits[count++] = *q;
  // q is at "e", followed by the exponent's sign and digits.
  int exponent = 0;
  for (const char* e = q + 2; e < printed.ptr; ++e) exponent = exponent * 10 + (*e - '0');
  if (q[1] == '-') exponent = -exponent;

  // Second step: round to Decimals decimals, an exact tie away from zero.
  // Digit k weighs 10^(exponent - k); keep those weighing 10^-Decimals or more.
  int kept = exponent + Decimals + 1;
  if (Value == 0) kept = 0, count = 0;
  if (kept < count) {
    const bool roundUp = kept >= 0 && digits[kept] >= '5';
    count = std::max(kept, 0);
    if (roundUp) {
      int k = count - 1;
      while (k >= 0 && digits[k] == '9') digits[k--] = '0';
      if (k >= 0) {
        ++digits[k];
      } else {  // 9...9 became 10...0: one more leading digit
        std::copy_backward(digits, digits + count, digits + count + 1);
        digits[0] = '1';
        ++count;
        ++exponent;
      }
    }
  }
  // Digit k of the result sits at decimal position exponent - k; write the
  // integer part (a single 0 below 1), the point and Decimals digits.
  auto digitAt = [&](int position) -> char {
    const int k = exponent - position;
    return (k >= 0 && k < count) ? digits[k] : '0';
  };
  if (count == 0 || exponent < 0) {
    *p++ = '0';
  } else {
    for (int position = exponent; position >= 0; --position) *p++ = digitAt(position);
  }
  if (Decimals > 0) {
    *p++ = '.';
    for (int position = -1; position >= -Decimals; --position) *p++ = digitAt(position);
  }
  return static_cast<std::size_t>(p - Out);
}

// Decimals are kept within 0..18 so that the text stays bounded; the
// program asks for 3 or 4.
constexpr int MaxDecimals = 18;

template <typename Float>
std::string FormatFixedAs(Float Value, int Decimals, int Width, int Digits) {
  Decimals = std::clamp(Decimals, 0, MaxDecimals);
  // Sign, up to 309 integer digits, point and decimals.
  char text[2 + std::numeric_limits<double>::max_exponent10 + 1 + 1 + MaxDecimals];
  const std::size_t length = WriteFixed(Value, Decimals, Digits, text);
  const std::size_t padding = Width > 0 && static_cast<std::size_t>(Width) > length ? static_cast<std::size_t>(Width) - length : 0;
  std::string result;
  result.reserve(padding + length);
  result.append(padding, ' ');
  result.append(text, length);
  return result;
}

}  // namespace

TFloatArray::TFloatArray(std::size_t count) : FData(new float[count]()), FLength(count) {}

TPoint2D Point2D(float X, float Y) { return TPoint2D{X, Y}; }

int32_t WordCount(const std::string& Text, const std::string& Delimiter) {
  const std::string_view delimiter = Delimiter.empty() ? std::string_view(",") : std::string_view(Delimiter);
  if (Text.empty() || delimiter.size() != 1) return 0;
  const auto count = static_cast<int32_t>(std::count(Text.begin(), Text.end(), delimiter[0]));
  return count == 0 ? 0 : count + 1;
}

std::string ExtractWord(const std::string& Text, int32_t N, const std::string& Delimiter) {
  const std::string_view delimiter = Delimiter.empty() ? std::string_view(",") : std::string_view(Delimiter);
  // The text is followed by one delimiter, so every word, the last included,
  // ends at a delimiter.
  std::string work = Text;
  work += delimiter;
  std::string_view rest = work;
  for (int32_t k = 1; k <= N; ++k) {
    const std::size_t p = rest.find(delimiter);
    // Only a delimiter of several characters that overlaps the appended one
    // can go missing; no word is left then.
    if (p == std::string_view::npos) return std::string();
    if (k == N) return std::string(rest.substr(0, p));
    if (p + delimiter.size() == rest.size()) return std::string();
    rest.remove_prefix(p + delimiter.size());
  }
  return std::string();
}

uint32_t ContrastColor(uint32_t Color) {
  const double b0 = Color & 0xFF;
  const double b1 = (Color >> 8) & 0xFF;
  const double b2 = (Color >> 16) & 0xFF;
  // Luminance with the weights in this order: low byte 0.11, third byte 0.3.
  const double luminance = (b1 * 0.59 + b2 * 0.3) + b0 * 0.11;
  return luminance <= 127.5 ? 0xFFFFFFu : 0u;
}

const std::string& TFieldList::operator[](int32_t Index) const {
  if (Index < 0 || Index >= Count()) {
    char message[64];
    std::snprintf(message, sizeof message, "List index (%d) out of bounds", static_cast<int>(Index));
    throw EStringListError(message);
  }
  return FFields[static_cast<std::size_t>(Index)];
}

namespace {

// The one scan of both split modes: the next field of Line from Position on
// (a quoted one without its quotes, its doubled quotes still doubled), with
// Position and First moved past it; false after the last field. Tolerant
// makes blanks separate as well as the delimiter. Inlined into each caller:
// as a call it costs SplitFields a third of its time.
[[gnu::always_inline]] inline bool ScanField(std::string_view Line, char Delimiter, bool Tolerant,
                                             std::size_t& Position, bool& First, std::string_view& Raw,
                                             bool& Doubled) noexcept {
  const char* line = Line.data();
  const std::size_t n = Line.size();
  std::size_t i = Position;
  auto skipBlanks = [&] {
    if (Tolerant)
      while (i < n && IsBlank(line[i])) ++i;
  };
  if (i >= n) return false;
  if (!First && line[i] == Delimiter) ++i;
  skipBlanks();
  const bool first = std::exchange(First, false);
  Doubled = false;
  if (i >= n) {
    // A delimiter at the end leaves an empty field; a line of blanks has none.
    Position = i;
    Raw = std::string_view();
    return !first;
  }
  if (line[i] == '"') {
    // Quoted field: "" inside stands for one quote; no closing quote means
    // the field runs to the end of the line.
    std::size_t j = i + 1;
    while (j < n) {
      if (line[j] == '"') {
        if (j + 1 < n && line[j + 1] == '"') {
          Doubled = true;
          j += 2;
          continue;
        }
        break;
      }
      ++j;
    }
    Raw = std::string_view(line + i + 1, j - i - 1);
    i = std::min(j + 1, n);
  } else {
    std::size_t end = i;
    while (end < n && line[end] != Delimiter && !(Tolerant && IsBlank(line[end]))) ++end;
    Raw = std::string_view(line + i, end - i);
    i = end;
  }
  skipBlanks();
  Position = i;
  return true;
}

// A quoted field's raw text with each doubled quote made one, into Out.
void Unquote(std::string_view Raw, std::string& Out) {
  Out.clear();
  for (std::size_t k = 0; k < Raw.size(); ++k) {
    Out += Raw[k];
    if (Raw[k] == '"') ++k;  // every quote of the raw text is one of a pair
  }
}

TFieldList Split(std::string_view Line, char Delimiter, bool Tolerant) {
  std::vector<std::string> fields;
  // One allocation for the usual lines of up to eight fields rather than a
  // regrowth at every power of two.
  if (!Line.empty()) fields.reserve(8);
  std::size_t position = 0;
  bool first = true;
  std::string_view raw;
  bool doubled = false;
  while (ScanField(Line, Delimiter, Tolerant, position, first, raw, doubled)) {
    if (doubled)
      Unquote(raw, fields.emplace_back());
    else
      fields.emplace_back(raw);
  }
  return TFieldList(std::move(fields));
}

}  // namespace

bool TFieldReader::Next(std::string_view& Field, std::string& Buffer) {
  bool doubled = false;
  if (!ScanField(FLine, FDelimiter, FTolerant, FPosition, FFirst, Field, doubled)) return false;
  if (doubled) {
    Unquote(Field, Buffer);
    Field = Buffer;
  }
  return true;
}

bool TFieldReader::Skip() noexcept {
  std::string_view raw;
  bool doubled = false;
  return ScanField(FLine, FDelimiter, FTolerant, FPosition, FFirst, raw, doubled);
}

TFieldList SplitFields(std::string_view Line, char Delimiter) { return Split(Line, Delimiter, true); }

TFieldList SplitFieldsStrict(std::string_view Line, char Delimiter) { return Split(Line, Delimiter, false); }

double ParseFloat(const std::string& Text) {
  double value = 0;
  if (HoldsThousandSeparator(Text) || !ScanFloat(TrimmedView(Text), value))
    throw EConvertError(Quoted(Text) + " is an invalid float");
  return value;
}

bool TryParseFloat(std::string_view Text, double& Value) {
  double value = 0;
  if (HoldsThousandSeparator(Text) || !ScanFloat(Text, value)) return false;
  Value = value;
  return true;
}

int32_t ParseInt(const std::string& Text) {
  int32_t value = 0;
  if (!ScanInt(Text, value)) throw EConvertError(Quoted(Text) + " is an invalid integer");
  return value;
}

std::string FormatFixed(double Value, int Decimals, int Width) { return FormatFixedAs(Value, Decimals, Width, 17); }

std::string FormatFixed(float Value, int Decimals, int Width) { return FormatFixedAs(Value, Decimals, Width, 10); }

std::string TrimBlanks(std::string_view Text) { return std::string(TrimmedView(Text)); }

std::string Quoted(std::string_view Text) {
  std::string quoted;
  quoted.reserve(Text.size() + 2);
  quoted += '"';
  quoted += Text;
  quoted += '"';
  return quoted;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

namespace {

// Up to this many turns the turns are added or taken away one by one.
constexpr int SteppedTurns = 64;

template <typename T>
T FoldedLongitude(T Lon, T Turn) {
  if (!std::isfinite(Lon)) return std::numeric_limits<T>::quiet_NaN();
  if (std::fabs(Lon) > SteppedTurns * Turn) {
    const T Remainder = std::fmod(Lon, Turn);
    // A whole number of turns ends where the single turns end: at Turn from
    // above, at 0 from below.
    if (Remainder == 0) return Lon > 0 ? Turn : T(0);
    Lon = Remainder;
  }
  while (Lon < 0) Lon += Turn;
  while (Lon > Turn) Lon -= Turn;
  return Lon;
}

}  // namespace

double FoldLongitude(double Lon, double Turn) { return FoldedLongitude(Lon, Turn); }

float FoldLongitude(float Lon, float Turn) { return FoldedLongitude(Lon, Turn); }

double EngineLongitude(double Degrees) {
  return std::fabs(Degrees) > 360 ? FoldLongitude(Degrees, 360.0) : Degrees;
}

std::string ExtractSetWord(std::string_view Text, int N, std::string_view Delimiters) {
  auto isDelimiter = [&](char c) { return Delimiters.find(c) != std::string_view::npos; };
  std::size_t i = 0;
  const std::size_t n = Text.size();
  for (int word = 1; word <= N; ++word) {
    while (i < n && isDelimiter(Text[i])) ++i;
    if (i == n) return std::string();
    std::size_t end = i;
    while (end < n && !isDelimiter(Text[end])) ++end;
    if (word == N) return std::string(Text.substr(i, end - i));
    i = end;
  }
  return std::string();
}

const std::string& ThousandSeparator() { return ThousandSeparatorStorage(); }

void SetThousandSeparator(std::string Separator) { ThousandSeparatorStorage() = std::move(Separator); }
