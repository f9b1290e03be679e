#pragma once
// Point files: the import of a text file of points into the point list
// (app/pointlist.h, read line by line by the rule of core/textlines.h, which
// the import-format dialog's preview shares) and the writer of result files.
// The main window's open and save commands build on it.
#include <QString>

#include "app/pointlist.h"
#include "core/textlines.h"  // the line rule of the import and its preview

// The import of a file, read by ReadPointFile (app/importformat.h), which
// raises its errors.
TPointImport ImportPointFile(const QString& FileName, int32_t DataOrder);

// Writes the result file: every point's line (AppendSavedLine), no header,
// no byte-order mark, through WriteFileSafely (app/filewriter.h), so a
// failure (a full disk among them) leaves an existing file as it was.
// Raises EInOutError with the system's description of the failure.
void SaveResultFile(const QString& FileName, const TPointList& Points, bool Tabs);
