#pragma once
// Point files: the rules by which the import takes the lines of a text file
// of points in one of the four data orders, and the writer of result files.
// Both work on the point list: one line per point, its fields joined with
// ",", kept as 8-bit text exactly as the file held them. Nothing here needs a
// window; the main window's open and save commands build on it.
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/utilities.h"

// The data-order codes (what a point line holds, in order): latitude and
// longitude; point id first; point id first and height last; height last.
enum TDataOrder : int32_t { doNE = 0, doPNE = 1, doPNEZ = 2, doNEZ = 3 };

// The point list.
using TPointLines = std::vector<std::string>;

// Fields joined with "," so that SplitFields with "," gives them back
// unchanged: a field that holds a comma or a blank (code 0..32), or that
// begins with a double quote, is written in double quotes with its own
// quotes doubled. Other fields, numbers among them, go in as they are.
std::string JoinPointFields(const TFieldList& Fields);

// One line of a point file read in the data order: true, with the point-list
// line in Joined, when its field count fits the order and every field that
// must be a number passes TryParseFloat. Unknown codes take nothing.
bool TakePointLine(std::string_view Line, int32_t DataOrder, std::string& Joined);

// What an import made of a file.
struct TPointImport {
  TPointLines Lines;          // the taken lines, in file order
  int64_t NotTaken = 0;       // lines holding fields that were not taken
  int64_t FirstNotTaken = 0;  // number (from 1) of the first of them; 0 when none
  // An import counts only when it took at least one point.
  bool Valid() const noexcept { return !Lines.empty(); }
};

// The lines of Text (ended by LF or CR LF) read in the data order. Lines with
// no field at all (empty or blank) hold no point and are not counted.
TPointImport ImportPointText(std::string_view Text, int32_t DataOrder);

// The same for a file, read by ReadPointFile (app/importformat.h), which
// raises its errors.
TPointImport ImportPointFile(const QString& FileName, int32_t DataOrder);

// Writes the result file: every line of the point list, with each "," between
// fields replaced by a tab when Tabs is set (a quoted point id keeps its
// commas), followed by CR LF; no header, no byte-order mark.
// The data goes to a temporary file in the target's
// folder that replaces the target only once it is written and closed, so a
// failure leaves an existing file as it was. Raises EInOutError with the
// system's description of the failure.
void SaveResultFile(const QString& FileName, const TPointLines& Lines, bool Tabs);
