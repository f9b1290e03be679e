#pragma once
// The Earth's three textures, read from the data folder: the day image
// ("EarthDiffuse"), the specular ocean mask ("EarthSpec", a DDS file) and the
// normal map ("EarthNormal": red east, green north, blue up). All three are
// equirectangular, longitude -180 at the left edge and north at the top.
//
// The files are decoded at once, each on its own thread, and joined before
// the caller goes on. A file that fails leaves out its own texture only: the
// caller takes the others and reports each failure, in the fixed order
// diffuse, spec, normal.
#include <QImage>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "about/dds.h"
#include "core/errors.h"

// An image file that exists but cannot be decoded.
class EInvalidGraphic : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EInvalidGraphic"; }
};

// The relative paths, joined directly to ResourcesPath.
extern const char* const EarthDiffuseFile;
extern const char* const EarthSpecFile;
extern const char* const EarthNormalFile;

// A decoded texture or the error that stopped it.
template <typename T>
struct TLoaded {
  T Image;
  std::exception_ptr Error;
  // The texture, or none when its load failed.
  std::optional<T> Take() {
    if (Error) return std::nullopt;
    return std::move(Image);
  }
};

struct TEarthTextureFiles {
  TLoaded<QImage> Diffuse;
  TLoaded<TDDSImage> Spec;
  TLoaded<QImage> Normal;
  // The errors of the failed loads: diffuse, spec, normal.
  std::vector<std::exception_ptr> Errors() const;
};

// Reads the three files below ResourcesPath in parallel.
TEarthTextureFiles LoadEarthTextureFiles(const std::string& ResourcesPath);

// The widest texture decoded: the Earth spans about a third of the window,
// so 2048 texels around the equator stay sharp even at a longer focal
// length, and decoding the 4096-wide files at half size costs a quarter.
constexpr int MaxTextureWidth = 2048;

// A JPEG (or any image Qt reads) as 32-bit RGB, at most MaxTextureWidth wide;
// EFOpenError when the file cannot be opened, EInvalidGraphic when it cannot
// be decoded or is a JPEG cut short.
QImage LoadTextureImage(const std::string& FileName);
