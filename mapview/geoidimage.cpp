#include "mapview/geoidimage.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "core/errors.h"
#include "mapview/colourscale.h"

uint32_t GeoidPixel(float Value, double MinN, double MaxN) {
  uint8_t R, G, B;
  ValueToRGB((static_cast<double>(Value) - MinN) / (MaxN - MinN), R, G, B);
  return 0xFF000000u | (uint32_t{R} << 16) | (uint32_t{G} << 8) | B;
}

namespace {

// The grid's tens of millions of values hold far fewer distinct numbers
// (NGA writes them to the millimetre), and neighbours are close, so the
// ramp is evaluated once per distinct value: a table with a slot for every
// 1/1024 metre of the scale remembers the last value seen there and its
// colour. A slot answers only for the very value (bit for bit) it holds,
// so every pixel is exactly GeoidPixel of its value; a value that meets
// another in its slot is simply evaluated again.
class TColourCache {
public:
  TColourCache(double MinN, double MaxN) : FMinN(MinN), FMaxN(MaxN) {
    const double Span = MaxN - MinN;
    const double Slots = std::isfinite(Span) && Span > 0 ? std::min(Span * SlotsPerMetre, double{1 << 22}) : 0;
    FSlots.resize(static_cast<std::size_t>(Slots) + 1);
    // Every slot starts with a real pair: a not-a-number pattern and its
    // (black) colour, so no initial state can answer wrongly.
    const float Empty = std::bit_cast<float>(0xFFFFFFFFu);
    const uint32_t EmptyColour = GeoidPixel(Empty, MinN, MaxN);
    for (TSlot& Slot : FSlots) Slot = {0xFFFFFFFFu, EmptyColour};
  }

  uint32_t Colour(float Value) {
    TSlot& Slot = FSlots[SlotOf(Value)];
    const uint32_t Bits = std::bit_cast<uint32_t>(Value);
    if (Slot.Bits != Bits) Slot = {Bits, GeoidPixel(Value, FMinN, FMaxN)};
    return Slot.Colour;
  }

private:
  static constexpr double SlotsPerMetre = 1024;
  struct TSlot {
    uint32_t Bits;
    uint32_t Colour;
  };

  std::size_t SlotOf(float Value) const {
    const double Position = (static_cast<double>(Value) - FMinN) * SlotsPerMetre;
    // Not-a-number and the values beyond either end go to the end slots.
    if (!(Position > 0)) return 0;
    const double Last = static_cast<double>(FSlots.size() - 1);
    return Position < Last ? static_cast<std::size_t>(Position) : FSlots.size() - 1;
  }

  double FMinN, FMaxN;
  std::vector<TSlot> FSlots;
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
  TColourCache Cache(MinN, MaxN);
  for (int32_t y = 0; y < RowCount; ++y) {
    const float* Row = Values + static_cast<std::size_t>(FirstRow + y) * static_cast<std::size_t>(RowLength) + FirstCol;
    auto* Pixels = reinterpret_cast<uint32_t*>(Bitmap.scanLine(y));
    for (int32_t x = 0; x < ColCount; ++x) Pixels[x] = Cache.Colour(Row[x]);
  }
}
