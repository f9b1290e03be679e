#include "about/earthtextures.h"

#include <QFile>
#include <QImageReader>
#include <thread>

const char* const EarthDiffuseFile = "resources/earth_diffusemap_flat_4096x2048.jpg";
const char* const EarthSpecFile = "resources/EarthSpec.dds";
const char* const EarthNormalFile = "resources/EarthNormals.jpg";

QImage LoadTextureImage(const std::string& FileName) {
  const QString Name = QString::fromStdString(FileName);
  QFile File(Name);
  if (!File.open(QIODevice::ReadOnly)) throw EFOpenError("Unable to open file \"" + FileName + "\"");
  QImageReader Reader(&File);
  // Wider images are decoded at a half, a quarter ... of their size, which
  // the JPEG decoder does in its transform at a fraction of the full cost.
  const QSize Full = Reader.size();
  if (Full.isValid() && Full.width() > MaxTextureWidth) {
    int Divisor = 2;
    while (Full.width() / Divisor > MaxTextureWidth) Divisor *= 2;
    Reader.setScaledSize(Full / Divisor);
  }
  QImage Image = Reader.read();
  if (Image.isNull())
    throw EInvalidGraphic("Cannot read the image \"" + FileName + "\": " + Reader.errorString().toStdString());
  // Renderers take 32-bit pixels without a further conversion.
  if (Image.format() != QImage::Format_RGB32) Image = Image.convertToFormat(QImage::Format_RGB32);
  return Image;
}

namespace {

template <typename T, typename Loader>
void Load(TLoaded<T>& Into, Loader&& Read) {
  try {
    Into.Image = Read();
  } catch (...) {
    Into.Error = std::current_exception();
  }
}

}  // namespace

TEarthTextureFiles LoadEarthTextureFiles(const std::string& ResourcesPath) {
  TEarthTextureFiles Files;
  std::thread Diffuse([&] { Load(Files.Diffuse, [&] { return LoadTextureImage(ResourcesPath + EarthDiffuseFile); }); });
  std::thread Normal([&] { Load(Files.Normal, [&] { return LoadTextureImage(ResourcesPath + EarthNormalFile); }); });
  Load(Files.Spec, [&] { return LoadDDS(ResourcesPath + EarthSpecFile); });
  Diffuse.join();
  Normal.join();
  return Files;
}
