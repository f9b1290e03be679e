#include "app/pointlist.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "app/angleinput.h"
#include "core/textlines.h"
#include "core/utilities.h"
#include "core/workers.h"

namespace {

// The least number of results worth formatting on a thread of its own.
constexpr std::size_t ResultsPerPart = 16384;
// The own fields of the longest layout, "P  N  E  Z".
constexpr int32_t MostOwnFields = 4;

bool IsBlank(char C) { return static_cast<unsigned char>(C) <= 32; }

// Whether SplitFields with "," would cut the field or strip something from
// it, or, for an empty point id, lose it where tabs separate the fields; an
// id that begins with the bytes of a byte-order mark would lose them at the
// start of a saved file.
bool NeedsQuotes(std::string_view Field) {
  if (Field.empty() || Field.front() == '"' || Field.starts_with("\xEF\xBB\xBF")) return true;
  for (char C : Field)
    if (C == ',' || IsBlank(C)) return true;
  return false;
}

void AppendQuoted(std::string& Out, std::string_view Field) {
  Out += '"';
  for (char C : Field) {
    if (C == '"') Out += '"';
    Out += C;
  }
  Out += '"';
}

void AppendJoined(std::string& Out, std::span<const std::string_view> Fields) {
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (i > 0) Out += ',';
    const std::string_view Field = Fields[i];
    if (NeedsQuotes(Field))
      AppendQuoted(Out, Field);
    else
      Out += Field;
  }
}

// A number field of a file line as Compute would take it from the edits: an
// angle text of the point entry (no exponent with a minus, no "nan" or
// "inf") that converts to a computable value. A number that would need
// quotes in the point list (a quoted field with blanks in it) is no plain
// number and is not taken either. The conversion comes first: it refuses a
// long text at once, so that only a short one is looked at further.
bool TakeNumberField(std::string_view Text, bool IsLatitude, double& Value) {
  if (!TryParseFloat(Text, Value) || NeedsQuotes(Text) || !IsValidAngle(std::string(Text))) return false;
  return IsLatitude ? IsComputableLatitude(Value) : IsComputableValue(Value);
}

// Replaces, from Start on, each "," between fields by a tab: a comma inside
// a quoted point id is part of the id and stays.
void CommasToTabs(std::string& Out, std::size_t Start) {
  bool FieldStart = true;
  bool Quoted = false;
  for (std::size_t k = Start; k < Out.size(); ++k) {
    char& C = Out[k];
    if (Quoted) {
      if (C == '"' && k + 1 < Out.size() && Out[k + 1] == '"')
        ++k;  // a doubled quote inside the id
      else if (C == '"')
        Quoted = false;
      continue;
    }
    Quoted = FieldStart && C == '"';
    FieldStart = C == ',';
    if (FieldStart) C = '\t';
  }
}

// A first line without a single digit names the columns ("Lat,Lon,h",
// "id north east height"): a title, not a point the user lost. A line with a
// digit in it may be a point written in a way the import does not read
// ("45.1°,10.2°", "45.1;10.2"), and is counted like any other.
bool IsTitle(std::string_view Line) {
  return std::none_of(Line.begin(), Line.end(), [](char C) { return C >= '0' && C <= '9'; });
}

}  // namespace

bool OrderLayout(int32_t DataOrder, TOrderLayout& Layout) {
  switch (DataOrder) {
    case doNE: Layout = {2, 0, false}; return true;
    case doPNE: Layout = {3, 1, false}; return true;
    case doPNEZ: Layout = {4, 1, true}; return true;
    case doNEZ: Layout = {3, 0, true}; return true;
    default: return false;
  }
}

bool IsComputableLatitude(double Latitude) { return std::isfinite(Latitude) && std::fabs(Latitude) <= 90.0; }

bool IsComputableValue(double Value) { return std::isfinite(Value); }

