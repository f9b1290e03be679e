/*
 * Parses DDS files held in memory into per-level copies of their bytes, and decodes a level to
 * RGBA. ParseDDS checks the signature, header size, dimensions and caps, reads the pixel format
 * through ReadPixelFormat, and then walks the mipmap chain. Before copying each level, it checks
 * that level's byte count against the bytes that remain. LoadDDS reads the whole file in 64 KiB
 * chunks and hands the bytes to ParseDDS. DecodeDDSLevel uses DecodeBlocks for the DXT formats and
 * DecodeUncompressed for masked pixels; both write four bytes per pixel.
 */
#include "about/dds.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/utilities.h"

namespace {

// The file: "DDS " then a 124-byte header of little-endian 32-bit words.
constexpr uint32_t HeaderSize = 124;
constexpr uint32_t PixelFormatSize = 32;
// The 4-byte signature plus the 124-byte header gives 128, where level 0's data begins.
constexpr std::size_t DataOffset = 4 + HeaderSize;

// Header flags, pixel-format flags and caps that matter here.
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;

// Larger sides than this are no texture any renderer takes; refusing them
// also keeps every size below the range where products could overflow.
constexpr uint32_t MaxSide = 32768;

// The first character goes into the lowest byte, matching how Word reads a little-endian code from
// the file.
constexpr uint32_t FourCC(char A, char B, char C, char D) {
  return uint32_t(uint8_t(A)) | uint32_t(uint8_t(B)) << 8 | uint32_t(uint8_t(C)) << 16 |
         uint32_t(uint8_t(D)) << 24;
}

uint32_t Word(const uint8_t* P) {
  return uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 | uint32_t(P[3]) << 24;
}

[[noreturn]] void Fail(const std::string& Name, const std::string& What) {
  throw EDDSError("Invalid DDS file " + Quoted(Name) + ": " + What);
}

// Number of levels a full chain down to 1 x 1 has.
uint32_t FullChainLength(uint32_t Width, uint32_t Height) {
  // For example, 512 x 256 gives bit_width(512) = 10 levels: 512, 256, ..., 1.
  return static_cast<uint32_t>(std::bit_width(std::max(Width, Height)));
}

std::size_t UncompressedLevelSize(uint32_t BitCount, uint32_t Width, uint32_t Height) {
  // Rows are rounded up to whole bytes, with no padding. For example, 3 pixels at 24 bits take 9
  // bytes.
  const std::size_t RowBytes = (std::size_t(Width) * BitCount + 7) / 8;
  return RowBytes * Height;
}

// ---- Pixel decoding --------------------------------------------------------

// A channel's value under Mask, scaled to 0..255.
uint8_t Channel(uint32_t Pixel, uint32_t Mask) {
  if (Mask == 0) return 0;
  // For example, a mask of 0xF800 gives Shift 11 and Max 31. A value of 16 then maps to
  // (16*255+15)/31 = 132, with rounding to nearest.
  const int Shift = std::countr_zero(Mask);
  const uint32_t Max = Mask >> Shift;
  const uint32_t Value = (Pixel & Mask) >> Shift;
  return static_cast<uint8_t>((uint64_t(Value) * 255 + Max / 2) / Max);
}

void DecodeUncompressed(const TDDSImage& Image, const TDDSLevel& Level, uint8_t* Out) {
  // BitCount has already been limited to 8, 16, 24 or 32, so each pixel is 1 to 4 whole bytes.
  const uint32_t BytesPerPixel = Image.BitCount / 8;
  const std::size_t RowBytes = std::size_t(Level.Width) * BytesPerPixel;
  for (uint32_t Y = 0; Y < Level.Height; ++Y) {
    const uint8_t* Row = Level.Data.data() + Y * RowBytes;
    for (uint32_t X = 0; X < Level.Width; ++X, Out += 4) {
      uint32_t Pixel = 0;
      // The pixel bytes are assembled little-endian, the same order in which the masks were read.
      for (uint32_t B = 0; B < BytesPerPixel; ++B) Pixel |= uint32_t(Row[X * BytesPerPixel + B]) << (8 * B);
      if (Image.Luminance) {
        Out[0] = Out[1] = Out[2] = Channel(Pixel, Image.RedMask);
      } else {
        Out[0] = Channel(Pixel, Image.RedMask);
        Out[1] = Channel(Pixel, Image.GreenMask);
        Out[2] = Channel(Pixel, Image.BlueMask);
      }
      // Without an alpha mask, every pixel is opaque.
      Out[3] = Image.AlphaMask ? Channel(Pixel, Image.AlphaMask) : 255;
    }
  }
}

struct TRGBA {
  uint8_t R, G, B, A;
};

TRGBA From565(uint16_t C) {
  const uint8_t R = (C >> 11) & 31, G = (C >> 5) & 63, B = C & 31;
  // Each channel is widened by repeating its top bits. For example, 31 gives 255, and red 16 gives
  // 128|4 = 132.
  return {uint8_t((R << 3) | (R >> 2)), uint8_t((G << 2) | (G >> 4)), uint8_t((B << 3) | (B >> 2)), 255};
}

TRGBA Mix(TRGBA A, TRGBA B, int WeightA, int WeightB) {
  const int Sum = WeightA + WeightB;
  // This is a truncating integer weighted average; the callers pass weights summing to 3 or 2.
  return {uint8_t((A.R * WeightA + B.R * WeightB) / Sum), uint8_t((A.G * WeightA + B.G * WeightB) / Sum),
          uint8_t((A.B * WeightA + B.B * WeightB) / Sum), 255};
}

// The colour half of a block: two 5:6:5 end points and 2-bit indices. DXT1
// switches to three colours and transparent black when the first end point
// is not the greater; DXT3 and DXT5 always use four colours.
void ColourBlock(const uint8_t* Block, bool AllowTransparent, TRGBA Palette[4], uint32_t& Indices) {
  const uint16_t C0 = uint16_t(Block[0] | Block[1] << 8);
  const uint16_t C1 = uint16_t(Block[2] | Block[3] << 8);
  Palette[0] = From565(C0);
  Palette[1] = From565(C1);
  // DXT3 and DXT5 pass false, so they always use the four-colour palette whatever the end points
  // are.
  if (C0 > C1 || !AllowTransparent) {
    Palette[2] = Mix(Palette[0], Palette[1], 2, 1);
    Palette[3] = Mix(Palette[0], Palette[1], 1, 2);
  } else {
    Palette[2] = Mix(Palette[0], Palette[1], 1, 1);
    Palette[3] = {0, 0, 0, 0};
  }
  // There are sixteen 2-bit indices; pixel 0 uses the lowest two bits.
  Indices = Word(Block + 4);
}

// The eight alpha values of a DXT5 block from its two end points.
void AlphaPalette(uint8_t A0, uint8_t A1, uint8_t Alpha[8]) {
  Alpha[0] = A0;
  Alpha[1] = A1;
  if (A0 > A1) {
    // For example, with A0 = 255 and A1 = 0, the first interpolated value is 6*255/7 = 218.
    for (int I = 1; I <= 6; ++I) Alpha[I + 1] = uint8_t(((7 - I) * A0 + I * A1) / 7);
  } else {
    // The other mode has four interpolated values plus fixed 0 and 255.
    for (int I = 1; I <= 4; ++I) Alpha[I + 1] = uint8_t(((5 - I) * A0 + I * A1) / 5);
    Alpha[6] = 0;
    Alpha[7] = 255;
  }
}

void DecodeBlocks(const TDDSImage& Image, const TDDSLevel& Level, uint8_t* Out) {
  const std::size_t BlockBytes = Image.Format == TDDSFormat::DXT1 ? 8 : 16;
  // Partial blocks are counted, so a width of 5 needs 2 blocks.
  const uint32_t BlocksX = (Level.Width + 3) / 4, BlocksY = (Level.Height + 3) / 4;
  const uint8_t* Block = Level.Data.data();
  for (uint32_t BY = 0; BY < BlocksY; ++BY) {
    for (uint32_t BX = 0; BX < BlocksX; ++BX, Block += BlockBytes) {
      uint8_t Alpha[16];
      // This stays 255 for DXT1, whose alpha comes from the colour palette instead.
      std::fill(std::begin(Alpha), std::end(Alpha), uint8_t(255));
      if (Image.Format == TDDSFormat::DXT3) {
        for (int I = 0; I < 16; ++I) {
          // Two pixels share each byte, the low nibble first; multiplying by 17 maps 15 to 255.
          const uint8_t Nibble = (Block[I / 2] >> (4 * (I % 2))) & 15;
          Alpha[I] = uint8_t(Nibble * 17);
        }
      } else if (Image.Format == TDDSFormat::DXT5) {
        uint8_t Palette[8];
        AlphaPalette(Block[0], Block[1], Palette);
        uint64_t Bits = 0;
        // Six bytes hold the 48 bits of sixteen 3-bit indices.
        for (int I = 0; I < 6; ++I) Bits |= uint64_t(Block[2 + I]) << (8 * I);
        for (int I = 0; I < 16; ++I) Alpha[I] = Palette[(Bits >> (3 * I)) & 7];
      }
      // In DXT3 and DXT5, the colour block follows the 8 bytes of alpha.
      const uint8_t* Colour = Image.Format == TDDSFormat::DXT1 ? Block : Block + 8;
      TRGBA Palette[4];
      uint32_t Indices;
      ColourBlock(Colour, Image.Format == TDDSFormat::DXT1, Palette, Indices);
      for (uint32_t Y = 0; Y < 4; ++Y) {
        const uint32_t PY = BY * 4 + Y;
        // Edge blocks of an image whose sides are not multiples of 4 are clipped here and at the
        // column check below.
        if (PY >= Level.Height) break;
        for (uint32_t X = 0; X < 4; ++X) {
          const uint32_t PX = BX * 4 + X;
          if (PX >= Level.Width) break;
          const int I = int(Y * 4 + X);
          TRGBA C = Palette[(Indices >> (2 * I)) & 3];
          // DXT1 keeps the palette's alpha, which is 0 only for the transparent entry.
          if (Image.Format != TDDSFormat::DXT1) C.A = Alpha[I];
          uint8_t* P = Out + (std::size_t(PY) * Level.Width + PX) * 4;
          P[0] = C.R;
          P[1] = C.G;
          P[2] = C.B;
          P[3] = C.A;
        }
      }
    }
  }
}

// ---- Header ------------------------------------------------------------------

void ReadPixelFormat(const uint8_t* PF, TDDSImage& Image, const std::string& Name) {
  if (Word(PF) != PixelFormatSize) Fail(Name, "bad pixel-format size " + std::to_string(Word(PF)));
  const uint32_t Flags = Word(PF + 4);
  // Block formats return here with BitCount and every mask left at 0.
  if (Flags & DDPF_FOURCC) {
    const uint32_t Code = Word(PF + 8);
    if (Code == FourCC('D', 'X', 'T', '1'))
      Image.Format = TDDSFormat::DXT1;
    else if (Code == FourCC('D', 'X', 'T', '3'))
      Image.Format = TDDSFormat::DXT3;
    else if (Code == FourCC('D', 'X', 'T', '5'))
      Image.Format = TDDSFormat::DXT5;
    else
      Fail(Name, "unsupported compression (only DXT1, DXT3 and DXT5 are read)");
    return;
  }
  if (!(Flags & (DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHA))) Fail(Name, "unknown pixel format");
  Image.Format = TDDSFormat::Uncompressed;
  Image.BitCount = Word(PF + 12);
  if (Image.BitCount != 8 && Image.BitCount != 16 && Image.BitCount != 24 && Image.BitCount != 32)
    Fail(Name, "unsupported bit count " + std::to_string(Image.BitCount));
  Image.Luminance = (Flags & DDPF_LUMINANCE) != 0;
  // Alpha-only images skip this step and keep all colour masks at 0.
  if (Flags & (DDPF_RGB | DDPF_LUMINANCE)) {
    Image.RedMask = Word(PF + 16);
    Image.GreenMask = Word(PF + 20);
    Image.BlueMask = Word(PF + 24);
  }
  if (Flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) Image.AlphaMask = Word(PF + 28);
  // The mask limit depends on the pixel size: 16 bits allows up to 0xFFFF, so a mask of 0x10000 is
  // refused. The 32-bit case is written out because shifting by 32 is undefined. This check keeps
  // Channel within the pixel's bits.
  const uint64_t Limit = Image.BitCount == 32 ? 0xFFFFFFFFull : (1ull << Image.BitCount) - 1;
  for (uint32_t Mask : {Image.RedMask, Image.GreenMask, Image.BlueMask, Image.AlphaMask})
    if (Mask > Limit) Fail(Name, "a channel mask lies outside the pixel");
  if (Image.RedMask == 0 && Image.GreenMask == 0 && Image.BlueMask == 0 && Image.AlphaMask == 0)
    Fail(Name, "the pixel format has no channel");
}

}  // namespace

