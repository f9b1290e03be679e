// Feeds arbitrary bytes to the text facilities: no input may crash, hang or
// read out of bounds, and a number that parses must format and read back.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/utilities.h"

namespace {

void CheckFormatted(double value, int decimals, int width) {
  const std::string text = FormatFixed(value, decimals, width);
  const std::string single = FormatFixed(static_cast<float>(value), decimals, width);
  if (text.size() < static_cast<std::size_t>(width) || single.size() < static_cast<std::size_t>(width)) __builtin_trap();
  if (std::isfinite(value) && std::fabs(value) < 1e15) {
    // The fixed text must read back to within half its last decimal.
    const double back = ParseFloat(text);
    if (!(std::fabs(back - value) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + std::fabs(value) * 1e-15)) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // A fixed separator, so that formatted numbers (blanks in front) read back
  // whatever the locale of the machine.
  static const bool once = (SetThousandSeparator(","), true);
  (void)once;
  // The first byte picks the delimiter: itself when it is one of these,
  // otherwise by its value; the last byte picks decimals and width.
  static const std::string_view delimiters(",\t ;\"\0|'", 8);
  const char first = static_cast<char>(data[0]);
  const char delimiter = delimiters.find(first) != std::string_view::npos ? first : delimiters[data[0] % delimiters.size()];
  const int decimals = data[size - 1] % 7;
  const int width = (data[size - 1] / 7) % 16;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  const TFieldList fields = SplitFields(text, delimiter);
  const TFieldList strict = SplitFieldsStrict(text, delimiter);
  if (fields.Count() > 0) (void)fields[fields.Count() - 1];
  // Read one at a time, or stepped over, the fields are those of the split.
  for (const bool tolerant : {true, false}) {
    const TFieldList& split = tolerant ? fields : strict;
    TFieldReader reader(text, delimiter, tolerant), skipper(text, delimiter, tolerant);
    std::string_view field;
    std::string buffer;
    int32_t read = 0, skipped = 0;
    while (reader.Next(field, buffer))
      if (read >= split.Count() || split[read++] != field) __builtin_trap();
    while (skipper.Skip()) ++skipped;
    if (read != split.Count() || skipped != split.Count()) __builtin_trap();
  }
  try {
    (void)strict[strict.Count()];
    __builtin_trap();  // an index past the end must raise
  } catch (const EStringListError&) {
  }

  for (const std::string& field : fields.Fields()) {
    try {
      CheckFormatted(ParseFloat(field), decimals, width);
    } catch (const EConvertError&) {
    }
    try {
      (void)ParseInt(field);
    } catch (const EConvertError&) {
    }
  }
  double value = 0;
  if (TryParseFloat(text, value)) CheckFormatted(value, decimals, width);
  try {
    CheckFormatted(ParseFloat(text), decimals, width);
  } catch (const EConvertError&) {
  }
  try {
    (void)ParseInt(text);
  } catch (const EConvertError&) {
  }

  const std::string trimmed = TrimBlanks(text);
  if (!trimmed.empty() && (static_cast<unsigned char>(trimmed.front()) <= 32 || static_cast<unsigned char>(trimmed.back()) <= 32))
    __builtin_trap();
  const std::string_view angleDelimiters(" '\"\xb0", 4);
  for (int n = 0; n <= 4; ++n) (void)ExtractSetWord(text, n, angleDelimiters);
  // Delimiters of one and of several characters: a long one may overlap the
  // delimiter that ExtractWord appends to the text.
  for (std::size_t length : {1, 3}) {
    const std::string repeated(length, delimiter);
    const int32_t words = WordCount(text, repeated);
    for (int32_t n = 1; n <= std::max(std::min(words + 1, 8), 4); ++n) (void)ExtractWord(text, n, repeated);
  }
  return 0;
}
