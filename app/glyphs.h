#pragma once
// The program's own pictures, drawn in code: the application icon, the
// glyphs of the main window's buttons and the images of its two tool bars.
#include <QIcon>
#include <QPixmap>

// A globe in the colours of the geoid map: the splash picture and the
// windows' icon.
QPixmap AppIconPixmap(int Size);
QIcon AppIcon();

// Main tool bar (24 x 24): open a coordinates file, save the results.
QIcon OpenFileImage();
QIcon SaveAsImage();

// A white arrow on a green disc (32 x 32), pointing left or right.
QIcon ArrowDiscGlyph(bool PointsRight);
// A green arrow pointing right (32 x 32), the Compute glyph.
QIcon ComputeGlyph();

// Map tool bar (16 x 16).
QIcon ZoomInImage();
QIcon ZoomOutImage();
QIcon ZoomWindowImage();
QIcon PanImage();
QIcon ZoomExtentImage();
