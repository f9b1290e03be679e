/*
 * Builds the export image and saves it: MapExportImage makes a fresh image of the map bitmap's
 * size, copies the geoid image into it without its border, then draws graticule and coastlines at
 * ExportScale. SaveJpegFile encodes the whole image into memory first and only then writes the
 * bytes through WriteFileSafely, turning its failure into a create or write error.
 */
#include "mapview/mapexport.h"

#include <QBuffer>
#include <QImageWriter>
#include <string_view>

#include "app/filewriter.h"
#include "app/main.h"
#include "app/platform.h"
#include "core/errors.h"
#include "core/utilities.h"
#include "mapview/mappaint.h"

namespace {

QByteArray EncodeJpeg(const QImage& Image, int Quality, const QString& FileName) {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  // Encoding into a buffer means an encoder failure is raised before the file is opened.
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, "jpeg");
  Writer.setQuality(Quality);
  Writer.setProgressiveScanWrite(false);
  Writer.setOptimizedWrite(false);
  if (!Writer.write(Image))
    throw EInOutError("Unable to write file " + Quoted(FileName.toStdString()) + ": " +
                      Writer.errorString().toStdString());
  return Bytes;
}

}  // namespace

void SaveJpegFile(const QImage& Image, const QString& FileName, int Quality) {
  const QByteArray Bytes = EncodeJpeg(Image, Quality, FileName);
  // A view, not a copy: Bytes must outlive the write, and the lambda captures only this view.
  const std::string_view Data(Bytes.constData(), static_cast<std::size_t>(Bytes.size()));
  try {
    WriteFileSafely(FileName, Data.size(), [Data](TOutputFile& File) { File.Write(Data); });
  } catch (const EFileWriteError& E) {
    if (E.Creating) throw EFCreateError("Unable to create file " + Quoted(FileName.toStdString()) + ": " + E.Message());
    throw EInOutError("Unable to write file " + Quoted(FileName.toStdString()) + ": " + E.Message());
  }
}

QImage TfrmMain::MapExportImage() {
  QImage Image = NewMapImage(FMapBitmap->width(), FMapBitmap->height());
  CopyGeoidImageOnto(Image);
  {
    QPainter Canvas(&Image);
    DrawGraticule(Canvas, ExportScale);
  }
  // After the graticule, so that the coastlines lie on top of it.
  DrawCoastlines(Image, ExportScale, FCoastlines);
  return Image;
}

void TfrmMain::SaveMapAsJpeg(QObject*) {
  const QString FileName = ExecuteSaveDialog(SaveDialog2);
  // An empty name writes nothing.
  if (FileName.isEmpty()) return;
  SaveJpegFile(MapExportImage(), FileName, ExportQuality);
}
