// The angle grammar, its validity test and the key rules, without a window.
#include <gtest/gtest.h>

#include <string>

#include "app/angleinput.h"
#include "core/errors.h"

namespace {

// One row of the parse table: the text typed and the angle it must read as.
struct TAngleCase {
  const char* Text;
  double Value;
};

// Seconds count as sixtieths of minutes: "12 30 36" reads as 12 + 30/60 + 36/3600 = 12 + 0.5 +
// 0.01 = 12.51.
TEST(ParseAngle, ReadsDegreesMinutesAndSeconds) {
  const TAngleCase Cases[] = {
      {"12.5", 12.5},
      {"-12.5", -12.5},
      {"12 30", 12.5},
      {"-12 30", -12.5},
      {"- 12 30", -12.5},
      {"12 30 36", 12.51},
      {"12 20.2542", 12 + 20.2542 / 60},
      {"-99 22 48.1421", -99.38003947222222},
      {"-12 20 28.52", -12.341255555555556},
      {"  12 30  ", 12.5},
      {"12.5 30", 13.0},    // no word is range-tested
      {"12 .", 12.0},       // a lone separator reads as 0
      {"100 30", 100.5},    // a height takes the same grammar
      {"13 45 30.5", (13 + 45.0 / 60) + 30.5 / 3600},
  };
  // EXPECT_DOUBLE_EQ allows a few units in the last place, so the expected values may be written
  // as plain decimals rather than summed in the parser's order.
  for (const auto& C : Cases) EXPECT_DOUBLE_EQ(ParseAngle(C.Text), C.Value) << C.Text;
}

TEST(ParseAngle, TheMinusAppliesToTheWholeAngle) {
  // Exact equality: the magnitude is summed first and then negated. Adding the positive fractions
  // to -12 would give -12 + 0.3333 + 0.0079 = -11.6587 instead of -12.3413.
  EXPECT_EQ(ParseAngle("-12 20 28.52"), -((12 + 20.0 / 60) + 28.52 / 3600));
}

TEST(ParseAngle, RejectsWordsThatAreNoNumbers) {
  // The validity test admits "-" and "a b" (see below), yet the parser refuses them.
  for (const char* Text : {"-", "12  30", "1.2.3", "a b"})
    EXPECT_THROW(ParseAngle(Text), EConvertError) << Text;
}

// With both words bad, "y" is named, so the minutes word is converted before the degrees word.
TEST(ParseAngle, NamesTheMinutesFirstWhenSeveralWordsAreBad) {
  try {
    ParseAngle("x y");
    FAIL();
  } catch (const EConvertError& E) {
    EXPECT_EQ(E.Message(), "\"y\" is an invalid float");
  }
}

TEST(ParseAngle, RejectsAMinusInside) {
  // EConvertError is caught first, so a misplaced minus reported as a conversion error fails the
  // test instead of reaching the message check.
  try {
    ParseAngle("12-5");
    FAIL();
  } catch (const EConvertError&) {
    FAIL() << "a misplaced minus is not a conversion error";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Invalid input angle.");
  }
}

// A leading minus does not change the count of words: "-1 2 3 4" is refused like "1 2 3 4".
TEST(ParseAngle, RejectsFourWordsOrMoreWithAClearMessage) {
  for (const char* Text : {"1 2 3 4", "-1 2 3 4", "1 2 3 4 5"}) {
    try {
      ParseAngle(Text);
      ADD_FAILURE() << Text << " was taken as an angle";
    } catch (const EConvertError&) {
      ADD_FAILURE() << Text << " gave a conversion error";
    } catch (const Exception& E) {
      EXPECT_NE(E.Message().find("at most degrees, minutes and seconds"), std::string::npos)
          << E.Message();
    }
  }
}

// Validity is only a coarse filter on the text. "12-" fails because of its late minus, and "abc"
// fails for having no blank, minus or digit.
TEST(IsValidAngle, AcceptsWhatHoldsABlankMinusOrDigitAndNoLateMinus) {
  const struct {
    const char* Text;
    bool Valid;
  } Cases[] = {
      {"", false},     {"   ", false}, {".", false},     {"-", true},
      {"12-", false},  {"1.5e-3", false}, {"-.5", true}, {"a b", true},
      {"12 30", true}, {" -12 ", true}, {"abc", false},  {"- 12", true},
  };
  for (const auto& C : Cases) EXPECT_EQ(IsValidAngle(C.Text), C.Valid) << '"' << C.Text << '"';
}

// The key is judged on the text after it replaces the selection. For example, '-' typed into
// "-12.5" over 1+2 gives "--.5", which has two minuses and is refused.
TEST(AngleKeyAdmitted, FollowsTheEditsRulesOnTheTextAsItWillBe) {
  const struct {
    char Key;
    const std::string& Keys;
    const char* Text;
    int SelStart, SelLength;
    bool Admitted;
  } Cases[] = {
      {'-', LatLongKeys, "", 0, 0, true},
      {'-', LatLongKeys, "-12", 0, 0, false},    // a second minus
      {'-', LatLongKeys, "12", 2, 0, false},     // only in front
      {'-', LatLongKeys, "12", 0, 0, true},
      {'.', LatLongKeys, "12.5", 4, 0, false},   // a second separator
      {'.', LatLongKeys, "12", 2, 0, true},
      {' ', LatLongKeys, "12", 2, 0, true},
      {' ', HeightKeys, "12", 2, 0, false},      // no blank in the height
      {'7', HeightKeys, "12", 2, 0, true},
      {'a', LatLongKeys, "", 0, 0, false},
      {'a', HeightKeys, "", 0, 0, false},
      {'\b', LatLongKeys, "12", 2, 0, false},    // no control character
      {'\b', HeightKeys, "12", 2, 0, false},
      {',', LatLongKeys, "12", 2, 0, false},
      // Typed over a selection, which the character replaces.
      {'-', LatLongKeys, "-33.8688", 0, 8, true},  // the minus goes with the selection
      {'-', HeightKeys, "-12", 0, 1, true},
      {'-', LatLongKeys, "-12.5", 1, 2, false},    // the first minus stays
      {'-', LatLongKeys, "12.5", 2, 2, false},     // not in front
      {'.', LatLongKeys, "12.5", 0, 4, true},
      {'.', LatLongKeys, "12.5", 1, 2, true},      // "1" + "." + "5"
      {'.', LatLongKeys, "12.5", 3, 1, false},     // the separator stays
      {'.', HeightKeys, "1.5", 1, 2, true},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(AngleKeyAdmitted(C.Key, C.Keys, C.Text, C.SelStart, C.SelLength), C.Admitted)
        << "key " << int(C.Key) << " into \"" << C.Text << "\" at " << C.SelStart << "+" << C.SelLength;
}

}  // namespace