std::size_t DXTLevelSize(TDDSFormat Format, uint32_t Width, uint32_t Height) {
  if (Format == TDDSFormat::Uncompressed) return 0;
  const std::size_t BlockBytes = Format == TDDSFormat::DXT1 ? 8 : 16;
  // For example, DXT1 at 5 x 3 gives 2 * 1 * 8 = 16 bytes.
  return std::size_t(std::max(1u, (Width + 3) / 4)) * std::max(1u, (Height + 3) / 4) * BlockBytes;
}

TDDSImage ParseDDS(const uint8_t* Bytes, std::size_t Size, const std::string& Name) {
  // Checking for at least 128 bytes first makes every fixed header offset below fall within the
  // data.
  if (Size < DataOffset) Fail(Name, "the file is shorter than a DDS header");
  if (std::memcmp(Bytes, "DDS ", 4) != 0) Fail(Name, "not a DDS file");
  const uint8_t* H = Bytes + 4;
  if (Word(H) != HeaderSize) Fail(Name, "bad header size " + std::to_string(Word(H)));
  TDDSImage Image;
  const uint32_t Flags = Word(H + 4);
  // The header stores the height before the width.
  Image.Height = Word(H + 8);
  Image.Width = Word(H + 12);
  if (Image.Width == 0 || Image.Height == 0 || Image.Width > MaxSide || Image.Height > MaxSide)
    Fail(Name, "bad image size " + std::to_string(Image.Width) + " x " + std::to_string(Image.Height));
  const uint32_t Caps2 = Word(H + 108);
  if (Caps2 & (DDSCAPS2_CUBEMAP | DDSCAPS2_VOLUME)) Fail(Name, "cube maps and volume textures are not read");
  ReadPixelFormat(H + 72, Image, Name);

  uint32_t LevelCount = 1;
  // The stored count is used only when its flag is set and the count is nonzero; otherwise a
  // single level is read.
  if ((Flags & DDSD_MIPMAPCOUNT) && Word(H + 24) > 0) LevelCount = Word(H + 24);
  // For example, 256 x 64 allows at most 9 levels.
  if (LevelCount > FullChainLength(Image.Width, Image.Height))
    Fail(Name, "more mipmap levels (" + std::to_string(LevelCount) + ") than the image size allows");

  std::size_t Offset = DataOffset;
  uint32_t Width = Image.Width, Height = Image.Height;
  Image.Levels.reserve(LevelCount);
  for (uint32_t L = 0; L < LevelCount; ++L) {
    const std::size_t Bytes_ = Image.Compressed() ? DXTLevelSize(Image.Format, Width, Height)
                                                 : UncompressedLevelSize(Image.BitCount, Width, Height);
    // The test is written as a subtraction so it cannot overflow. Offset never exceeds Size,
    // because each level that was added fitted in the bytes that remained.
    if (Bytes_ > Size - Offset)
      Fail(Name, "the file is truncated: mipmap level " + std::to_string(L) + " needs " +
                     std::to_string(Bytes_) + " bytes, " + std::to_string(Size - Offset) + " remain");
    TDDSLevel Level;
    Level.Width = Width;
    Level.Height = Height;
    Level.Data.assign(Bytes + Offset, Bytes + Offset + Bytes_);
    Image.Levels.push_back(std::move(Level));
    Offset += Bytes_;
    // Sizes halve with rounding down and never drop below 1: 5, 2, 1.
    Width = std::max(1u, Width / 2);
    Height = std::max(1u, Height / 2);
  }
  return Image;
}

