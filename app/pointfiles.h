#pragma once
// Point files: the writer of result files. A point file is imported by
// ImportPointText (app/pointlist.h) from the bytes that the import-format
// dialog read for its preview (app/importformat.h); the main window's open
// and save commands build on both.
#include <QString>

#include "app/pointlist.h"

// Writes the result file: every point's line (AppendSavedLine), no header,
// no byte-order mark, through WriteFileSafely (app/filewriter.h), so a
// failure (a full disk among them) leaves an existing file as it was.
// Raises EInOutError with the system's description of the failure.
void SaveResultFile(const QString& FileName, const TPointList& Points, bool Tabs);
