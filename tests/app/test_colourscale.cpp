// The map's colour ramp, the colour image of the grid built on it (checked
// against the ramp for every value of the real EGM2008 grid), and the legend.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <random>
#include <tuple>

#include "core/egm2008_full_grid.h"
#include "mapview/colourscale.h"
#include "mapview/geoidimage.h"
#include "mapview/mappaint.h"

namespace {

using TRGB = std::tuple<int, int, int>;

// Wraps the out-parameters of ValueToRGB in a tuple, so EXPECT_EQ can compare and print a whole
// colour at once.
TRGB RampColour(double Value) {
  uint8_t R, G, B;
  ValueToRGB(Value, R, G, B);
  return {R, G, B};
}

TRGB WavelengthColour(double Wavelength) {
  uint8_t R, G, B;
  WavelengthToRGB(Wavelength, R, G, B);
  return {R, G, B};
}

// Takes only the three colour channels of a QRgb value and leaves out alpha, which the GeoidPixel
// test checks on its own.
TRGB PixelColour(uint32_t Pixel) { return {qRed(Pixel), qGreen(Pixel), qBlue(Pixel)}; }

TEST(ValueToRGB, SpansVioletBlueToRedAndClampsBeyondTheEnds) {
  const struct {
    double Value;
    TRGB Colour;
  } Cases[] = {
      {0, {61, 0, 255}},  {-0.5, {61, 0, 255}}, {-1e300, {61, 0, 255}}, {0.25, {0, 255, 146}},
      {0.5, {225, 255, 0}}, {0.75, {255, 33, 0}}, {1, {237, 0, 0}},      {7, {237, 0, 0}},
  };
  // Values below 0 take the colour of 0, and values above 1 take the colour of 1. Even -1e300 and
  // 7 give the end colours.
  for (const auto& C : Cases) EXPECT_EQ(RampColour(C.Value), C.Colour) << C.Value;
}

TEST(WavelengthToRGB, RangesGoByTheWholeWavelength) {
  const struct {
    double Wavelength;
    TRGB Colour;
  } Cases[] = {
      // Seams between the ranges.
      {439.9, {2, 0, 255}}, {440, {0, 0, 255}}, {489.9, {0, 255, 255}}, {490, {0, 255, 255}},
      {510, {0, 255, 0}}, {579.9, {255, 255, 0}}, {580, {255, 255, 0}}, {645, {255, 0, 0}},
      // Ends of the visible band, where the intensity falls off.
      {379.9, {0, 0, 0}}, {380, {97, 0, 97}}, {400, {131, 0, 181}}, {420, {106, 0, 255}},
      {700.5, {255, 0, 0}}, {701, {253, 0, 0}}, {780, {97, 0, 0}}, {780.5, {96, 0, 0}},
      {781, {0, 0, 0}}, {-1e300, {0, 0, 0}}, {1e300, {0, 0, 0}},
      {std::numeric_limits<double>::quiet_NaN(), {0, 0, 0}},
  };
  // The pairs 439.9/440, 489.9/490 and 579.9/580 sit on each side of a range boundary. Values
  // outside 380..780, the extremes and NaN all give black.
  for (const auto& C : Cases) EXPECT_EQ(WavelengthColour(C.Wavelength), C.Colour) << C.Wavelength;
}

TEST(GeoidPixel, ColoursUndulationsOnTheMapScale) {
  const struct {
    float N;
    TRGB Colour;
  } Cases[] = {{-108, {61, 0, 255}}, {-50, {22, 255, 0}}, {0, {255, 239, 0}}, {30, {255, 87, 0}},
               {87, {237, 0, 0}},    {-150, {61, 0, 255}}, {100, {237, 0, 0}}};
  for (const auto& C : Cases) {
    // Per the cases, -108 gives the ramp's start colour and 87 its end colour. -150 and 100 are
    // clamped to those ends, and alpha is always 255.
    const uint32_t Pixel = GeoidPixel(C.N, -108, 87);
    EXPECT_EQ(PixelColour(Pixel), C.Colour) << C.N;
    EXPECT_EQ(qAlpha(Pixel), 255);
  }
}

// Values that probe the image's steps: every float next to a whole
// wavelength and next to a change of colour lies among them with fair
// chance, along with the extremes.
std::vector<float> ProbeValues() {
  // The extremes cover both infinities, NaN, both signed zeros and the subnormal 1e-40.
  std::vector<float> Values = {-std::numeric_limits<float>::infinity(), -3e38f, -108.0f, -0.0f, 0.0f,
                               1e-40f, 87.0f, 3e38f, std::numeric_limits<float>::infinity(),
                               std::numeric_limits<float>::quiet_NaN()};
  for (int Whole = 430; Whole <= 710; ++Whole) {
    // The value at wavelength Whole, and its float neighbours.
    float V = static_cast<float>((Whole - 430) / 280.0 * 195.0 - 108.0);
    // Steps 8 floats down first. The loop below then pushes the 16 floats from 7 below the
    // computed value to 8 above it.
    for (int Step = 0; Step < 8; ++Step) V = std::nextafter(V, -1e9f);
    for (int Step = 0; Step < 16; ++Step) Values.push_back(V = std::nextafter(V, 1e9f));
  }
  // The fixed seed makes the random values, and so any failure, the same on every run.
  std::mt19937 Random(2008);
  std::uniform_real_distribution<float> Uniform(-120.0f, 100.0f);
  // The range -120..100 reaches a little past -108..87, so the clamped ends get sampled too.
  for (int i = 0; i < 200000; ++i) Values.push_back(Uniform(Random));
  return Values;
}

TEST(PaintGeoidImage, EveryPixelIsTheRampOfItsValue) {
  const std::vector<float> Values = ProbeValues();
  const int32_t Width = 1000;
  // This is integer division: 10 + 281*16 + 200000 = 204506 values give 204 rows, and the last 506
  // values are neither painted nor checked.
  const auto Rows = static_cast<int32_t>(Values.size() / Width);
  QImage Image;
  // After the value count come the row stride, first row, row count, first column and column
  // count. Here they cover the whole block.
  PaintGeoidImage(Image, -108, 87, Values.data(), Values.size(), Width, 0, Rows, 0, Width);
  ASSERT_EQ(Image.size(), QSize(Width, Rows));
  ASSERT_EQ(Image.format(), QImage::Format_RGB32);
  for (int32_t y = 0; y < Rows; ++y) {
    // RGB32 stores each pixel as one 32-bit word, so a scan line can be read as uint32_t and
    // compared directly with GeoidPixel.
    const auto* Pixels = reinterpret_cast<const uint32_t*>(Image.constScanLine(y));
    for (int32_t x = 0; x < Width; ++x) {
      const float V = Values[static_cast<std::size_t>(y) * Width + x];
      ASSERT_EQ(Pixels[x], GeoidPixel(V, -108, 87)) << "value " << V;
    }
  }
}

TEST(PaintGeoidImage, ColoursTheBlockItIsGiven) {
  // A 4 x 5 grid of values 0..19; the block of rows 1..2 and columns 2..4.
  std::vector<float> Values(20);
  // Values run -100, -90, ... 90. Pixel (0,0) of the block is index (1+0)*5+2+0 = 7, which holds
  // -30.
  for (int i = 0; i < 20; ++i) Values[i] = static_cast<float>(i * 10 - 100);
  QImage Image(7, 7, QImage::Format_RGB888);
  PaintGeoidImage(Image, -108, 87, Values.data(), Values.size(), 5, 1, 2, 2, 3);
  // The 7x7 RGB888 image that was passed in is replaced by an image the size of the block.
  ASSERT_EQ(Image.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      EXPECT_EQ(Image.pixel(x, y), GeoidPixel(Values[(1 + y) * 5 + 2 + x], -108, 87)) << x << "," << y;
  // A block beyond the values is refused, not read.
  EXPECT_THROW(PaintGeoidImage(Image, -108, 87, Values.data(), Values.size(), 5, 3, 2, 0, 5), Exception);
  // Columns 3..5 of a 5-column row lie past the stride.
  EXPECT_THROW(PaintGeoidImage(Image, -108, 87, Values.data(), Values.size(), 5, 0, 1, 3, 3), Exception);
}

TEST(PaintGeoidImage, TheWholeRealGridEqualsThePerValueRamp) {
  // ONDAVIS_DATA_DIR is a string literal that is concatenated with the relative path at compile
  // time.
  const TEGM2008FullGrid Grid(ONDAVIS_DATA_DIR "geoids/Und_min2.5x2.5_egm2008_WGS84_TideFree_reformatted");
  QImage Image;
  PaintGeoidImage(Image, -108, 87, Grid.Data.Data(), Grid.Data.Length(), Grid.NCols, 0, Grid.NRows, 0,
                  Grid.NCols);
  ASSERT_EQ(Image.size(), QSize(Grid.NCols, Grid.NRows));
  // Counts mismatches instead of asserting per pixel, so a failure over the full grid reports one
  // number.
  std::size_t Wrong = 0;
  for (int32_t y = 0; y < Grid.NRows; ++y) {
    const auto* Pixels = reinterpret_cast<const uint32_t*>(Image.constScanLine(y));
    const float* Row = Grid.Data.Data() + static_cast<std::size_t>(y) * Grid.NCols;
    for (int32_t x = 0; x < Grid.NCols; ++x) Wrong += Pixels[x] != GeoidPixel(Row[x], -108, 87);
  }
  EXPECT_EQ(Wrong, 0u);
}

TEST(ScaleBarImage, RampFromLeftToRightWithNineGreyTicks) {
  const QImage Bar = ScaleBarImage(334, 17);
  ASSERT_EQ(Bar.size(), QSize(334, 17));
  // Multiples of 33 from 33 to 297 give nine tick columns, so neither end column is ever a tick.
  const auto IsTick = [](int x) { return x % 33 == 0 && x >= 33 && x <= 297; };
  for (int y = 0; y < 17; ++y) {
    EXPECT_EQ(PixelColour(Bar.pixel(0, y)), TRGB(61, 0, 255)) << y;
    EXPECT_EQ(PixelColour(Bar.pixel(333, y)), TRGB(237, 0, 0)) << y;
    for (int x = 0; x < 334; ++x) {
      // Ticks cover rows 0..15 only. Row 16 shows the plain ramp along its whole width.
      const bool Grey = IsTick(x) && y <= 15;
      const uint32_t Pixel = Bar.pixel(x, y);
      // Every column that is not a tick must equal the ramp at x/333. Column 0 is ramp value 0 and
      // column 333 is ramp value 1.
      if (Grey)
        EXPECT_TRUE(qRed(Pixel) == qGreen(Pixel) && qGreen(Pixel) == qBlue(Pixel)) << x << "," << y;
      else
        ASSERT_EQ(PixelColour(Pixel), RampColour(x / 333.0)) << x << "," << y;
    }
  }
}

}  // namespace
