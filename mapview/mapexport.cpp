#include "mapview/mapexport.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

#include "app/main.h"
#include "app/platform.h"
#include "core/errors.h"

namespace {

std::string Quoted(const QString& FileName) { return "\"" + FileName.toStdString() + "\""; }

QByteArray EncodeJpeg(const QImage& Image, int Quality, const QString& FileName) {
  QByteArray Bytes;
  QBuffer Buffer(&Bytes);
  Buffer.open(QIODevice::WriteOnly);
  QImageWriter Writer(&Buffer, "jpeg");
  Writer.setQuality(Quality);
  Writer.setProgressiveScanWrite(false);
  Writer.setOptimizedWrite(false);
  if (!Writer.write(Image))
    throw EInOutError("Unable to write file " + Quoted(FileName) + ": " +
                      Writer.errorString().toStdString());
  return Bytes;
}

}  // namespace

void SaveJpegFile(const QImage& Image, const QString& FileName, int Quality) {
  const QByteArray Bytes = EncodeJpeg(Image, Quality, FileName);
  QSaveFile File(FileName);
  if (!File.open(QIODevice::WriteOnly))
    throw EFCreateError("Unable to create file " + Quoted(FileName) + ": " +
                        File.errorString().toStdString());
  // A buffered write can fail only at the flush; the rename must not follow.
  if (File.write(Bytes) != Bytes.size() || !File.flush() || !File.commit())
    throw EInOutError("Unable to write file " + Quoted(FileName) + ": " +
                      File.errorString().toStdString());
}

void TfrmMain::SaveMapAsJpeg(QObject*) {
  const QString FileName = ExecuteSaveDialog(SaveDialog2);
  if (FileName.isEmpty()) return;
  CopyMapFromGeoidImage();
  {
    QPainter Canvas(FMapBitmap.get());
    DrawGraticule(Canvas, ExportScale);
  }
  // After the graticule, so that the coastlines lie on top of it.
  DrawCoastlines(*FMapBitmap, ExportScale, FCoastlines);
  SaveJpegFile(*FMapBitmap, FileName, ExportQuality);
}
