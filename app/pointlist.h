#pragma once
// The point list: the imported points in one of the four data orders, parsed
// once. Each point keeps its own fields as the file gave them (joined with
// "," as they are saved) beside their numbers, and, once Compute has run,
// the text of N (and H) as saved. Compute, the points grid, the edits and the
// saved file read from here; none of them splits or joins a line again.
// Plain C++: the import's line rules and the saved bytes need no window.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The data-order codes (what a point line holds, in order): latitude and
// longitude; point id first; point id first and height last; height last.
enum TDataOrder : int32_t { doNE = 0, doPNE = 1, doPNEZ = 2, doNEZ = 3 };

// Where the fields of a data order stand, counted from 0: the point's own
// fields (the point id first where there is one, then latitude, longitude
// and the height where there is one), then N and H after Compute.
struct TOrderLayout {
  int32_t OwnFields = 2;
  int32_t Latitude = 0;  // the first number field; an id stands before it
  bool HasHeight = false;
  int32_t Longitude() const { return Latitude + 1; }
  int32_t Height() const { return HasHeight ? Latitude + 2 : -1; }
  int32_t GeoidField() const { return OwnFields; }
  int32_t OrthometricField() const { return OwnFields + 1; }
  bool HasId() const { return Latitude > 0; }
};
// The layout of a data order; false for a code that names none.
bool OrderLayout(int32_t DataOrder, TOrderLayout& Layout);

// What Compute accepts for a point, the one rule of the typed point and of
// every file line: finite numbers, the latitude within -90..90 degrees.
// Longitudes are free (the engines fold them).
bool IsComputableLatitude(double Latitude);
bool IsComputableValue(double Value);

// A point line holds a point's own fields joined with "," so that
// SplitFields with "," gives them back unchanged: a field that is empty,
// holds a comma or a blank (code 0..32), or begins with a double quote or a
// UTF-8 byte-order mark, is written in double quotes with its own quotes
// doubled. Other fields, numbers among them, go in as they are.
//
// UnquotedField gives the text of a point id as it stands in a point line
// (in quotes where the line needs them) as the user reads it, cut after
// MaxChars characters: bytes of UTF-8 (a cut never splits one), or single
// bytes.
std::string UnquotedField(std::string_view Field, std::size_t MaxChars, bool Utf8 = true);

// What became of a line of a point file.
enum class TLineFate { Taken, NoField, NotTaken };

class TPointList {
public:
  TPointList() = default;
  // Utf8: how the texts of the points read, as the file they come from
  // (IsValidUtf8): as UTF-8, or each byte as one Latin-1 character.
  explicit TPointList(int32_t DataOrder, bool Utf8 = true);

  int32_t DataOrder() const noexcept { return FDataOrder; }
  bool Utf8() const noexcept { return FUtf8; }
  const TOrderLayout& Layout() const noexcept { return FLayout; }
  std::size_t size() const noexcept { return FEnds.size(); }
  bool empty() const noexcept { return FEnds.empty(); }
  // Every point removed; the data order stays.
  void clear();
  // Room for Points points whose own fields take about TextBytes bytes.
  void reserve(std::size_t Points, std::size_t TextBytes);

  // Takes a line of a point file when its field count fits the data order
  // and every number field is one that Compute accepts (an angle text of the
  // point entry that converts, IsComputableLatitude/IsComputableValue). A
  // line is refused by its field count before any field is made, so that a
  // huge line costs no memory; a fitting one is split once.
  TLineFate ReadLine(std::string_view Line);
  // Whether ReadLine took the line.
  bool TakeLine(std::string_view Line) { return ReadLine(Line) == TLineFate::Taken; }

  // The numbers of every point, in list order; Heights() is empty for the
  // orders without a height.
  const std::vector<double>& Latitudes() const noexcept { return FLatitude; }
  const std::vector<double>& Longitudes() const noexcept { return FLongitude; }
  const std::vector<double>& Heights() const noexcept { return FHeight; }

  // N of every point as Compute found it (one value per point, in order):
  // stored as the saved text "%8.4f" of N and, with a height, "%8.3f" of
  // H = h - N, replacing those of an earlier Compute.
  void SetUndulations(const std::vector<double>& N);
  // Drops N and H of every point: the list is as before Compute.
  void ClearUndulations() noexcept {
    FResults.clear();
    FResultEnds.clear();
  }
  bool Computed() const noexcept { return !FResultEnds.empty(); }

  // Field k of point i as the point line holds it (counted as in
  // TOrderLayout; N and H without their leading blanks); false when the line
  // has no such field. A point id stands as the point line holds it.
  bool Field(std::size_t i, int32_t k, std::string_view& Text) const;
  // The number of fields of every point's line.
  int32_t FieldCount() const;
  // The line of point i as it is saved, without a line end.
  std::string Line(std::size_t i) const;
  std::string_view OwnText(std::size_t i) const;
  std::string_view ResultText(std::size_t i) const;

private:
  int32_t FDataOrder = doNE;
  TOrderLayout FLayout;
  std::string FText;              // the own fields of every point, joined
  std::vector<std::size_t> FEnds; // end of each point's own fields in FText
  std::vector<double> FLatitude;
  std::vector<double> FLongitude;
  std::vector<double> FHeight;
  std::string FResults;                  // ",N" or ",N,H" of every point
  std::vector<std::size_t> FResultEnds;  // empty before Compute
  bool FKnownOrder = false;
  bool FUtf8 = true;
};

// What an import made of a text.
struct TPointImport {
  TPointList Points;
  // Lines holding fields that were not taken; a first line without a digit
  // is the file's title and does not count.
  int64_t NotTaken = 0;
  int64_t FirstNotTaken = 0;  // number (from 1) of the first of them; 0 when none
  // An import counts only when it took at least one point.
  bool Valid() const noexcept { return !Points.empty(); }
};

// The lines of Text (TTextLines: CR LF, LF or CR end a line, a leading
// UTF-8 byte-order mark is skipped) read in the data order; the points'
// texts read as the whole Text does (IsValidUtf8). Lines with no field at
// all (empty or blank) hold no point and are not counted, nor is a first
// line that holds no digit (a title such as "Lat,Lon").
TPointImport ImportPointText(std::string_view Text, int32_t DataOrder);

// Appends the saved bytes of point i: its line, with each "," between fields
// replaced by a tab when Tabs is set (a quoted point id keeps its commas),
// then CR LF.
void AppendSavedLine(std::string& Out, const TPointList& Points, std::size_t i, bool Tabs);