std::string UnquotedField(std::string_view Field, std::size_t MaxChars, bool Utf8) {
  std::string Text;
  if (Field.empty() || Field.front() != '"') {
    Text.assign(Field.substr(0, MaxChars));
  } else {
    for (std::size_t k = 1; k < Field.size() && Text.size() < MaxChars; ++k) {
      if (Field[k] == '"' && !(k + 1 < Field.size() && Field[k + 1] == '"')) break;
      if (Field[k] == '"') ++k;  // a doubled quote stands for one
      Text += Field[k];
    }
  }
  // A cut text ends on a whole UTF-8 character.
  if (Utf8 && Text.size() >= MaxChars && !Text.empty()) {
    std::size_t Lead = Text.size() - 1;
    while (Lead > 0 && (static_cast<unsigned char>(Text[Lead]) & 0xC0) == 0x80) --Lead;
    const unsigned char C = static_cast<unsigned char>(Text[Lead]);
    const std::size_t Length = C < 0x80 ? 1 : C >= 0xF0 ? 4 : C >= 0xE0 ? 3 : C >= 0xC0 ? 2 : 1;
    if (Lead + Length > Text.size()) Text.resize(Lead);
  }
  return Text;
}

TPointList::TPointList(int32_t DataOrder, bool Utf8) : FDataOrder(DataOrder), FUtf8(Utf8) {
  FKnownOrder = OrderLayout(DataOrder, FLayout);
}

void TPointList::clear() {
  FText.clear();
  FEnds.clear();
  FLatitude.clear();
  FLongitude.clear();
  FHeight.clear();
  FResults.clear();
  FResultEnds.clear();
}

void TPointList::reserve(std::size_t Points, std::size_t TextBytes) {
  FText.reserve(TextBytes);
  FEnds.reserve(Points);
  FLatitude.reserve(Points);
  FLongitude.reserve(Points);
  if (FLayout.HasHeight) FHeight.reserve(Points);
}

TLineFate TPointList::ReadLine(std::string_view Line) {
  // The fields view the line (only a quoted one with doubled quotes is
  // built, in its own buffer), and no more of them are read than the order
  // takes: a line of another field count is refused before a list of its
  // fields, of any length, is made.
  std::array<std::string_view, MostOwnFields> Fields;
  std::array<std::string, MostOwnFields> Buffers;
  TFieldReader Reader(Line, ',');
  int32_t Count = 0;
  while (Count < FLayout.OwnFields && Reader.Next(Fields[Count], Buffers[Count])) ++Count;
  if (Count == 0) return TLineFate::NoField;
  if (!FKnownOrder || Count < FLayout.OwnFields || Reader.Skip()) return TLineFate::NotTaken;
  double Latitude = 0, Longitude = 0, Height = 0;
  if (!TakeNumberField(Fields[FLayout.Latitude], true, Latitude) ||
      !TakeNumberField(Fields[FLayout.Longitude()], false, Longitude) ||
      (FLayout.HasHeight && !TakeNumberField(Fields[FLayout.Height()], false, Height)))
    return TLineFate::NotTaken;
  // A point taken after a Compute has no N yet: the list then holds none.
  FResults.clear();
  FResultEnds.clear();
  AppendJoined(FText, std::span(Fields).first(static_cast<std::size_t>(Count)));
  FEnds.push_back(FText.size());
  FLatitude.push_back(Latitude);
  FLongitude.push_back(Longitude);
  if (FLayout.HasHeight) FHeight.push_back(Height);
  return TLineFate::Taken;
}

