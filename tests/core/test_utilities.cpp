/*
 * Tests for the utilities that read and write the program's text: splitting and picking words and
 * fields, folding longitudes, parsing and formatting numbers, trimming blanks, and a
 * shared-storage float array. Most tests run a table of inputs with their expected results through
 * one function, naming the failing input in the message. The float parsers read a process-wide
 * thousands separator. Those tests fix it through ThousandSeparatorScope, whose lifetime must
 * cover every parse call that depends on it, so that results do not depend on the user's setting.
 */
#include "core/utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Fields = std::vector<std::string>;

// Sets the process-wide thousands separator for one test and puts the
// user's one back afterwards.
class ThousandSeparatorScope {
public:
  // The member initialiser reads the current separator before the body replaces it; reversing the
  // two would save the new separator instead of the user's.
  explicit ThousandSeparatorScope(std::string separator) : FSaved(ThousandSeparator()) {
    SetThousandSeparator(std::move(separator));
  }
  // All tests share one process, so without this restore every later test would parse under the
  // separator this scope set.
  ~ThousandSeparatorScope() { SetThousandSeparator(FSaved); }

private:
  // The separator in force when the scope began, written back by the destructor.
  std::string FSaved;
};

// The result is the number of delimiter matches plus one when there is at least one match, and 0
// when there is none: "12  30" has two spaces and gives 3.
TEST(WordCount, CountsSingleDelimiterCharacters) {
  struct Case {
    const char* text;
    const char* delimiter;
    int32_t expected;
  };
  const Case cases[] = {
      {"12.5", " ", 0},   // no delimiter: 0, not 1
      {"12 30", " ", 2},  {"12  30", " ", 3}, {"", " ", 0},
      {"a,b", "", 2},     // empty delimiter means ","
      {"a,,b", ",", 3},   {"a b", "ab", 0},  // a delimiter of two characters never matches
  };
  // The text is printed in quotes so leading and trailing spaces show in a failure message.
  for (const Case& c : cases) EXPECT_EQ(WordCount(c.text, c.delimiter), c.expected) << '"' << c.text << '"';
}

