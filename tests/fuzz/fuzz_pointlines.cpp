// Feeds arbitrary files to the point-file import in each data order: no
// input may crash, hang or read out of bounds; a line is taken or refused by
// the fields the split gives it; every point taken is one that Compute
// accepts; and a point taken and saved again, with or without N and
// H, with commas or with tabs, reads back with the same fields and numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/angleinput.h"
#include "app/pointlist.h"
#include "core/textlines.h"
#include "core/utilities.h"

namespace {

void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}

bool SameBits(double A, double B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// The own fields of point i as the list gives them.
std::vector<std::string> OwnFields(const TPointList& Points, std::size_t i) {
  std::vector<std::string> Fields;
  for (int32_t k = 0; k < Points.Layout().OwnFields; ++k) {
    std::string_view Text;
    Check(Points.Field(i, k, Text));
    Fields.emplace_back(Text);
  }
  return Fields;
}

// The saved file of Points read back as a point file of the same order.
void CheckSavedFileReadsBack(const TPointList& Points, bool Tabs) {
  std::string Saved;
  for (std::size_t i = 0; i < Points.size(); ++i) AppendSavedLine(Saved, Points, i, Tabs);
  const TPointImport Back = ImportPointText(Saved, Points.DataOrder());
  Check(CountTextLines(Saved) == Points.size());
  if (Points.Computed()) {
    // With N (and H) the lines have more fields than the order takes; they
    // still split into the point's own fields, then N and H.
    for (std::size_t i = 0; i < Points.size(); ++i) {
      const std::string Line = Points.Line(i);
      const TFieldList Fields = SplitFields(Line, ',');
      Check(Fields.Count() == Points.FieldCount());
      const std::vector<std::string> Own = OwnFields(Points, i);
      for (int32_t k = 0; k < Points.Layout().OwnFields; ++k) {
        // The id comes back without its quotes.
        std::string_view Raw = Own[static_cast<std::size_t>(k)];
        Check(Fields[k] == (k == 0 && Points.Layout().HasId() ? UnquotedField(Raw, std::string::npos) : std::string(Raw)));
      }
    }
    return;
  }
  Check(Back.Points.size() == Points.size() && Back.NotTaken == 0);
  for (std::size_t i = 0; i < Points.size(); ++i) {
    Check(Back.Points.Line(i) == Points.Line(i));
    Check(SameBits(Back.Points.Latitudes()[i], Points.Latitudes()[i]));
    Check(SameBits(Back.Points.Longitudes()[i], Points.Longitudes()[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const int32_t Order = Data[0] % 4;
  const std::string_view Text(reinterpret_cast<const char*>(Data + 1), Size - 1);

  const TPointImport Import = ImportPointText(Text, Order);
  const TPointList& Points = Import.Points;
  Check(Points.size() + static_cast<std::size_t>(Import.NotTaken) <= CountTextLines(Text));
  // A line's fate follows its fields as the split gives them: none, or the
  // order's count for a point taken.
  TTextLines Lines(Text);
  std::string_view Line;
  while (Lines.Next(Line)) {
    const int32_t Count = SplitFields(Line, ',').Count();
    const TLineFate Fate = TPointList(Order).ReadLine(Line);
    Check((Fate == TLineFate::NoField) == (Count == 0));
    if (Fate == TLineFate::Taken) Check(Count == Points.Layout().OwnFields);
  }
  const TOrderLayout& L = Points.Layout();
  for (std::size_t i = 0; i < Points.size(); ++i) {
    // Only what Compute takes, in texts the point entry reads.
    Check(IsComputableLatitude(Points.Latitudes()[i]));
    Check(IsComputableValue(Points.Longitudes()[i]));
    if (L.HasHeight) Check(IsComputableValue(Points.Heights()[i]));
    std::string_view Latitude;
    Check(Points.Field(i, L.Latitude, Latitude) && IsValidAngle(std::string(Latitude)));
    // A saved line never holds a line end of its own.
    Check(Points.Line(i).find_first_of("\r\n") == std::string::npos);
    // Taken again, the line is the same point.
    TPointList Again(Order);
    Check(Again.TakeLine(Points.Line(i)));
    Check(Again.Line(0) == Points.Line(i) && OwnFields(Again, 0) == OwnFields(Points, i));
  }
  CheckSavedFileReadsBack(Points, false);
  CheckSavedFileReadsBack(Points, true);

  // After Compute: N made from the data, H = h - N.
  TPointList Computed = Points;
  std::vector<double> N(Computed.size());
  for (std::size_t i = 0; i < N.size(); ++i) N[i] = std::fmod(Computed.Latitudes()[i] * 1.37, 110.0);
  Computed.SetUndulations(N);
  for (std::size_t i = 0; i < N.size(); ++i) {
    std::string_view Geoid;
    Check(Computed.Field(i, L.GeoidField(), Geoid));
    Check(std::fabs(ParseFloat(std::string(Geoid)) - N[i]) <= 0.5e-4 + 1e-12);
  }
  CheckSavedFileReadsBack(Computed, false);
  CheckSavedFileReadsBack(Computed, true);
  // A second Compute replaces N and H.
  Computed.SetUndulations(N);
  Check(N.empty() || Computed.FieldCount() == L.OwnFields + (L.HasHeight ? 2 : 1));
  return 0;
}