// The texts are formatted on all cores, a part of the list on each, and
// joined in list order; the stored results change only once all are made.
void TPointList::SetUndulations(const std::vector<double>& N) {
  // ",N" or ",N,H" of point i, appended to Text.
  const auto AppendResult = [this, &N](std::string& Text, std::size_t i) {
    Text += ',';
    Text += FormatFixed(N[i], 4, 8);
    if (FLayout.HasHeight) {
      Text += ',';
      Text += FormatFixed(FHeight[i] - N[i], 3, 8);
    }
  };
  // Two passes on all cores, so that the texts are held once: the length of
  // every point's text, then, once each has its place, the texts themselves.
  FResultEnds.assign(size(), 0);
  RunInParts(size(), ResultsPerPart, [&](std::size_t Begin, std::size_t End) {
    std::string Text;
    for (std::size_t i = Begin; i < End; ++i) {
      Text.clear();
      AppendResult(Text, i);
      FResultEnds[i] = Text.size();
    }
  });
  std::size_t Length = 0;
  for (std::size_t& End : FResultEnds) End = Length += End;
  FResults.assign(Length, ' ');
  RunInParts(size(), ResultsPerPart, [&](std::size_t Begin, std::size_t End) {
    std::string Text;
    for (std::size_t i = Begin; i < End; ++i) {
      Text.clear();
      AppendResult(Text, i);
      const std::size_t Start = i == 0 ? 0 : FResultEnds[i - 1];
      std::copy(Text.begin(), Text.end(), FResults.begin() + static_cast<std::ptrdiff_t>(Start));
    }
  });
}

std::string_view TPointList::OwnText(std::size_t i) const {
  const std::size_t Begin = i == 0 ? 0 : FEnds[i - 1];
  return std::string_view(FText).substr(Begin, FEnds[i] - Begin);
}

std::string_view TPointList::ResultText(std::size_t i) const {
  if (!Computed()) return {};
  const std::size_t Begin = i == 0 ? 0 : FResultEnds[i - 1];
  return std::string_view(FResults).substr(Begin, FResultEnds[i] - Begin);
}

int32_t TPointList::FieldCount() const {
  return FLayout.OwnFields + (Computed() ? (FLayout.HasHeight ? 2 : 1) : 0);
}

bool TPointList::Field(std::size_t i, int32_t k, std::string_view& Text) const {
  if (i >= size() || k < 0 || k >= FieldCount()) return false;
  if (k >= FLayout.OwnFields) {
    // ",N" or ",N,H", each number right-aligned in its width.
    std::string_view Rest = ResultText(i).substr(1);
    if (k == FLayout.OrthometricField()) Rest = Rest.substr(Rest.find(',') + 1);
    Rest = Rest.substr(0, Rest.find(','));
    while (!Rest.empty() && IsBlank(Rest.front())) Rest.remove_prefix(1);
    Text = Rest;
    return true;
  }
  // The number fields hold no comma: they are found from the line's end, and
  // what stands before them is the point id, commas and all.
  const std::string_view Own = OwnText(i);
  std::size_t End = Own.size();
  for (int32_t f = FLayout.OwnFields - 1; f >= FLayout.Latitude; --f) {
    const std::size_t Begin = f == 0 ? 0 : Own.rfind(',', End - 1) + 1;
    if (f == k) {
      Text = Own.substr(Begin, End - Begin);
      return true;
    }
    End = Begin - 1;
  }
  Text = Own.substr(0, End);
  return true;
}

std::string TPointList::Line(std::size_t i) const {
  std::string Text(OwnText(i));
  Text += ResultText(i);
  return Text;
}

TPointImport ImportPointText(std::string_view Text, int32_t DataOrder) {
  TPointImport Result;
  Result.Points = TPointList(DataOrder, IsValidUtf8(Text));
  // Room for every line at once rather than a regrowth at every power of two.
  Result.Points.reserve(CountTextLines(Text), Text.size());
  int64_t LineNumber = 0;
  TTextLines Lines(Text);
  std::string_view Line;
  while (Lines.Next(Line)) {
    ++LineNumber;
    if (Result.Points.ReadLine(Line) != TLineFate::NotTaken) continue;
    if (LineNumber == 1 && IsTitle(Line)) continue;
    if (Result.NotTaken++ == 0) Result.FirstNotTaken = LineNumber;
  }
  return Result;
}

void AppendSavedLine(std::string& Out, const TPointList& Points, std::size_t i, bool Tabs) {
  const std::size_t Start = Out.size();
  Out += Points.OwnText(i);
  Out += Points.ResultText(i);
  if (Tabs) CommasToTabs(Out, Start);
  Out += "\r\n";
}
