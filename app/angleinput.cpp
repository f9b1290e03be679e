#include "app/angleinput.h"

#include "core/errors.h"
#include "core/utilities.h"

#include <algorithm>

const std::string LatLongKeys = " -0123456789.";
const std::string HeightKeys = "-0123456789.";

namespace {

const std::string Blank = " ";

// Degrees, minutes and seconds of an unsigned part with Words words (0 for
// a part without blanks). The words are converted minutes first, so that
// the error of a bad text names the minutes before the degrees.
double UnsignedAngleValue(const std::string& Part, int32_t Words) {
  if (Words == 0) return ParseFloat(Part);
  if (Words == 2) {
    const double M = ParseFloat(ExtractWord(Part, 2, Blank));
    const double D = ParseFloat(ExtractWord(Part, 1, Blank));
    return D + M / 60;
  }
  if (Words == 3) {
    const double M = ParseFloat(ExtractWord(Part, 2, Blank));
    const double D = ParseFloat(ExtractWord(Part, 1, Blank));
    const double S = ParseFloat(ExtractWord(Part, 3, Blank));
    return (D + M / 60) + S / 3600;
  }
  // Four words or more have no meaning as an angle or a height; taking any
  // number for them would compute a point the user never typed.
  throw Exception(Quoted(Part) + " is an invalid angle: give at most degrees, minutes and seconds.");
}

}  // namespace

double ParseAngle(const std::string& Text) {
  const std::string Trimmed = TrimBlanks(Text);
  double Sign = 1.0;
  std::string Part = Trimmed;
  const std::size_t Minus = Trimmed.find('-');
  if (Minus == 0) {
    Sign = -1.0;
    Part = ExtractSetWord(Trimmed, 1, "-");
  } else if (Minus != std::string::npos) {
    throw Exception("Invalid input angle.");
  }
  // Blanks between the minus and the number do not count.
  Part = TrimBlanks(Part);
  return Sign * UnsignedAngleValue(Part, WordCount(Part, Blank));
}

bool IsValidAngle(const std::string& Text) {
  const std::string Trimmed = TrimBlanks(Text);
  bool Valid = false;
  for (std::size_t i = 0; i < Trimmed.size(); ++i) {
    const char C = Trimmed[i];
    if (C == '-' && i > 0) return false;
    if (C == ' ' || C == '-' || (C >= '0' && C <= '9')) Valid = true;
  }
  return Valid;
}

bool AngleKeyAdmitted(char Key, const std::string& Admitted, const std::string& Text, int SelStart,
                      int SelLength) {
  if (Key == '\0' || Admitted.find(Key) == std::string::npos) return false;
  // The typed character replaces the selection: what counts is the text
  // that stays around it.
  const std::size_t Start = std::min(static_cast<std::size_t>(std::max(SelStart, 0)), Text.size());
  const std::size_t Length = std::min(static_cast<std::size_t>(std::max(SelLength, 0)), Text.size() - Start);
  const std::string Kept = std::string(Text, 0, Start) + std::string(Text, Start + Length);
  if ((Key == '.' || Key == '-') && Kept.find(Key) != std::string::npos) return false;
  if (Key == '-' && Start != 0) return false;
  return true;
}