// Words are counted from 1, and adjacent delimiters enclose an empty word: in "12  30", word 2 is
// "" and word 3 is "30". Asking past the last word gives "".
TEST(ExtractWord, EmptyPiecesCountAsWords) {
  struct Case {
    const char* text;
    int32_t n;
    const char* delimiter;
    const char* expected;
  };
  const Case cases[] = {
      {"12 30 15", 2, " ", "30"}, {"12  30", 2, " ", ""}, {"12  30", 3, " ", "30"},
      {"12", 2, " ", ""},         {"12", 1, " ", "12"},   {"12 30", 3, " ", ""},
      {"a,b", 2, "", "b"},        {"", 1, " ", ""},
      // A delimiter that overlaps the appended one leaves no further word.
      {"a", 2, "aa", ""},         {"a", 3, "aaa", ""},    {"x,,y", 2, ",,", "y"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExtractWord(c.text, c.n, c.delimiter), c.expected) << '"' << c.text << "\" word " << c.n;
}

// The cases put red in the low byte and blue in the high byte, weighted 0.11, 0.59 and 0.3 for
// red, green and blue, so 255 × 0.11 = 28.05 for pure red. Grey 0x7F gives white and 0x80 gives
// black, so the cut lies between 127 and 128.
TEST(ContrastColor, WeighsRedLowAndBlueHigh) {
  struct Case {
    uint32_t color;
    uint32_t expected;
  };
  const Case cases[] = {
      {0x000000, 0xFFFFFF}, {0xFFFFFF, 0},  {0x7F7F7F, 0xFFFFFF}, {0x808080, 0},
      {0x0000FF, 0xFFFFFF},  // red, L = 28.05
      {0xFF0000, 0xFFFFFF},  // blue, L = 76.5
      {0x00FF00, 0},         // green, L = 150.45
  };
  for (const Case& c : cases) EXPECT_EQ(ContrastColor(c.color), c.expected) << std::hex << c.color;
}

// The result lies in [0, Turn]. A positive whole number of turns keeps Turn itself (720 gives
// 360), while a negative one gives 0 (-360 gives 0).
TEST(FoldLongitude, BringsAnyLongitudeIntoATurn) {
  // The double nearest 2π, so the same folding is checked with a turn in radians.
  constexpr double TwoPi = 6.283185307179586;
  const struct {
    double Lon, Turn, Folded;
  } Cases[] = {
      {-100, 360, 260},       {-0.5, 360, 359.5},      {0, 360, 0},
      {360, 360, 360},        {720, 360, 360},         {-360, 360, 0},
      {725.25, 360, 5.25},    {-1000.5, 360, 79.5},
      // Beyond 64 turns the remainder, exact in degrees.
      {1e20, 360, 280},       {-1e20, 360, 80},        {360 * 0x1p60, 360, 360},
      {-360 * 0x1p60, 360, 0},
      {-TwoPi / 4, TwoPi, -TwoPi / 4 + TwoPi},        {2 * TwoPi, TwoPi, TwoPi},
  };
  for (const auto& C : Cases) {
    // Where the folded value can be represented exactly, the comparison is exact, not approximate.
    const double Folded = FoldLongitude(C.Lon, C.Turn);
    EXPECT_EQ(Folded, C.Folded) << C.Lon << " by " << C.Turn;
    // No input, negative ones included, may come out as -0.
    EXPECT_FALSE(std::signbit(Folded)) << C.Lon;
  }
  // The float overload with a float turn follows the same rules, including the exact remainder of
  // a huge value: 1e10f gives 280.
  const struct {
    float Lon, Folded;
  } Floats[] = {{-100.25f, 259.75f}, {730, 10}, {-360, 0}, {360, 360}, {1e10f, 280}, {-1e10f, 80}};
  for (const auto& C : Floats) EXPECT_EQ(FoldLongitude(C.Lon, 360.0f), C.Folded) << C.Lon;
  // Infinities have no remainder, so they give NaN just as NaN does, in both precisions.
  for (double Lon : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity()}) {
    EXPECT_TRUE(std::isnan(FoldLongitude(Lon, 360.0))) << Lon;
    EXPECT_TRUE(std::isnan(FoldLongitude(static_cast<float>(Lon), 360.0f))) << Lon;
  }
}

// Within a turn the engines keep the longitude as typed, so that N keeps its
// bits; beyond, it is folded in degrees before anything rounds it.
TEST(EngineLongitude, UnchangedWithinATurnFoldedBeyond) {
  // Longitudes in [-360, 360] come back untouched, -360 and -0.0 included. Longitudes beyond that
  // range are folded as FoldLongitude does, so 360.5 gives 0.5 and -360.5 gives 359.5.
  const struct {
    double Lon, Given;
  } Cases[] = {
      {-360, -360},        {-100.125, -100.125}, {-0.0, -0.0},     {359.99999, 359.99999},
      {360, 360},          {360.5, 0.5},         {-360.5, 359.5},  {720, 360},
      {99999999999999999999.0, 280},             {-1e20, 80},
      {1e300, 360},  // a whole number of turns in double precision
  };
  for (const auto& C : Cases) EXPECT_EQ(EngineLongitude(C.Lon), C.Given) << C.Lon;
  // Unlike FoldLongitude, -0.0 keeps its sign, because values within a turn are passed through as
  // typed.
  EXPECT_TRUE(std::signbit(EngineLongitude(-0.0)));
  EXPECT_TRUE(std::isnan(EngineLongitude(std::numeric_limits<double>::quiet_NaN())));
}

// Elements start at zero. A copy shares the storage, so writing through b changes a, and the count
// falls back to 1 once b's scope ends.
TEST(TFloatArray, CopiesShareStorage) {
  TFloatArray a(3);
  EXPECT_EQ(a.Length(), 3u);
  EXPECT_EQ(a[2], 0.0f);
  {
    TFloatArray b = a;
    b[1] = 7.5f;
    EXPECT_EQ(a.RefCount(), 2);
  }
  EXPECT_EQ(a[1], 7.5f);
  EXPECT_EQ(a.RefCount(), 1);
}

// One row of a split table: the line, its delimiter, and the fields it should give.
struct SplitCase {
  const char* line;
  char delimiter;
  Fields expected;
};

