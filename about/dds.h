#pragma once
// A small reader of DirectDraw Surface files, enough for the About window's
// specular ocean mask: uncompressed RGB(A), luminance and alpha pixels with
// any channel masks of 8, 16, 24 or 32 bits, and the block-compressed DXT1,
// DXT3 and DXT5 formats, each with its chain of mipmaps. Volume textures, cube
// maps and the extended DX10 header are refused.
//
// Every size is checked against the bytes actually present before anything
// is read: a corrupt or truncated file raises EDDSError with a message that
// names the file and the fault, and no read ever goes past the data.
// Plain C++; the decoders give 8-bit RGBA pixels for renderers (and tests)
// that cannot take the compressed blocks directly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/errors.h"

// A DDS file that cannot be read: bad header, unsupported format, or fewer
// bytes than its header promises.
class EDDSError : public Exception {
public:
  using Exception::Exception;
  const char* ClassName() const noexcept override { return "EDDSError"; }
};

enum class TDDSFormat {
  Uncompressed,  // pixels described by bit count and channel masks
  DXT1,          // 8-byte blocks of 4 x 4 pixels, 1-bit alpha
  DXT3,          // 16-byte blocks: explicit 4-bit alpha, then a DXT1 colour block
  DXT5,          // 16-byte blocks: interpolated alpha, then a DXT1 colour block
};

// One mipmap level: its size in pixels and its bytes as stored in the file.
struct TDDSLevel {
  uint32_t Width = 0;
  uint32_t Height = 0;
  std::vector<uint8_t> Data;
};

struct TDDSImage {
  TDDSFormat Format = TDDSFormat::Uncompressed;
  uint32_t Width = 0;
  uint32_t Height = 0;
  // Uncompressed pixels: bits per pixel and the masks of each channel. A zero
  // colour mask means a luminance or alpha-only image (see Luminance).
  uint32_t BitCount = 0;
  uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0, AlphaMask = 0;
  bool Luminance = false;  // RedMask holds the grey value
  std::vector<TDDSLevel> Levels;  // level 0 is the full size

  bool Compressed() const { return Format != TDDSFormat::Uncompressed; }
};

// Reads a DDS image from Bytes (the whole file); Name is used in messages.
TDDSImage ParseDDS(const uint8_t* Bytes, std::size_t Size, const std::string& Name);
// Reads the DDS file FileName; a file that cannot be opened raises
// EFOpenError ("Unable to open file ...").
TDDSImage LoadDDS(const std::string& FileName);

// The pixels of one level as 8-bit R, G, B, A bytes, rows from the top.
std::vector<uint8_t> DecodeDDSLevel(const TDDSImage& Image, std::size_t Level);

// Bytes of a level of Width x Height pixels in a block format (8 bytes per
// block for DXT1, 16 otherwise); 0 for uncompressed images.
std::size_t DXTLevelSize(TDDSFormat Format, uint32_t Width, uint32_t Height);
