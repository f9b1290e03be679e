#pragma once
// World coastlines: the coastline file and its drawing onto a map image.
//
// File: one polyline per line (core/textlines.h: CR LF, LF or CR ends it);
// vertices separated by "," alone (double quotes honoured, a trailing comma
// gives a last, empty vertex); a vertex is "longitude latitude height"
// separated by blanks, decimal degrees with ".".
// A vertex of other than three parts stays a vertex at (0, 0); the height is
// never read. Longitudes may be given in any range and are brought into
// 0..360 only when drawn.
#include <QImage>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/utilities.h"

// Appends the polyline of one line of the file to List; a line of fewer than
// two vertices gives none. Raises EConvertError for a vertex of three parts
// whose latitude or longitude (tested in that order) is no number; List is
// then unchanged.
void AddCoastline(std::string_view Line, std::vector<TPolygonArray>& List);

// Appends every polyline of the coastline file FileName to List. Raises
// EInOutError naming the file when it cannot be opened or read, and naming
// the file and the line when the file ends inside its last vertex (a file
// cut short: that line is not added); and the conversion error of
// AddCoastline. The polylines of the lines before stay in List.
void LoadCoastlineFile(const std::string& FileName, std::vector<TPolygonArray>& List);

// Black coastline pen width at view Scale (paint-box pixels per degree):
// 30 / Scale truncated toward zero, but 3 for 20 < Scale <= 25 and 2 above
// 25.
int32_t CoastlinePenWidth(double Scale);

// Draws every polyline of Lines onto Bitmap, whose pixels are those of a
// MapWidth x MapHeight map (MapPixelOf), with the pen of Scale. A polyline
// is broken wherever two consecutive vertices lie more than a quarter of the
// bitmap's width apart horizontally (where it crosses longitude 0 = 360).
void DrawCoastlinesOn(QImage& Bitmap, double Scale, const std::vector<TPolygonArray>& Lines,
                      int32_t MapWidth, int32_t MapHeight);
