// Feeds arbitrary bytes to the angle grammar of the point entry and to its
// key rules: nothing may crash or raise anything but the program's own
// errors; an angle written back as text reads as the same number; degrees,
// minutes and seconds give their sum in the grammar's order, the minus the
// exact negation; and typing through the key rules, over selections too,
// never makes a text with a second minus or a second decimal point. (A
// character typed in front of the minus is the validity test's business.)
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/angleinput.h"
#include "core/errors.h"
#include "core/utilities.h"

namespace {

// ParseAngle of Text, or NaN when it raises one of the program's errors.
double ParsedOrNaN(const std::string& Text) {
  try {
    return ParseAngle(Text);
  } catch (const Exception&) {
    return std::nan("");
  }
}

void Require(bool Condition) {
  if (!Condition) __builtin_trap();
}

// Every accepted text: the value reads back from its shortest exact decimal
// form, and a minus in front negates it exactly.
void CheckRoundTrip(const std::string& Text) {
  if (!IsValidAngle(Text)) return;
  const double Value = ParsedOrNaN(Text);
  if (!std::isfinite(Value)) return;
  char Written[40];
  std::snprintf(Written, sizeof Written, "%.17g", std::fabs(Value));
  const std::string Decimal(Written);
  // An exponent with a minus is no angle text: the minus may only lead.
  if (Decimal.find('-') == std::string::npos) {
    Require(IsValidAngle(Decimal));
    Require(ParseAngle(Decimal) == std::fabs(Value));
    Require(ParseAngle("-" + Decimal) == -std::fabs(Value));
  }
  const std::string Trimmed = TrimBlanks(Text);
  if (!Trimmed.empty() && Trimmed[0] != '-') {
    Require(IsValidAngle("-" + Trimmed));
    Require(ParseAngle("-" + Trimmed) == -Value);
    Require(ParseAngle(" - " + Trimmed + " ") == -Value);
  }
}

// Degrees and minutes as whole numbers, seconds with decimals, from the
// bytes: the text's value is (D + M / 60) + S / 3600 to the last bit.
void CheckDegreesMinutesSeconds(const uint8_t* Data, std::size_t Size) {
  if (Size < 4) return;
  const int D = Data[0] % 181;
  const int M = Data[1] % 60;
  const int S = Data[2] % 60;
  const int Hundredths = Data[3] % 100;
  char Seconds[16];
  std::snprintf(Seconds, sizeof Seconds, "%d.%02d", S, Hundredths);
  const std::string Text = std::to_string(D) + " " + std::to_string(M) + " " + Seconds;
  const double Expected = (D + M / 60.0) + ParseFloat(Seconds) / 3600;
  Require(IsValidAngle(Text));
  Require(ParseAngle(Text) == Expected);
  Require(ParseAngle("-" + Text) == -Expected);
  Require(ParseAngle(std::to_string(D) + " " + std::to_string(M)) == D + M / 60.0);
}

// At most one minus and at most one decimal point.
bool FollowsTheRules(const std::string& Text) {
  return std::count(Text.begin(), Text.end(), '-') <= 1 && std::count(Text.begin(), Text.end(), '.') <= 1;
}

// Plays the bytes as keystrokes into an edit that starts empty: each byte
// pair is a selection (start, length) and a key; the key goes in only when
// the rules admit it, and replaces the selection.
void CheckTyping(const uint8_t* Data, std::size_t Size, const std::string& Keys) {
  std::string Text;
  for (std::size_t i = 0; i + 1 < Size; i += 2) {
    const int Start = Text.empty() ? 0 : Data[i] % (static_cast<int>(Text.size()) + 1);
    const int Length = (Data[i] >> 4) % (static_cast<int>(Text.size()) - Start + 1);
    const char Key = static_cast<char>(Data[i + 1]);
    if (!AngleKeyAdmitted(Key, Keys, Text, Start, Length)) continue;
    Require(Keys.find(Key) != std::string::npos);
    // A minus typed goes in front.
    Require(Key != '-' || Start == 0);
    Text.replace(static_cast<std::size_t>(Start), static_cast<std::size_t>(Length), 1, Key);
    Require(FollowsTheRules(Text));
  }
  // Whatever typing left is for IsValidAngle and ParseAngle to judge.
  (void)ParsedOrNaN(Text);
  CheckRoundTrip(Text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  // Raising anything but the program's errors would end the handler in the
  // generic error dialog; the std::exception handler stays out of the way.
  (void)IsValidAngle(Text);
  (void)ParsedOrNaN(Text);
  CheckRoundTrip(Text);
  CheckDegreesMinutesSeconds(Data, Size);
  CheckTyping(Data, Size, LatLongKeys);
  CheckTyping(Data, Size, HeightKeys);
  // Any selection, also one outside the text, is taken as the part of it
  // that exists.
  if (Size >= 3) {
    const int Start = static_cast<int8_t>(Data[0]);
    const int Length = static_cast<int8_t>(Data[1]);
    (void)AngleKeyAdmitted(static_cast<char>(Data[2]), LatLongKeys, Text, Start, Length);
  }
  return 0;
}
