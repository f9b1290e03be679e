#pragma once
// The rubber shapes of the map tools: a zoom band and a pan line drawn
// straight onto the paint box while the mouse drags, outside its paint
// handler, with a pen and brush (TCanvasState).
//
// Outlines and lines are one pixel wide, with the end pixels left out as a
// canvas leaves them: a rectangle from (L, T) to (R, B) covers the outline
// of columns L..R-1 and rows T..B-1, a line from A to B every pixel but B's.
// Pen mode not-xor turns each pixel into NOT (pen colour XOR pixel), so the
// same shape drawn twice in the same colour leaves the box as it was; every
// pixel of a shape is touched once, also at corners and where the outline
// folds onto itself. The box is drawn on in no other pen mode: a pen in
// copy mode draws nothing here.
#include "app/platform.h"
#include "mapview/mapview.h"

// A canvas on the paint box: the box, and the pen and brush it draws with.
struct TBoxCanvas {
  TPaintBox& Box;
  const TCanvasState& State;
};

// The rectangle outline with opposite corners A and B, in any order.
void BoxRectangle(const TBoxCanvas& Canvas, TIntPoint A, TIntPoint B);

// The line from A towards B.
void BoxLine(const TBoxCanvas& Canvas, TIntPoint A, TIntPoint B);

// The outline of OldRect and then that of NewRect (each given by two opposite
// corners, Left/Top and Right/Bottom, in any order), with the canvas's pen;
// the box shows them at once.
void DrawRubberRects(const TBoxCanvas& Canvas, TIntRect OldRect, TIntRect NewRect);

// The line from A towards B and then from C towards D; the box shows them at
// once.
void DrawRubberLines(const TBoxCanvas& Canvas, TIntPoint A, TIntPoint B, TIntPoint C, TIntPoint D);