// Taking the splitter as a function pointer lets SplitFields and SplitFieldsStrict run through the
// same table code, comparing each result's Fields() with the expected list.
void ExpectSplit(TFieldList (*split)(std::string_view, char), const std::vector<SplitCase>& cases) {
  for (const SplitCase& c : cases) EXPECT_EQ(split(c.line, c.delimiter).Fields(), c.expected) << '[' << c.line << ']';
}

// Blanks around a field are dropped, and a run of blanks alone separates fields. A delimiter with
// only blanks before the next one gives an empty field, and a line of blanks gives no fields. A
// leading quote groups delimiters into the field, and doubled quotes become one quote. An unclosed
// quote takes the rest of the line.
TEST(SplitFields, BlanksAndDelimiterSeparate) {
  ExpectSplit(SplitFields, {
                               {"a,,b", ',', {"a", "", "b"}},
                               {"a, b", ',', {"a", "b"}},
                               {"a b", ',', {"a", "b"}},
                               {"a , , b", ',', {"a", "", "b"}},
                               {"a,", ',', {"a", ""}},
                               {",a", ',', {"", "a"}},
                               {"  a  ", ',', {"a"}},
                               {"", ',', {}},
                               {"   \t ", ',', {}},
                               {"\"x, y\",z", ',', {"x, y", "z"}},
                               {"\"say \"\"hi\"\"\"", ',', {"say \"hi\""}},
                               {"\"open, never closed", ',', {"open, never closed"}},
                               {"\"x\"y,z", ',', {"x", "y", "z"}},  // text after the quote is a further field
                               {"a\"b,c", ',', {"a\"b", "c"}},      // a quote inside a field is ordinary
                               {"\"\",a", ',', {"", "a"}},
                               {"-0.484165371736E-03\t\t0.000000000000E+00", '\t', {"-0.484165371736E-03", "0.000000000000E+00"}},
                               {"  2    0 -0.48E-03  0.0 ", '\t', {"2", "0", "-0.48E-03", "0.0"}},
                               {"1\t\t2", '\t', {"1", "2"}},  // tabs are blanks: never an empty field
                               {"3,4,N,  12.3456,  -1.234", ',', {"3", "4", "N", "12.3456", "-1.234"}},
                           });
}

// Blanks are kept as field content, so " " is one field holding a space; quotes still group as in
// SplitFields.
TEST(SplitFieldsStrict, OnlyTheDelimiterSeparates) {
  ExpectSplit(SplitFieldsStrict, {
                                     {"1.5 2.5 0, 3 4 0", ',', {"1.5 2.5 0", " 3 4 0"}},
                                     {"a,,b", ',', {"a", "", "b"}},
                                     {"a,", ',', {"a", ""}},
                                     {",a", ',', {"", "a"}},
                                     {"", ',', {}},
                                     {" ", ',', {" "}},
                                     {"\"x, y\",z", ',', {"x, y", "z"}},
                                 });
}

// The fields of the split one at a time, as views into the line: only a
// quoted field with doubled quotes is built, in the buffer.
TEST(TFieldReader, ReadsTheFieldsOfTheSplitAsViewsIntoTheLine) {
  // The line mixes a blank-separated quoted field, a quoted field with doubled quotes, and an
  // empty field. The reader is checked against SplitFields on the same line, field for field.
  const std::string line = "a, \"x, y\" \"say \"\"hi\"\"\",,b";
  TFieldReader reader(line, ',');
  std::string_view field;
  std::string buffer;
  Fields read;
  std::vector<bool> inLine;
  while (reader.Next(field, buffer)) {
    read.emplace_back(field);
    // The pointer range tells whether the view points into the line or into the buffer.
    inLine.push_back(field.data() >= line.data() && field.data() < line.data() + line.size());
  }
  EXPECT_EQ(read, SplitFields(line, ',').Fields());
  // Only the third field, "say "hi"", needs its doubled quotes collapsed, so only it is built in
  // the buffer.
  EXPECT_EQ(inLine, (std::vector<bool>{true, true, false, true, true}));

  // The false argument gives the strict split: the blanks in " a " stay part of the field.
  TFieldReader strict(" a , b,", ',', false);
  ASSERT_TRUE(strict.Next(field, buffer));
  EXPECT_EQ(field, " a ");
  // Skip passes a field without producing it. The trailing comma leaves one more, empty, field,
  // and Skip returns false only after that.
  EXPECT_TRUE(strict.Skip());
  EXPECT_TRUE(strict.Skip());  // the empty last field
  EXPECT_FALSE(strict.Skip());
}

