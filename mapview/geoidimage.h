#pragma once
// The colour image of the EGM2008 grid: one pixel per grid node, coloured by
// the map's ramp (colourscale.h) on the fixed scale MinN..MaxN metres.
#include <QImage>
#include <cstddef>
#include <cstdint>

// The ramp's colour of undulation Value (metres) on the scale MinN..MaxN,
// as a 0xFFRRGGBB pixel: ValueToRGB((Value - MinN) / (MaxN - MinN)).
uint32_t GeoidPixel(float Value, double MinN, double MaxN);

// Colours the block of RowCount rows from FirstRow and ColCount columns
// from FirstCol of a grid stored as rows of RowLength values into Bitmap,
// which becomes a ColCount x RowCount Format_RGB32 image: pixel (x, y) is
// GeoidPixel of node (FirstRow + y, FirstCol + x), bit for bit. Raises
// Exception when the block does not lie inside the ValueCount values, or
// when the image cannot be allocated.
void PaintGeoidImage(QImage& Bitmap, double MinN, double MaxN, const float* Values,
                     std::size_t ValueCount, int32_t RowLength, int32_t FirstRow, int32_t RowCount,
                     int32_t FirstCol, int32_t ColCount);
