// The DDS reader on small files written here, one per format, on broken
// files, and on the real specular ocean mask.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "about/dds.h"
#include "about/earthtextures.h"
#include "tests/core/temp_folder.h"

namespace {

using TBytes = std::vector<uint8_t>;

void PutWord(TBytes& B, size_t At, uint32_t V) {
  for (int I = 0; I < 4; ++I) B[At + I] = uint8_t(V >> (8 * I));
}

// Header offsets in the file (after the 4-byte magic).
constexpr size_t Flags = 8, Height = 12, Width = 16, MipCount = 28, PFSize = 76, PFFlags = 80, PFFourCC = 84,
                 PFBits = 88, PFMasks = 92, Caps2 = 112;

// A DDS file: header for Width x Height with Levels mipmaps, then Data.
TBytes Header(uint32_t W, uint32_t H, uint32_t Levels) {
  TBytes B(128, 0);
  std::memcpy(B.data(), "DDS ", 4);
  PutWord(B, 4, 124);
  PutWord(B, Flags, 0x1007 | (Levels > 1 ? 0x20000 : 0));
  PutWord(B, Height, H);
  PutWord(B, Width, W);
  PutWord(B, MipCount, Levels);
  PutWord(B, PFSize, 32);
  return B;
}

TBytes Compressed(const char* FourCC, uint32_t W, uint32_t H, uint32_t Levels, const TBytes& Data) {
  TBytes B = Header(W, H, Levels);
  PutWord(B, PFFlags, 0x4);
  std::memcpy(&B[PFFourCC], FourCC, 4);
  B.insert(B.end(), Data.begin(), Data.end());
  return B;
}

// 32-bit pixels stored B, G, R, A (masks of the usual A8R8G8B8 layout).
TBytes Uncompressed32(uint32_t W, uint32_t H, uint32_t Levels, const TBytes& Data) {
  TBytes B = Header(W, H, Levels);
  PutWord(B, PFFlags, 0x41);
  PutWord(B, PFBits, 32);
  PutWord(B, PFMasks, 0x00FF0000);
  PutWord(B, PFMasks + 4, 0x0000FF00);
  PutWord(B, PFMasks + 8, 0x000000FF);
  PutWord(B, PFMasks + 12, 0xFF000000);
  B.insert(B.end(), Data.begin(), Data.end());
  return B;
}

TDDSImage Parse(const TBytes& B) { return ParseDDS(B.data(), B.size(), "test.dds"); }

std::array<uint8_t, 4> Pixel(const std::vector<uint8_t>& P, uint32_t W, uint32_t X, uint32_t Y) {
  const uint8_t* Q = &P[(size_t(Y) * W + X) * 4];
  return {Q[0], Q[1], Q[2], Q[3]};
}

// Colour end points: pure red (F800) and pure blue (001F) in 5:6:5.
constexpr uint8_t Red[] = {0x00, 0xF8}, Blue[] = {0x1F, 0x00};

// A DXT colour block with the end points C0, C1 and pixel I's index I % 4.
TBytes ColourBlock(const uint8_t* C0, const uint8_t* C1) {
  // Indices 0,1,2,3 repeating: each byte 0b11100100.
  return {C0[0], C0[1], C1[0], C1[1], 0xE4, 0xE4, 0xE4, 0xE4};
}

TEST(DDS, UncompressedPixelsAndEveryMipmapLevel) {
  // 4 x 2 (8 pixels), then 2 x 1, then 1 x 1.
  TBytes Data;
  for (int I = 0; I < 8 + 2 + 1; ++I) Data.insert(Data.end(), {uint8_t(I), 0x80, 0xFF, 0x40});  // B G R A
  const TDDSImage Image = Parse(Uncompressed32(4, 2, 3, Data));
  EXPECT_EQ(Image.Format, TDDSFormat::Uncompressed);
  ASSERT_EQ(Image.Levels.size(), 3u);
  EXPECT_EQ(Image.Levels[1].Width, 2u);
  EXPECT_EQ(Image.Levels[1].Height, 1u);
  EXPECT_EQ(Image.Levels[2].Width, 1u);
  const auto P = DecodeDDSLevel(Image, 0);
  EXPECT_EQ(Pixel(P, 4, 3, 1), (std::array<uint8_t, 4>{0xFF, 0x80, 7, 0x40}));
  EXPECT_EQ(Pixel(DecodeDDSLevel(Image, 2), 1, 0, 0), (std::array<uint8_t, 4>{0xFF, 0x80, 10, 0x40}));
}

TEST(DDS, SixteenBitAndLuminancePixelsScaleTheirChannelsTo255) {
  // R5 G6 B5: one pixel of full red and half green.
  TBytes B = Header(1, 1, 1);
  PutWord(B, PFFlags, 0x40);
  PutWord(B, PFBits, 16);
  PutWord(B, PFMasks, 0xF800);
  PutWord(B, PFMasks + 4, 0x07E0);
  PutWord(B, PFMasks + 8, 0x001F);
  const uint16_t V = 0xF800 | (32 << 5);
  B.insert(B.end(), {uint8_t(V), uint8_t(V >> 8)});
  EXPECT_EQ(Pixel(DecodeDDSLevel(Parse(B), 0), 1, 0, 0), (std::array<uint8_t, 4>{255, 130, 0, 255}));
  // 8-bit luminance.
  TBytes L = Header(2, 1, 1);
  PutWord(L, PFFlags, 0x20000);
  PutWord(L, PFBits, 8);
  PutWord(L, PFMasks, 0xFF);
  L.insert(L.end(), {0x00, 0x99});
  EXPECT_EQ(Pixel(DecodeDDSLevel(Parse(L), 0), 2, 1, 0), (std::array<uint8_t, 4>{0x99, 0x99, 0x99, 255}));
}

TEST(DDS, DXT1FourColourAndThreeColourBlocks) {
  // 8 x 4: two blocks. Block 1 red > blue: four colours; block 2 blue <= red
  // order swapped: three colours and transparent black.
  TBytes Data = ColourBlock(Red, Blue);
  const TBytes Second = ColourBlock(Blue, Red);
  Data.insert(Data.end(), Second.begin(), Second.end());
  const TDDSImage Image = Parse(Compressed("DXT1", 8, 4, 1, Data));
  const auto P = DecodeDDSLevel(Image, 0);
  using C = std::array<uint8_t, 4>;
  EXPECT_EQ(Pixel(P, 8, 0, 0), (C{255, 0, 0, 255}));   // index 0: red
  EXPECT_EQ(Pixel(P, 8, 1, 0), (C{0, 0, 255, 255}));   // index 1: blue
  EXPECT_EQ(Pixel(P, 8, 2, 0), (C{170, 0, 85, 255}));  // 2/3 red + 1/3 blue
  EXPECT_EQ(Pixel(P, 8, 3, 0), (C{85, 0, 170, 255}));
  EXPECT_EQ(Pixel(P, 8, 6, 1), (C{127, 0, 127, 255}));  // three-colour mode: the mean
  EXPECT_EQ(Pixel(P, 8, 7, 3), (C{0, 0, 0, 0}));        // and transparent black
}

TEST(DDS, DXT3ExplicitAndDXT5InterpolatedAlpha) {
  using C = std::array<uint8_t, 4>;
  // DXT3: alpha nibbles 0, 1, 2, ... 15 for pixels 0..15; the colour block
  // always has four colours, even with its end points in this order.
  TBytes D3;
  for (int I = 0; I < 8; ++I) D3.push_back(uint8_t((2 * I) | ((2 * I + 1) << 4)));
  const TBytes Colours = ColourBlock(Blue, Red);
  D3.insert(D3.end(), Colours.begin(), Colours.end());
  const auto P3 = DecodeDDSLevel(Parse(Compressed("DXT3", 4, 4, 1, D3)), 0);
  EXPECT_EQ(Pixel(P3, 4, 1, 0), (C{255, 0, 0, 17}));
  EXPECT_EQ(Pixel(P3, 4, 3, 3), (C{170, 0, 85, 255}));  // four-colour mode, alpha 15 * 17

  // DXT5: end points 200 > 100 give eight steps; 100 <= 200 give six plus 0
  // and 255. Pixel I has index I % 8.
  auto Block5 = [&](uint8_t A0, uint8_t A1) {
    uint64_t Bits = 0;
    for (int I = 0; I < 16; ++I) Bits |= uint64_t(I % 8) << (3 * I);
    TBytes B = {A0, A1};
    for (int I = 0; I < 6; ++I) B.push_back(uint8_t(Bits >> (8 * I)));
    B.insert(B.end(), Colours.begin(), Colours.end());
    return B;
  };
  TBytes D5 = Block5(200, 100);
  const TBytes Six = Block5(100, 200);
  D5.insert(D5.end(), Six.begin(), Six.end());
  const auto P5 = DecodeDDSLevel(Parse(Compressed("DXT5", 8, 4, 1, D5)), 0);
  const uint8_t Eight[] = {200, 100, 185, 171, 157, 142, 128, 114};
  const uint8_t SixSteps[] = {100, 200, 120, 140, 160, 180, 0, 255};
  for (int I = 0; I < 8; ++I) {
    EXPECT_EQ(Pixel(P5, 8, I % 4, I / 4)[3], Eight[I]) << "eight-step index " << I;
    EXPECT_EQ(Pixel(P5, 8, 4 + I % 4, I / 4)[3], SixSteps[I]) << "six-step index " << I;
  }
}

TEST(DDS, BlockImagesOfOddSizesAndTheirMipmapChainDownToOnePixel) {
  // 5 x 3 needs 2 x 1 blocks; then 2 x 1, 1 x 1: one block each.
  EXPECT_EQ(DXTLevelSize(TDDSFormat::DXT1, 5, 3), 16u);
  EXPECT_EQ(DXTLevelSize(TDDSFormat::DXT5, 1, 1), 16u);
  TBytes Data;
  for (int Block = 0; Block < 4; ++Block) {
    const TBytes B = ColourBlock(Red, Blue);
    Data.insert(Data.end(), B.begin(), B.end());
  }
  const TDDSImage Image = Parse(Compressed("DXT1", 5, 3, 3, Data));
  ASSERT_EQ(Image.Levels.size(), 3u);
  EXPECT_EQ(Image.Levels[2].Data.size(), 8u);
  const auto P = DecodeDDSLevel(Image, 0);
  EXPECT_EQ(P.size(), 5u * 3 * 4);
  EXPECT_EQ(Pixel(P, 5, 4, 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));  // block 2, pixel (0, 2)
}

TEST(DDS, BrokenFilesGiveAClearErrorAndNoReadPastTheData) {
  const TBytes Good = Compressed("DXT1", 8, 8, 4, TBytes(32 + 8 + 8 + 8, 0));
  ASSERT_NO_THROW(Parse(Good));
  const struct {
    const char* Name;
    std::function<void(TBytes&)> Break;
    const char* Message;
  } Cases[] = {
      {"empty", [](TBytes& B) { B.clear(); }, "shorter than a DDS header"},
      {"cut header", [](TBytes& B) { B.resize(100); }, "shorter than a DDS header"},
      {"magic", [](TBytes& B) { B[0] = 'X'; }, "not a DDS file"},
      {"header size", [](TBytes& B) { PutWord(B, 4, 1000); }, "bad header size"},
      {"zero width", [](TBytes& B) { PutWord(B, Width, 0); }, "bad image size"},
      {"huge height", [](TBytes& B) { PutWord(B, Height, 0xFFFFFFFF); }, "bad image size"},
      {"too many levels", [](TBytes& B) { PutWord(B, MipCount, 5); }, "more mipmap levels (5)"},
      {"last level cut", [](TBytes& B) { B.pop_back(); }, "mipmap level 3 needs 8 bytes, 7 remain"},
      {"first level cut", [](TBytes& B) { B.resize(128 + 20); }, "mipmap level 0 needs 32 bytes, 20 remain"},
      {"DX10 header", [](TBytes& B) { std::memcpy(&B[PFFourCC], "DX10", 4); }, "unsupported compression"},
      {"cube map", [](TBytes& B) { PutWord(B, Caps2, 0x200); }, "cube maps"},
      {"pixel-format size", [](TBytes& B) { PutWord(B, PFSize, 0); }, "bad pixel-format size"},
      {"no format", [](TBytes& B) { PutWord(B, PFFlags, 0); }, "unknown pixel format"},
      {"bit count", [](TBytes& B) { PutWord(B, PFFlags, 0x40); PutWord(B, PFBits, 12); }, "unsupported bit count 12"},
      {"mask outside", [](TBytes& B) { PutWord(B, PFFlags, 0x40); PutWord(B, PFBits, 16); PutWord(B, PFMasks, 0x10000); },
       "outside the pixel"},
      {"no channel", [](TBytes& B) { PutWord(B, PFFlags, 0x40); PutWord(B, PFBits, 32); }, "has no channel"},
  };
  for (const auto& C : Cases) {
    TBytes B = Good;
    C.Break(B);
    // An exact-size copy: a sanitizer or the heap check sees any read past it.
    const std::unique_ptr<uint8_t[]> Exact(new uint8_t[B.size() ? B.size() : 1]);
    std::memcpy(Exact.get(), B.data(), B.size());
    try {
      ParseDDS(Exact.get(), B.size(), "broken.dds");
      ADD_FAILURE() << C.Name << ": no error";
    } catch (const EDDSError& E) {
      EXPECT_NE(E.Message().find(C.Message), std::string::npos) << C.Name << ": " << E.Message();
      EXPECT_NE(E.Message().find("\"broken.dds\""), std::string::npos) << C.Name;
    }
  }
}

TEST(DDS, LoadReadsAFileAndNamesAMissingOne) {
  TTempFolder Folder("dds");
  const std::string Name = (Folder.Path() / "one.dds").string();
  const TBytes B = Compressed("DXT1", 4, 4, 1, ColourBlock(Red, Blue));
  std::ofstream(Name, std::ios::binary).write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
  EXPECT_EQ(LoadDDS(Name).Levels.size(), 1u);
  EXPECT_THROW(LoadDDS(Name + ".missing"), EFOpenError);
}

TEST(DDS, TheRealOceanMaskIsDXT1WithTwelveLevelsWhiteOnTheOceans) {
  const TDDSImage Image = LoadDDS(std::string(ONDAVIS_DATA_DIR) + EarthSpecFile);
  EXPECT_EQ(Image.Format, TDDSFormat::DXT1);
  EXPECT_EQ(Image.Width, 2048u);
  EXPECT_EQ(Image.Height, 1024u);
  EXPECT_EQ(Image.Levels.size(), 12u);
  const auto P = DecodeDDSLevel(Image, 0);
  // Longitude -180 at the left, north at the top: the Pacific and the Sahara.
  auto At = [&](double Lon, double Lat) {
    return Pixel(P, 2048, uint32_t((Lon + 180) / 360 * 2048), uint32_t((90 - Lat) / 180 * 1024))[0];
  };
  EXPECT_EQ(At(-150, 0), 255);
  EXPECT_EQ(At(10, 25), 0);
}

}  // namespace