// A split of an empty line has no fields, so index 0 is already out of bounds. Negative indexes
// throw too, and the message carries the index asked for.
TEST(TFieldList, IndexOutsideRaisesWithTheIndex) {
  const TFieldList empty = SplitFields("", '\t');
  try {
    (void)empty[0];
    FAIL() << "no error";
  } catch (const EStringListError& e) {
    EXPECT_STREQ(e.what(), "List index (0) out of bounds");
    EXPECT_STREQ(e.ClassName(), "EStringListError");
  }
  const TFieldList two = SplitFields("a,b", ',');
  EXPECT_EQ(two[1], "b");
  EXPECT_THROW((void)two[2], EStringListError);
  EXPECT_THROW((void)two[-1], EStringListError);
}

// Surrounding control characters are trimmed. Overflow gives a signed infinity and underflow a
// signed zero, however many exponent digits there are. The value is the correctly rounded nearest
// double, as the halfway case shows.
TEST(ParseFloat, AcceptedTexts) {
  // The comma separator makes "1,5" a rejected text in the next test.
  ThousandSeparatorScope comma(",");
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {" 12.5 ", 12.5},
      {"-1.5e-3", -1.5e-3},
      {"+.5", 0.5},
      {"3.", 3.0},
      {"inf", inf},
      {"-INF", -inf},
      {"\t7\r\n", 7.0},  // trimming takes every control character
      {"-0.484165371736E-03", -0.484165371736E-03},
      {"1e+", 1.0},  // an exponent letter with only a sign is exponent 0
      {".", 0.0},    // a mantissa without digits is zero
      {"+.", 0.0},
      {"+.e5", 0.0},
      {"0e99999", 0.0},
      {"1E308", 1e308},
      {"1e400", inf},  // too large: infinity with the sign
      {"-1e400", -inf},
      {"1e-400", 0.0},  // too small: zero with the sign
      {"1e-99999999999999999999", 0.0},
      {"0.000000000000000000000000000000000001e99999999999999", inf},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},  // smallest subnormal
      // Halfway between two doubles with a distant last digit: correct
      // rounding needs every digit.
      {"9007199254740993.0000000000000000000001", 9007199254740994.0},
      {"0.1", 0.1},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFloat(c.text), c.expected) << '"' << c.text << '"';
  // NaN cannot be compared for equality, and -0 equals 0, so these results are checked with isnan
  // and signbit.
  EXPECT_TRUE(std::isnan(ParseFloat("NAN")));
  EXPECT_TRUE(std::signbit(ParseFloat("-0")));
  EXPECT_TRUE(std::signbit(ParseFloat("-1e-400")));
  EXPECT_TRUE(std::signbit(ParseFloat("-.")));
}

// Each rejection is an EConvertError whose message quotes the text as given. "infinity",
// hexadecimal and exponent letters other than e or E are rejected.
TEST(ParseFloat, RejectedTexts) {
  ThousandSeparatorScope comma(",");
  const char* texts[] = {"1,5", "1.2.3", "-", "+", "", "   ", "1e", "12 30", "1e+5x", "- 5", "infinity",
                         "0x10", "1d5", "e", "..", "nan1", "5-"};
  for (const char* text : texts) {
    try {
      ParseFloat(text);
      ADD_FAILURE() << '"' << text << "\" accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "\"" + std::string(text) + "\" is an invalid float");
    }
  }
  // A text of 256 characters is rejected while 255 parse, so the length limit lies between them.
  EXPECT_THROW(ParseFloat(std::string(256, '1')), EConvertError);
  EXPECT_EQ(ParseFloat(std::string(255, '1')), 1.1111111111111111e254);
}