TDDSImage LoadDDS(const std::string& FileName) {
  std::ifstream File(FileName, std::ios::binary);
  if (!File) throw EFOpenError("Unable to open file " + Quoted(FileName));
  std::vector<uint8_t> Bytes;
  char Chunk[1 << 16];
  // When the last chunk is short, read() fails but gcount() is still positive, so those bytes are
  // kept before the loop ends.
  while (File.read(Chunk, sizeof Chunk) || File.gcount() > 0)
    Bytes.insert(Bytes.end(), Chunk, Chunk + File.gcount());
  // bad() separates a real read error from the normal end of file, which only sets eof and fail.
  if (File.bad()) throw EInOutError("Read error on file " + Quoted(FileName));
  return ParseDDS(Bytes.data(), Bytes.size(), FileName);
}

std::vector<uint8_t> DecodeDDSLevel(const TDDSImage& Image, std::size_t Level) {
  // at() throws std::out_of_range for a level index the image does not have.
  const TDDSLevel& L = Image.Levels.at(Level);
  // Four bytes per pixel; the decoders fill every pixel of the level.
  std::vector<uint8_t> Pixels(std::size_t(L.Width) * L.Height * 4);
  if (Image.Compressed())
    DecodeBlocks(Image, L, Pixels.data());
  else
    DecodeUncompressed(Image, L, Pixels.data());
  return Pixels;
}
