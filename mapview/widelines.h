#pragma once
// Wide polylines with round caps and joins, filled in one colour onto an
// image, fast at any pen width: every segment is a capsule (the segment
// widened by half the pen on every side, round at its ends), and the
// capsules of all polylines are gathered row by row and each row's union is
// filled once, so that overlapping capsules cost no second fill.
//
// Pixel rule: pixel (x, y) is covered when its centre (x + 0.5, y + 0.5)
// lies less than PenWidth / 2 from a segment. The segments join the vertex
// pixels' centres for odd pens and their top-left corners for even pens, so
// that a pen of w pixels covers exactly w rows of a horizontal line (w
// columns of a vertical one) and a 1-pixel pen the vertex pixels themselves.
//
// A vertex closer than PenWidth / 8 to the last one kept is passed over
// (the last vertex of a polyline never is): the outline moves by less than
// an eighth of the pen, while a wide pen no longer sweeps the same pixels
// again for every small step of a detailed line.
#include <QImage>
#include <QPoint>
#include <cstdint>
#include <vector>

class TWideLines {
public:
  // Polylines on an image of Width x Height pixels with a pen PenWidth
  // pixels wide (0 counts as 1).
  TWideLines(int32_t Width, int32_t Height, int32_t PenWidth);

  void AddPolyline(const QPoint* Points, std::size_t Count);

  // Fills everything added so far onto Image (QImage::Format_RGB32, of the
  // size given) in Colour.
  void Fill(QImage& Image, QRgb Colour);

private:
  // The columns First..Last of one row that one capsule covers.
  struct TRowSpan {
    int32_t Row, First, Last;
  };
  void AddCapsule(double Ax, double Ay, double Bx, double By);
  int32_t FWidth, FHeight;
  double FRadius, FOffset, FSkip;
  std::vector<TRowSpan> FSpans;
  // Rows that one span already covers whole: a very wide pen adds no more.
  std::vector<bool> FFullRow;
};