// A text holding the current thousands separator is rejected. With a space as separator, " 12.5 "
// fails while "12.5" parses, so the check sees the text before trimming.
TEST(ParseFloat, ThousandSeparatorRejects) {
  {
    ThousandSeparatorScope blank(" ");
    EXPECT_THROW(ParseFloat(" 12.5 "), EConvertError);
    EXPECT_EQ(ParseFloat("12.5"), 12.5);
  }
  {
    // When the separator equals the decimal point, the decimal point is not refused.
    ThousandSeparatorScope dot(".");  // same as the decimal separator: no check
    EXPECT_EQ(ParseFloat("12.5"), 12.5);
  }
  {
    ThousandSeparatorScope none("");
    EXPECT_THROW(ParseFloat("1,5"), EConvertError);  // still not a number
  }
  {
    // A separator of several bytes, here a UTF-8 narrow no-break space, is matched too.
    ThousandSeparatorScope narrowSpace("\u202f");
    EXPECT_THROW(ParseFloat("1\u202f000"), EConvertError);
    EXPECT_EQ(ParseFloat("1000"), 1000.0);
  }
}

// Leading spaces are accepted, but a trailing space and tabs at either end are refused, since
// nothing is trimmed.
TEST(TryParseFloat, DoesNotTrim) {
  ThousandSeparatorScope comma(",");
  struct Case {
    const char* text;
    bool accepted;
    double value;
  };
  const Case cases[] = {
      {" 12.5", true, 12.5}, {"12.5 ", false, 0}, {"\t12.5", false, 0}, {"12.5\t", false, 0},
      {"1,5", false, 0},     {"-", false, 0},     {"", false, 0},       {"-2.5E2", true, -250},
  };
  for (const Case& c : cases) {
    // The -99 sentinel shows that value is written only when the text is accepted.
    double value = -99;
    EXPECT_EQ(TryParseFloat(c.text, value), c.accepted) << '"' << c.text << '"';
    EXPECT_EQ(value, c.accepted ? c.value : -99) << '"' << c.text << '"';
  }
}

