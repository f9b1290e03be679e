#pragma once
// The JPEG export of the map: the whole world at the map bitmap's full size,
// with a graticule every 15 degrees and the coastlines on top, whatever the
// view shows. It is drawn into an image of its own: the map on the screen
// stays as it is.
#include <QImage>
#include <QString>

// The fixed scale (pixels per degree) whose graticule spacing (15 degrees,
// 2 pixels wide) and coastline pen (3 pixels) the exported map is drawn with.
constexpr double ExportScale = 10;
// JPEG quality of the export.
constexpr int ExportQuality = 75;

// Writes Image to FileName as a baseline JFIF/JPEG of Quality: three 8-bit
// colour components, libjpeg's defaults otherwise. The file is written
// through WriteFileSafely (app/filewriter.h), so a failure leaves an
// existing file as it was. Raises EFCreateError when the file cannot be
// created and EInOutError when the image cannot be encoded or written, each
// with the system's reason.
void SaveJpegFile(const QImage& Image, const QString& FileName, int Quality);
