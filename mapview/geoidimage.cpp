#include "mapview/geoidimage.h"

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "core/errors.h"
#include "core/workers.h"
#include "mapview/colourscale.h"

uint32_t GeoidPixel(float Value, double MinN, double MaxN) {
  uint8_t R, G, B;
  ValueToRGB((static_cast<double>(Value) - MinN) / (MaxN - MinN), R, G, B);
  return 0xFF000000u | (uint32_t{R} << 16) | (uint32_t{G} << 8) | B;
}

namespace {

// Floats as unsigned keys in the order of their values (-0 just below +0);
// not-a-number falls outside -inf..+inf.
uint32_t OrderKey(float Value) {
  const uint32_t Bits = std::bit_cast<uint32_t>(Value);
  // All bits flipped for a negative value, only the sign for the others.
  return Bits ^ (static_cast<uint32_t>(static_cast<int32_t>(Bits) >> 31) | 0x80000000u);
}

float FromOrderKey(uint32_t Key) {
  return std::bit_cast<float>((Key & 0x80000000u) ? (Key & 0x7FFFFFFFu) : ~Key);
}

// The ramp as a step function of the grid value. The grid's 37.6 million
// values are nearly all distinct, but the ramp has only some fourteen
// hundred steps: each range of whole wavelengths has its own formulas, and
// there every channel moves one way as the value grows (the value, the
// wavelength and each formula are monotonic, even as rounded), so a colour
// once left is never met again within the range. Each run of values of one
// colour and one whole wavelength is found by bisection over the floats,
// with the per-value ramp itself deciding, and a value's colour is then its
// run's: the same bits as GeoidPixel for every value.
class TRampSteps {
public:
  TRampSteps(double MinN, double MaxN) : FMinN(MinN), FMaxN(MaxN) {
    FindRuns();
    IndexRuns();
  }

  uint32_t Colour(float Value) const {
    const uint32_t Key = OrderKey(Value);
    if (Key < FFirstKey || Key > FLastKey) return GeoidPixel(Value, FMinN, FMaxN);  // no number
    // A bucket rarely holds more than one step: the first test is made
    // without a branch, the loop after it almost never runs.
    std::size_t Run = FBucketRun[Key >> BucketShift];
    Run += Key >= FRunKey[Run + 1];
    while (Key >= FRunKey[Run + 1]) ++Run;
    return FRunColour[Run];
  }

private:
  static constexpr int BucketShift = 12;  // 2^20 buckets over all floats

  double WholeWavelength(uint32_t Key) const {
    return std::trunc(ValueToWavelength((static_cast<double>(FromOrderKey(Key)) - FMinN) / (FMaxN - FMinN)));
  }

  // The runs from -inf to +inf: each starts where the colour or the whole
  // wavelength of the one before changes.
  void FindRuns() {
    FFirstKey = OrderKey(-std::numeric_limits<float>::infinity());
    FLastKey = OrderKey(std::numeric_limits<float>::infinity());
    uint64_t Start = FFirstKey;
    while (Start <= FLastKey) {
      const uint32_t Key = static_cast<uint32_t>(Start);
      const uint32_t Colour = GeoidPixel(FromOrderKey(Key), FMinN, FMaxN);
      const double Whole = WholeWavelength(Key);
      const auto Left = [&](uint32_t Other) {
        return WholeWavelength(Other) != Whole || GeoidPixel(FromOrderKey(Other), FMinN, FMaxN) != Colour;
      };
      FRunKey.push_back(Key);
      FRunColour.push_back(Colour);
      // The first key past Start at which the run has been left.
      uint64_t Low = Start, High = uint64_t{FLastKey} + 1;
      if (Left(FLastKey)) {
        High = FLastKey;
        while (High - Low > 1) {
          const uint64_t Middle = Low + (High - Low) / 2;
          if (Left(static_cast<uint32_t>(Middle)))
            High = Middle;
          else
            Low = Middle;
        }
      }
      Start = High;
    }
    // Past the last run: a key no number reaches (those are answered
    // before), so that a run always has a next key to test against.
    FRunKey.push_back(0xFFFFFFFFu);
  }

  // Every bucket of keys points at the run that holds its first key.
  void IndexRuns() {
    FBucketRun.resize(std::size_t{1} << (32 - BucketShift));
    std::size_t Run = 0;
    for (std::size_t Bucket = 0; Bucket < FBucketRun.size(); ++Bucket) {
      const uint64_t FirstKey = uint64_t{Bucket} << BucketShift;
      while (FirstKey >= FRunKey[Run + 1]) ++Run;
      FBucketRun[Bucket] = static_cast<uint32_t>(Run);
    }
  }

  double FMinN, FMaxN;
  uint32_t FFirstKey = 0, FLastKey = 0;
  std::vector<uint32_t> FRunKey;     // first key of each run, ascending, then an end mark
  std::vector<uint32_t> FRunColour;  // its colour
  std::vector<uint32_t> FBucketRun;
};

}  // namespace

void PaintGeoidImage(QImage& Bitmap, double MinN, double MaxN, const float* Values,
                     std::size_t ValueCount, int32_t RowLength, int32_t FirstRow, int32_t RowCount,
                     int32_t FirstCol, int32_t ColCount) {
  const bool BlockInside = FirstRow >= 0 && RowCount >= 0 && FirstCol >= 0 && ColCount >= 0 &&
                           int64_t{FirstCol} + ColCount <= RowLength &&
                           (int64_t{FirstRow} + RowCount) * RowLength <= static_cast<int64_t>(ValueCount);
  if (!BlockInside) throw Exception("The map block lies outside the grid");
  if (Bitmap.width() != ColCount || Bitmap.height() != RowCount ||
      Bitmap.format() != QImage::Format_RGB32) {
    Bitmap = QImage(ColCount, RowCount, QImage::Format_RGB32);
    if (Bitmap.isNull() && ColCount > 0 && RowCount > 0) throw Exception("Out of memory");
  }
  const TRampSteps Ramp(MinN, MaxN);
  // Rows are independent: parts of them go to worker threads, each writing
  // only its own rows, all joined before the image is used. The image is
  // detached here, once, not by every thread.
  uchar* const Bits = Bitmap.bits();
  const auto Stride = static_cast<std::size_t>(Bitmap.bytesPerLine());
  RunInParts(static_cast<std::size_t>(RowCount), 64, [&](std::size_t From, std::size_t To) {
    for (std::size_t y = From; y < To; ++y) {
      const float* Row = Values + (FirstRow + y) * static_cast<std::size_t>(RowLength) + FirstCol;
      auto* Pixels = reinterpret_cast<uint32_t*>(Bits + y * Stride);
      for (int32_t x = 0; x < ColCount; ++x) Pixels[x] = Ramp.Colour(Row[x]);
    }
  });
}