// The prefixes $, 0x or x (either case) give hexadecimal, & octal and % binary. Leading spaces and
// tabs are skipped, and the whole int32 range is accepted, its lowest value included.
TEST(ParseInt, AcceptedTexts) {
  struct Case {
    const char* text;
    int32_t expected;
  };
  const Case cases[] = {
      {"360", 360},         {"+2", 2},         {"$1F", 31},         {"-$1f", -31},       {"0x10", 16},
      {"0X10", 16},         {"x1a", 26},       {"X1A", 26},         {"&17", 15},         {"%101", 5},
      {" \t 42", 42},       {"-0", 0},         {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},        {"$7FFFFFFF", 2147483647},   {"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseInt(c.text), c.expected) << '"' << c.text << '"';
}

// A value one past either end of int32, even in hexadecimal, is rejected, as are digits outside
// the base ("&8", "%2"), trailing blanks and a leading newline.
TEST(ParseInt, RejectedTexts) {
  const char* texts[] = {"2.0", "", "-", "360 ", "$", "0x", "&8", "%2", "1e3", "12a", "- 1",
                         "2147483648", "-2147483649", "$80000000", "99999999999999999999", "\n5"};
  for (const char* text : texts) {
    try {
      ParseInt(text);
      ADD_FAILURE() << '"' << text << "\" accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), "\"" + std::string(text) + "\" is an invalid integer");
    }
  }
  // 255 spaces and a digit make 256 characters and are rejected, while 255 characters parse: the
  // same limit as ParseFloat.
  EXPECT_THROW(ParseInt(std::string(255, ' ') + "1"), EConvertError);
  EXPECT_EQ(ParseInt(std::string(254, ' ') + "1"), 1);
}

// The value is rounded from its 17-significant-digit decimal form, ties away from zero. So 2.675,
// stored as 2.67499999999999982, gives 2.67, while the exact 0.125 gives 0.13. Width pads on the
// left and never cuts, and negative decimals or width count as none.
TEST(FormatFixed, DoubleValues) {
  struct Case {
    double value;
    int decimals;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {-0.00001, 4, 8, " -0.0000"},  // a negative rounding to zero keeps its sign
      {-0.0, 3, 0, "-0.000"},
      {0.0, 4, 8, "  0.0000"},
      // 17 significant digits give 12.345649999999999: below the tie.
      {12.34565, 4, 8, " 12.3456"},
      {-106.5, 3, 8, "-106.500"},
      {1234567.5, 3, 8, "1234567.500"},  // longer than the width: not cut
      {0.125, 2, 0, "0.13"},             // exact tie: away from zero
      {-0.125, 2, 0, "-0.13"},
      {2.5, 0, 0, "3"},
      {0.5, 0, 0, "1"},
      {0.49999999999999994, 0, 0, "0"},
      {2.675, 2, 0, "2.67"},  // 2.67499999999999982
      {9.99951, 3, 0, "10.000"},
      {999.99999, 2, 8, " 1000.00"},
      {0.0005, 3, 0, "0.001"},
      {0.0004, 3, 0, "0.000"},
      {-0.0005, 3, 0, "-0.001"},
      {47.1234, 4, 8, " 47.1234"},
      {1e20, 1, 0, "100000000000000000000.0"},
      {123456789012345678.0, 0, 0, "123456789012345680"},  // 17 significant digits first
      {1.5, -2, 0, "2"},                                   // negative decimals count as none
      {3.0, 4, -5, "3.0000"},
      {std::numeric_limits<double>::infinity(), 2, 6, "   INF"},
      {-std::numeric_limits<double>::infinity(), 2, 0, "-INF"},
      {std::numeric_limits<double>::quiet_NaN(), 2, 0, "NAN"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFixed(c.value, c.decimals, c.width), c.expected)
        << c.value << " with " << c.decimals << " decimals, width " << c.width;
  // The largest double has 309 integer digits. With a sign, a point and 18 decimals that makes 1 +
  // 309 + 1 + 18 characters.
  EXPECT_EQ(FormatFixed(1.7976931348623157e308, 0, 0).size(), 309u);
  EXPECT_EQ(FormatFixed(-1.7976931348623157e308, 18, 0).size(), 1u + 309u + 1u + 18u);
}

// A float is first written to 10 significant digits: 0.1f becomes 0.1000000015 before the padding
// zeros. 16777217 is not a float and is stored as 16777216.
TEST(FormatFixed, FloatValuesUseTenDigits) {
  struct Case {
    float value;
    int decimals;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {12.5f, 3, 8, "  12.500"},
      {-0.0001f, 3, 8, "  -0.000"},
      {0.1f, 12, 0, "0.100000001500"},  // 0.100000001490116... to 10 digits first
      {16777217.0f, 1, 0, "16777216.0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFixed(c.value, c.decimals, c.width), c.expected)
        << c.value << " with " << c.decimals << " decimals, width " << c.width;
}

TEST(FormatFixed, ReadsBackThroughParseFloat) {
  // Four printed decimals bound the error at half a unit in the last place, 0.00005.
  for (double v : {0.1, -123.4567, 1e-7, 45.0}) EXPECT_NEAR(ParseFloat(FormatFixed(v, 4, 8)), v, 0.00005);
}

TEST(TrimBlanks, RemovesControlCharactersAtBothEnds) {
  // Every byte at or below the space is a blank, so \x01 and \x1f go as well as tab, CR and LF.
  EXPECT_EQ(TrimBlanks(" \t\r\n a b \x01\x1f "), "a b");
  EXPECT_EQ(TrimBlanks("   "), "");
  EXPECT_EQ(TrimBlanks(""), "");
  EXPECT_EQ(TrimBlanks("\xc2\xa0x"), "\xc2\xa0x");  // non-ASCII bytes are not blanks
}

// Any character of the set delimits, and a run of them, leading ones included, separates only
// once. Word 0 gives "", and an empty set gives the whole text as word 1.
TEST(ExtractSetWord, RunsOfDelimitersSeparateOnce) {
  struct Case {
    const char* text;
    int n;
    const char* delimiters;
    const char* expected;
  };
  const Case cases[] = {
      {"  12 30'15\"", 1, " '\"", "12"}, {"  12 30'15\"", 2, " '\"", "30"}, {"  12 30'15\"", 3, " '\"", "15"},
      {"  12 30'15\"", 4, " '\"", ""},   {"12", 1, " ", "12"},              {"", 1, " ", ""},
      {"a b", 0, " ", ""},               {"abc", 1, "", "abc"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ExtractSetWord(c.text, c.n, c.delimiters), c.expected) << '"' << c.text << "\" word " << c.n;
}

}  // namespace
