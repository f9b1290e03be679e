#include "about/earthtextures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cstdint>
#include <thread>

#include "core/utilities.h"

const char* const EarthDiffuseFile = "resources/earth_diffusemap_flat_4096x2048.jpg";
const char* const EarthSpecFile = "resources/EarthSpec.dds";
const char* const EarthNormalFile = "resources/EarthNormals.jpg";

namespace {

// The markers of a JPEG stream that matter here; a marker is 0xFF and its
// code, and every other segment gives its length in its first two bytes.
constexpr uint8_t MarkerEOI = 0xD9;  // end of image
constexpr uint8_t MarkerSOS = 0xDA;  // start of scan: entropy-coded data follow its header
constexpr uint8_t MarkerTEM = 0x01;  // no length, as the restart markers
bool IsRestartMarker(uint8_t Code) { return Code >= 0xD0 && Code <= 0xD7; }

// Where the entropy-coded data that start at I end: at the next marker,
// which is neither a stuffed zero (0xFF 0x00) nor a restart marker.
int64_t EndOfEntropyData(const uint8_t* Bytes, int64_t I, int64_t Size) {
  for (; I + 1 < Size; ++I)
    if (Bytes[I] == 0xFF && Bytes[I + 1] != 0x00 && !IsRestartMarker(Bytes[I + 1])) return I;
  return Size;
}

// Whether a JPEG stream goes on to its end-of-image marker, segment by
// segment and scan by scan. A JPEG decoder makes up the rest of a file cut
// short (grey, with no more than a warning), so without this test a
// truncated texture would load without an error.
bool JPEGReachesItsEnd(const QByteArray& Data) {
  const auto* Bytes = reinterpret_cast<const uint8_t*>(Data.constData());
  const int64_t Size = Data.size();
  int64_t I = 2;  // past the start-of-image marker
  while (I + 1 < Size) {
    // Stray bytes and fill bytes (0xFF) before a marker are skipped, as a
    // decoder skips them.
    if (Bytes[I] != 0xFF || Bytes[I + 1] == 0xFF) {
      ++I;
      continue;
    }
    const uint8_t Code = Bytes[I + 1];
    if (Code == MarkerEOI) return true;
    I += 2;
    if (Code == MarkerTEM || IsRestartMarker(Code)) continue;
    if (I + 2 > Size) return false;
    I += (int64_t{Bytes[I]} << 8) | Bytes[I + 1];
    if (Code == MarkerSOS) I = EndOfEntropyData(Bytes, I, Size);
  }
  return false;
}

}  // namespace

QImage LoadTextureImage(const std::string& FileName) {
  const QString Name = QString::fromStdString(FileName);
  QFile File(Name);
  if (!File.open(QIODevice::ReadOnly)) throw EFOpenError("Unable to open file " + Quoted(FileName));
  const QByteArray Data = File.readAll();
  QBuffer Buffer;
  Buffer.setData(Data);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer);
  if (Reader.format() == "jpeg" && !JPEGReachesItsEnd(Data))
    throw EInvalidGraphic("Cannot read the image " + Quoted(FileName) + ": the file is truncated");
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
    throw EInvalidGraphic("Cannot read the image " + Quoted(FileName) + ": " + Reader.errorString().toStdString());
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

std::vector<std::exception_ptr> TEarthTextureFiles::Errors() const {
  std::vector<std::exception_ptr> Found;
  for (const std::exception_ptr& Error : {Diffuse.Error, Spec.Error, Normal.Error})
    if (Error) Found.push_back(Error);
  return Found;
}

TEarthTextureFiles LoadEarthTextureFiles(const std::string& ResourcesPath) {
  TEarthTextureFiles Files;
  std::thread Diffuse([&] { Load(Files.Diffuse, [&] { return LoadTextureImage(ResourcesPath + EarthDiffuseFile); }); });
  std::thread Normal([&] { Load(Files.Normal, [&] { return LoadTextureImage(ResourcesPath + EarthNormalFile); }); });
  Load(Files.Spec, [&] { return LoadDDS(ResourcesPath + EarthSpecFile); });
  Diffuse.join();
  Normal.join();
  return Files;
}
