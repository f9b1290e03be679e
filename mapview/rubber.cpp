/*
 * Draws one-pixel rubber outlines and lines on the paint box by XORing a key into each pixel, so
 * the same shape drawn twice in one colour leaves the box as it was. BoxRectangle and BoxLine
 * return unless the pen is not-xor, then turn the pen colour into that key. DrawRubberRects and
 * DrawRubberLines draw the old shape again, which removes it, then the new one, and show the box
 * once.
 */
#include "mapview/rubber.h"

#include <algorithm>
#include <cstdlib>

namespace {

// What a not-xor pixel of the pen's colour XORs into the picture:
// NOT (colour XOR pixel) = pixel XOR (NOT colour).
QRgb NotXorKey(const TCanvasState& State) {
  const uint32_t C = State.Pen.Color;  // 0xBBGGRR
  // The red colour 0x0000FF gives qRgb(255, 0, 0), and inverted and masked that is key 0x00FFFF;
  // the mask leaves alpha alone.
  const QRgb Rgb = qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF);
  return ~Rgb & 0xFFFFFFu;
}

bool Draws(const TCanvasState& State) { return State.Pen.Mode == pmNotXor; }

void Outline(TPaintBox& Box, QRgb Key, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  // A band pressed but not yet dragged (A equal to B) draws nothing.
  if (Right <= Left || Bottom <= Top) return;
  const int32_t LastX = Right - 1, LastY = Bottom - 1;
  for (int32_t x = Left; x <= LastX; ++x) {
    Box.XorPixel(x, Top, Key);
    // A one-row outline would otherwise XOR each pixel twice and vanish.
    if (LastY != Top) Box.XorPixel(x, LastY, Key);
  }
  // Rows Top and LastY are already drawn, so corners are touched once.
  for (int32_t y = Top + 1; y < LastY; ++y) {
    Box.XorPixel(Left, y, Key);
    if (LastX != Left) Box.XorPixel(LastX, y, Key);
  }
}

// Bresenham's line from A up to, not including, B.
void Line(TPaintBox& Box, QRgb Key, TIntPoint A, TIntPoint B) {
  // Differences are formed in 64 bits, so extreme 32-bit points cannot overflow.
  int64_t x = A.X, y = A.Y;
  const int64_t dx = std::llabs(int64_t{B.X} - x), dy = -std::llabs(int64_t{B.Y} - y);
  const int64_t sx = x < B.X ? 1 : -1, sy = y < B.Y ? 1 : -1;
  int64_t Error = dx + dy;
  while (x != B.X || y != B.Y) {
    Box.XorPixel(static_cast<int>(x), static_cast<int>(y), Key);
    const int64_t Twice = 2 * Error;
    if (Twice >= dy) {
      Error += dy;
      x += sx;
    }
    if (Twice <= dx) {
      Error += dx;
      y += sy;
    }
  }
}

}  // namespace

void BoxRectangle(const TBoxCanvas& Canvas, TIntPoint A, TIntPoint B) {
  if (!Draws(Canvas.State)) return;
  Outline(Canvas.Box, NotXorKey(Canvas.State), std::min(A.X, B.X), std::min(A.Y, B.Y),
          std::max(A.X, B.X), std::max(A.Y, B.Y));
}

void BoxLine(const TBoxCanvas& Canvas, TIntPoint A, TIntPoint B) {
  if (!Draws(Canvas.State)) return;
  Line(Canvas.Box, NotXorKey(Canvas.State), A, B);
}

void DrawRubberRects(const TBoxCanvas& Canvas, TIntRect OldRect, TIntRect NewRect) {
  BoxRectangle(Canvas, {OldRect.Left, OldRect.Top}, {OldRect.Right, OldRect.Bottom});
  BoxRectangle(Canvas, {NewRect.Left, NewRect.Top}, {NewRect.Right, NewRect.Bottom});
  Canvas.Box.ShowScreen();
}

void DrawRubberLines(const TBoxCanvas& Canvas, TIntPoint A, TIntPoint B, TIntPoint C, TIntPoint D) {
  BoxLine(Canvas, A, B);
  BoxLine(Canvas, C, D);
  Canvas.Box.ShowScreen();
}
