#pragma once
// Bitmap fonts for the texts drawn over the About window's scene: every
// printable character of a system font drawn once, in white on a transparent
// image, so that a text takes its colour from the object that draws it (the
// renderer multiplies the glyphs by the text's colour).
//
// Where the named font is not installed, the first installed stand-in is
// used: the About window's texts are set in fonts that few systems carry.
#include <QChar>
#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

class TBitmapFont {
public:
  // Family (or the first installed of StandIns), PixelSize pixels high.
  TBitmapFont(const QString& Family, const QStringList& StandIns, int PixelSize, bool Bold);

  // The glyph atlas: premultiplied ARGB, white glyphs, transparent elsewhere.
  const QImage& Atlas() const { return FAtlas; }
  float LineHeight() const { return FLineHeight; }

  struct TGlyph {
    QRect Cell;          // in the atlas: the glyph's box, the full line high
    float Advance = 0;   // pen movement to the next character
  };
  // The glyph of Ch; characters outside the font's range draw as "?".
  const TGlyph& Glyph(QChar Ch) const;

  // Width and height of Text at scale 1.
  QSizeF TextSize(const QString& Text) const;

  // One quad per visible glyph of Text, its top-left at Origin, stretched by
  // ScaleX and ScaleY: the screen rectangle and the atlas rectangle.
  struct TQuad {
    QRectF Screen;
    QRect Source;
  };
  std::vector<TQuad> Layout(const QString& Text, QPointF Origin, float ScaleX, float ScaleY) const;

  static constexpr char16_t FirstChar = 32;
  static constexpr char16_t LastChar = 126;

private:
  QImage FAtlas;
  float FLineHeight = 0;
  std::vector<TGlyph> FGlyphs;  // FirstChar .. LastChar
};

// The family of Family when installed, else of the first installed stand-in,
// else Family itself (Qt then picks its own replacement).
QString InstalledFamily(const QString& Family, const QStringList& StandIns);
