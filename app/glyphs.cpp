/*
 * Draws each of the program's pictures in code on a transparent square pixmap, with antialiasing.
 * Each public function hands Draw a lambda that paints at side S; most give their coordinates as
 * fractions of S, so one drawing serves any size, while the 24-pixel tool bar images use fixed
 * pixels. RightArrow and Magnifier are shapes shared by several glyphs, and AppIcon gathers the
 * globe at five sizes into one icon.
 */
#include "app/glyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>

namespace {

QPixmap Draw(int Size, const std::function<void(QPainter&, double S)>& Paint) {
  QPixmap Pixmap(Size, Size);
  // A new pixmap's pixels are undefined until filled, so the corners outside each drawing are
  // cleared to transparent first.
  Pixmap.fill(Qt::transparent);
  QPainter P(&Pixmap);
  P.setRenderHint(QPainter::Antialiasing);
  Paint(P, Size);
  return Pixmap;
}

// An arrow pointing right inside the square (X, Y, S): a shaft and a head.
QPainterPath RightArrow(double X, double Y, double S) {
  // The shaft runs 0.38 to 0.62 of the height up to 0.55 of the width; the head widens to 0.15 to
  // 0.85 and ends at the right edge's middle. At X = 6.4 and S = 19.2 the tip lands at (25.6, 16).
  QPainterPath Path;
  Path.moveTo(X, Y + 0.38 * S);
  Path.lineTo(X + 0.55 * S, Y + 0.38 * S);
  Path.lineTo(X + 0.55 * S, Y + 0.15 * S);
  Path.lineTo(X + S, Y + 0.5 * S);
  Path.lineTo(X + 0.55 * S, Y + 0.85 * S);
  Path.lineTo(X + 0.55 * S, Y + 0.62 * S);
  Path.lineTo(X, Y + 0.62 * S);
  Path.closeSubpath();
  return Path;
}

// A magnifier: lens at the upper left, handle to the lower right.
void Magnifier(QPainter& P, double S) {
  // The handle is drawn first so that the lens, painted after it, covers the handle's inner end.
  P.setPen(QPen(QColor(90, 60, 30), 0.16 * S, Qt::SolidLine, Qt::RoundCap));
  P.drawLine(QPointF(0.62 * S, 0.62 * S), QPointF(0.92 * S, 0.92 * S));
  P.setPen(QPen(QColor(40, 40, 40), 0.08 * S));
  P.setBrush(QColor(220, 235, 255));
  P.drawEllipse(QRectF(0.06 * S, 0.06 * S, 0.6 * S, 0.6 * S));
}

}  // namespace

QPixmap AppIconPixmap(int Size) {
  return Draw(Size, [](QPainter& P, double S) {
    const QRectF Globe(0.04 * S, 0.04 * S, 0.92 * S, 0.92 * S);
    // The focus sits up and to the left of the centre so the globe looks lit from there: at S = 64
    // the centre is (22.4, 22.4) and the radius 38.4.
    QRadialGradient Sea(Globe.center() - QPointF(0.15 * S, 0.15 * S), 0.6 * S);
    Sea.setColorAt(0, QColor(120, 190, 255));
    Sea.setColorAt(1, QColor(20, 60, 170));
    P.setPen(Qt::NoPen);
    P.setBrush(Sea);
    P.drawEllipse(Globe);
    // Undulation bands of the map's spectral scale across the globe.
    P.save();
    // The bands run from x = 0 to S, so they are clipped to the globe's circle.
    QPainterPath Clip;
    Clip.addEllipse(Globe);
    P.setClipPath(Clip);
    const QColor Bands[] = {QColor(60, 200, 120), QColor(250, 220, 60), QColor(240, 120, 40),
                            QColor(210, 40, 40)};
    for (int i = 0; i < 4; ++i) {
      QPainterPath Band;
      // The four bands start at 0.22, 0.38, 0.54 and 0.70 of the side.
      const double Y = (0.22 + 0.16 * i) * S;
      Band.moveTo(0, Y);
      Band.cubicTo(0.3 * S, Y - 0.12 * S, 0.6 * S, Y + 0.14 * S, S, Y - 0.04 * S);
      P.setPen(QPen(Bands[i], 0.07 * S));
      P.setBrush(Qt::NoBrush);
      P.drawPath(Band);
    }
    // Graticule.
    P.setPen(QPen(QColor(255, 255, 255, 140), 0.02 * S));
    P.drawEllipse(QRectF(0.3 * S, 0.04 * S, 0.4 * S, 0.92 * S));
    P.drawLine(QPointF(0.5 * S, 0.04 * S), QPointF(0.5 * S, 0.96 * S));
    P.drawLine(QPointF(0.04 * S, 0.5 * S), QPointF(0.96 * S, 0.5 * S));
    // The clip goes with restore, so the rim drawn next keeps its full pen width outside the
    // circle too.
    P.restore();
    P.setPen(QPen(QColor(10, 30, 90), 0.03 * S));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(Globe);
  });
}

QIcon AppIcon() {
  QIcon Icon;
  // QIcon picks the pixmap nearest the size it is asked for, so each size is drawn rather than
  // scaled.
  for (int Size : {64, 48, 36, 32, 16}) Icon.addPixmap(AppIconPixmap(Size));
  return Icon;
}

