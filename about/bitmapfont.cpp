/*
 * Builds a glyph atlas for the printable ASCII range, drawn in white on a transparent image, and
 * lays text out as quads over it. The constructor first measures each glyph and gives it a cell,
 * starting a new row whenever the next cell would pass the atlas width. Only then does it size the
 * image to the rows used and paint every glyph. Glyph sends characters outside the range to '?'.
 * TextSize and Layout both move the pen by each glyph's advance, so a measured width matches the
 * laid-out text at scale 1.
 */
#include "about/bitmapfont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace {

// Atlas layout: rows of cells, each cell the glyph's advance (rounded up)
// plus a margin that keeps filtered neighbours apart.
constexpr int AtlasWidth = 512;
constexpr int Margin = 2;

}  // namespace

QString InstalledFamily(const QString& Family, const QStringList& StandIns) {
  const QStringList Installed = QFontDatabase::families();
  // Matching ignores case, and the name is returned as the caller spelled it.
  if (Installed.contains(Family, Qt::CaseInsensitive)) return Family;
  for (const QString& StandIn : StandIns)
    if (Installed.contains(StandIn, Qt::CaseInsensitive)) return StandIn;
  return Family;
}

TBitmapFont::TBitmapFont(const QString& Family, const QStringList& StandIns, int PixelSize, bool Bold) {
  QFont Font(InstalledFamily(Family, StandIns));
  Font.setPixelSize(PixelSize);
  Font.setBold(Bold);
  Font.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF Metrics(Font);
  // The line height is rounded up to whole pixels; every cell is this tall, plus Margin between
  // rows.
  FLineHeight = float(std::ceil(Metrics.height()));
  const int CellHeight = int(FLineHeight) + Margin;

  // Place the cells first, then draw them all into one image.
  FGlyphs.resize(LastChar - FirstChar + 1);
  int X = 0, Y = 0;
  for (char16_t Ch = FirstChar; Ch <= LastChar; ++Ch) {
    TGlyph& G = FGlyphs[Ch - FirstChar];
    G.Advance = float(Metrics.horizontalAdvance(QChar(Ch)));
    // Italic and bold glyphs can reach past their advance: give them room.
    const int Width = int(std::ceil(std::max<qreal>(G.Advance, Metrics.boundingRect(QChar(Ch)).right()))) + 1;
    if (X + Width + Margin > AtlasWidth) {
      X = 0;
      Y += CellHeight;
    }
    G.Cell = QRect(X, Y, Width, int(FLineHeight));
    X += Width + Margin;
  }
  // The height Y + CellHeight includes the last row, whose cells start at Y.
  FAtlas = QImage(AtlasWidth, Y + CellHeight, QImage::Format_ARGB32_Premultiplied);
  FAtlas.fill(Qt::transparent);
  QPainter Painter(&FAtlas);
  Painter.setFont(Font);
  Painter.setPen(Qt::white);
  Painter.setRenderHint(QPainter::TextAntialiasing);
  for (char16_t Ch = FirstChar; Ch <= LastChar; ++Ch) {
    const TGlyph& G = FGlyphs[Ch - FirstChar];
    // Each glyph's baseline is placed at the cell top plus the ascent, so descenders stay inside
    // the cell.
    Painter.drawText(QPointF(G.Cell.left(), G.Cell.top() + Metrics.ascent()), QString(QChar(Ch)));
  }
}

const TBitmapFont::TGlyph& TBitmapFont::Glyph(QChar Ch) const {
  const char16_t Code = Ch.unicode();
  if (Code < FirstChar || Code > LastChar) return FGlyphs['?' - FirstChar];
  return FGlyphs[Code - FirstChar];
}

QSizeF TBitmapFont::TextSize(const QString& Text) const {
  double Width = 0;
  for (QChar Ch : Text) Width += Glyph(Ch).Advance;
  // An empty text measures 0 x 0, not 0 wide and one line high.
  return QSizeF(Width, Text.isEmpty() ? 0 : FLineHeight);
}

std::vector<TBitmapFont::TQuad> TBitmapFont::Layout(const QString& Text, QPointF Origin, float ScaleX,
                                                    float ScaleY) const {
  std::vector<TQuad> Quads;
  Quads.reserve(Text.size());
  double Pen = Origin.x();
  for (QChar Ch : Text) {
    const TGlyph& G = Glyph(Ch);
    // Spaces produce no quad but still move the pen.
    if (Ch != QLatin1Char(' '))
      Quads.push_back({QRectF(Pen, Origin.y(), G.Cell.width() * ScaleX, G.Cell.height() * ScaleY), G.Cell});
    Pen += G.Advance * ScaleX;
  }
  return Quads;
}