QIcon OpenFileImage() {
  return QIcon(Draw(24, [](QPainter& P, double) {
    P.setPen(QPen(QColor(120, 90, 20), 1));
    P.setBrush(QColor(230, 190, 80));
    // Half-pixel coordinates put the 1-pixel pen on pixel centres, so the edges stay sharp.
    P.drawRect(QRectF(2.5, 6.5, 17, 13));
    P.setBrush(QColor(250, 220, 120));
    QPolygonF Flap({QPointF(5.5, 10.5), QPointF(22.5, 10.5), QPointF(19.5, 19.5), QPointF(2.5, 19.5)});
    P.drawPolygon(Flap);
    P.setPen(QPen(QColor(30, 120, 30), 2));
    P.drawLine(QPointF(15, 3), QPointF(20, 3));
    P.drawLine(QPointF(20, 3), QPointF(20, 8));
  }));
}

QIcon SaveAsImage() {
  return QIcon(Draw(24, [](QPainter& P, double) {
    P.setPen(QPen(QColor(20, 40, 90), 1));
    P.setBrush(QColor(60, 100, 190));
    P.drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 2, 2);
    P.setBrush(Qt::white);
    P.drawRect(QRectF(6.5, 3.5, 11, 7));
    P.setBrush(QColor(200, 200, 210));
    P.drawRect(QRectF(6.5, 14.5, 11, 6));
  }));
}

QIcon ArrowDiscGlyph(bool PointsRight) {
  return QIcon(Draw(32, [PointsRight](QPainter& P, double S) {
    QRadialGradient Disc(QPointF(0.4 * S, 0.35 * S), 0.6 * S);
    Disc.setColorAt(0, QColor(90, 200, 90));
    Disc.setColorAt(1, QColor(0, 110, 0));
    P.setPen(QPen(QColor(0, 80, 0), 1));
    P.setBrush(Disc);
    P.drawEllipse(QRectF(1, 1, S - 2, S - 2));
    // The disc is drawn before the mirror, so its light stays at the upper left; x becomes S - x,
    // and the arrow spanning 0.2S to 0.8S keeps its place but points left.
    if (!PointsRight) {
      P.translate(S, 0);
      P.scale(-1, 1);
    }
    P.setPen(Qt::NoPen);
    P.setBrush(Qt::white);
    P.drawPath(RightArrow(0.2 * S, 0.2 * S, 0.6 * S));
  }));
}

QIcon ComputeGlyph() {
  return QIcon(Draw(32, [](QPainter& P, double S) {
    QLinearGradient Fill(0, 0, 0, S);
    Fill.setColorAt(0, QColor(110, 220, 110));
    Fill.setColorAt(1, QColor(0, 128, 0));
    P.setPen(QPen(QColor(0, 80, 0), 1));
    P.setBrush(Fill);
    P.drawPath(RightArrow(0.06 * S, 0.06 * S, 0.88 * S));
  }));
}

QIcon ZoomInImage() {
  return QIcon(Draw(16, [](QPainter& P, double S) {
    Magnifier(P, S);
    P.setPen(QPen(Qt::black, 1.5));
    P.drawLine(QPointF(0.2 * S, 0.36 * S), QPointF(0.52 * S, 0.36 * S));
    P.drawLine(QPointF(0.36 * S, 0.2 * S), QPointF(0.36 * S, 0.52 * S));
  }));
}

QIcon ZoomOutImage() {
  return QIcon(Draw(16, [](QPainter& P, double S) {
    Magnifier(P, S);
    P.setPen(QPen(Qt::black, 1.5));
    P.drawLine(QPointF(0.2 * S, 0.36 * S), QPointF(0.52 * S, 0.36 * S));
  }));
}

QIcon ZoomWindowImage() {
  return QIcon(Draw(16, [](QPainter& P, double S) {
    P.setPen(QPen(Qt::black, 1, Qt::DashLine));
    P.setBrush(Qt::NoBrush);
    P.drawRect(QRectF(0.5, 0.5, S - 6, S - 6));
    // The translation is in scaled units: the magnifier moves by 0.65 × 0.6 = 0.39 of the side, to
    // the lower right of the dashed frame.
    P.scale(0.6, 0.6);
    P.translate(0.65 * S, 0.65 * S);
    Magnifier(P, S);
  }));
}

QIcon PanImage() {
  return QIcon(Draw(16, [](QPainter& P, double S) {
    P.setPen(QPen(QColor(40, 40, 40), 1.4, Qt::SolidLine, Qt::RoundCap));
    const double C = S / 2;
    P.drawLine(QPointF(1.5, C), QPointF(S - 1.5, C));
    P.drawLine(QPointF(C, 1.5), QPointF(C, S - 1.5));
    P.setBrush(QColor(40, 40, 40));
    // One arrowhead is turned by 0, 90, 180 and 270 degrees about the centre; its tip at C - 0.5
    // (7.5 for S = 16) stays inside the pixmap.
    for (int Turn = 0; Turn < 4; ++Turn) {
      P.save();
      P.translate(C, C);
      P.rotate(90 * Turn);
      P.drawPolygon(QPolygonF({QPointF(C - 0.5, 0), QPointF(C - 4.5, -3), QPointF(C - 4.5, 3)}));
      P.restore();
    }
  }));
}

QIcon ZoomExtentImage() {
  return QIcon(Draw(16, [](QPainter& P, double S) {
    QRadialGradient Sea(QPointF(0.4 * S, 0.4 * S), 0.6 * S);
    Sea.setColorAt(0, QColor(120, 190, 255));
    Sea.setColorAt(1, QColor(20, 60, 170));
    P.setPen(QPen(QColor(10, 30, 90), 1));
    P.setBrush(Sea);
    P.drawEllipse(QRectF(1.5, 1.5, S - 3, S - 3));
    P.setPen(QPen(QColor(60, 200, 120), 1.5));
    P.drawLine(QPointF(3, 0.45 * S), QPointF(S - 4, 0.55 * S));
  }));
}
