#include "mapview/coastlines.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "mapview/mapview.h"

namespace {

// Longitude brought into 0..360 (360 stays 360) by whole turns. A longitude
// so large that adding a turn no longer changes it is first reduced
// exactly, or the turns would never end.
float NormalizedLongitude(float X) {
  if (std::fabs(X) > 1e6f) X = std::fmod(X, 360.0f);
  while (X < 0) X += 360;
  while (X > 360) X -= 360;
  return X;
}

// The map pixel of a vertex, kept within a million pixels of the map: a
// latitude far beyond the poles gives a pixel the painter could not take,
// and one a million pixels away is off the map all the same.
QPoint CoastPixel(float Lon, float Lat, int32_t MapWidth, int32_t MapHeight) {
  constexpr int32_t Far = 1 << 20;
  const TIntPoint P = MapPixelOf(NormalizedLongitude(Lon), Lat, MapWidth, MapHeight);
  return QPoint(std::clamp(P.X, -Far, MapWidth + Far), std::clamp(P.Y, -Far, MapHeight + Far));
}

// A black pen with round ends drawing straight into a Format_RGB32 image: a
// line covers the pixels within half the pen's width of it, so that
// consecutive lines join round. Drawn span by span, row by row: the world
// view's 19-pixel pen over some sixty thousand coastline segments, which a
// general stroker takes several times as long to outline and fill.
class TRoundPen {
public:
  TRoundPen(QImage& Image, int32_t Width)
      : FImage(Image),
        FRadius(std::max(Width, 1) * 0.5),
        // A pen of even width covers as many rows as its width, like the
        // painter's: the pixel's centre then lies half a pixel off the line.
        FShift(std::max(Width, 1) % 2 == 0 ? 0.5 : 0.0) {}

  void Line(QPoint From, QPoint To) {
    const double Ax = From.x(), Ay = From.y(), Bx = To.x(), By = To.y();
    const double Dx = Bx - Ax, Dy = By - Ay, Length = std::hypot(Dx, Dy);
    const int64_t Top = std::max<int64_t>(0, static_cast<int64_t>(std::floor(std::min(Ay, By) - FRadius - 1)));
    const int64_t Bottom = std::min<int64_t>(FImage.height() - 1,
                                             static_cast<int64_t>(std::ceil(std::max(Ay, By) + FRadius + 1)));
    for (int64_t Row = Top; Row <= Bottom; ++Row) {
      const double Y = static_cast<double>(Row) + FShift;
      double Left = HUGE_VAL, Right = -HUGE_VAL;
      Disc(Ax, Ay, Y, Left, Right);
      Disc(Bx, By, Y, Left, Right);
      if (Length > 0) Band(Ax, Ay, Dx / Length, Dy / Length, Length, Y, Left, Right);
      if (Left <= Right) Fill(Row, Left, Right);
    }
  }

private:
  // The pen's disc around (Cx, Cy) on the row at height Y.
  void Disc(double Cx, double Cy, double Y, double& Left, double& Right) const {
    const double Off = Y - Cy;
    if (std::fabs(Off) > FRadius) return;
    const double Half = std::sqrt(FRadius * FRadius - Off * Off);
    Left = std::min(Left, Cx - Half);
    Right = std::max(Right, Cx + Half);
  }

  // The band of the pen's width along the line from (Ax, Ay) in direction
  // (Ux, Uy) for Length, on the row at height Y: within the radius of the
  // line across it, and between its ends along it.
  void Band(double Ax, double Ay, double Ux, double Uy, double Length, double Y, double& Left,
            double& Right) const {
    const double Off = Y - Ay;
    double Low = -HUGE_VAL, High = HUGE_VAL;
    const auto Within = [&](double Coefficient, double From, double To) {
      // Coefficient * x + Constant in [From, To], x measured from Ax.
      if (Coefficient == 0) {
        if (From > 0 || To < 0) Low = HUGE_VAL;
        return;
      }
      const double P = From / Coefficient, Q = To / Coefficient;
      Low = std::max(Low, std::min(P, Q));
      High = std::min(High, std::max(P, Q));
    };
    // Across: |-Uy x + Ux Off| <= R; along: 0 <= Ux x + Uy Off <= Length.
    Within(-Uy, -FRadius - Ux * Off, FRadius - Ux * Off);
    Within(Ux, -Uy * Off, Length - Uy * Off);
    if (Low > High) return;
    Left = std::min(Left, Ax + Low);
    Right = std::max(Right, Ax + High);
  }

  void Fill(int64_t Row, double Left, double Right) {
    const int64_t First = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(Left - FShift)));
    const int64_t Last = std::min<int64_t>(FImage.width() - 1, static_cast<int64_t>(std::floor(Right - FShift)));
    if (First > Last) return;
    auto* Pixels = reinterpret_cast<uint32_t*>(FImage.scanLine(static_cast<int>(Row)));
    std::fill(Pixels + First, Pixels + Last + 1, 0xFF000000u);
  }

  QImage& FImage;
  const double FRadius;
  const double FShift;
};

}  // namespace

void AddCoastline(std::string_view Line, std::vector<TPolygonArray>& List) {
  const TFieldList Items = SplitFieldsStrict(Line, ',');
  if (Items.Count() < 2) return;
  TPolygonArray Polyline;
  Polyline.Count = Items.Count();
  Polyline.Points.assign(static_cast<std::size_t>(Items.Count()), TPoint2D{});
  for (int32_t i = 0; i < Items.Count(); ++i) {
    const TFieldList Parts = SplitFields(Items[i], ',');
    if (Parts.Count() != 3) continue;  // stays a vertex at (0, 0)
    const float Lat = static_cast<float>(ParseFloat(Parts[1]));
    const float Lon = static_cast<float>(ParseFloat(Parts[0]));
    Polyline.Points[static_cast<std::size_t>(i)] = Point2D(Lon, Lat);
  }
  List.push_back(std::move(Polyline));
}

void LoadCoastlineFile(const std::string& FileName, std::vector<TPolygonArray>& List) {
  QFile File(QString::fromStdString(FileName));
  if (!File.open(QIODevice::ReadOnly)) {
    if (!QFileInfo::exists(File.fileName())) throw EInOutError("File not found");
    throw EInOutError(File.errorString().toStdString());
  }
  const QByteArray Text = File.readAll();
  if (File.error() != QFileDevice::NoError) throw EInOutError(File.errorString().toStdString());
  // Lines end in LF or CR LF; the text after the last break is a line too.
  std::string_view Rest(Text.constData(), static_cast<std::size_t>(Text.size()));
  while (!Rest.empty()) {
    const std::size_t Break = Rest.find('\n');
    std::string_view Line = Rest.substr(0, Break);
    if (!Line.empty() && Line.back() == '\r') Line.remove_suffix(1);
    AddCoastline(Line, List);
    if (Break == std::string_view::npos) break;
    Rest.remove_prefix(Break + 1);
  }
}

int32_t CoastlinePenWidth(double Scale) {
  if (Scale > 20 && Scale <= 25) return 3;
  if (Scale > 25) return 2;
  const double Width = 30 / Scale;
  // A scale near 0 (a zoom window dragged far outside the paint box): a pen
  // wider than any map covers it all the same.
  return Width < 1e6 ? static_cast<int32_t>(Width) : 1000000;
}

void DrawCoastlinesOn(QImage& Bitmap, double Scale, const std::vector<TPolygonArray>& Lines,
                      int32_t MapWidth, int32_t MapHeight) {
  TRoundPen Pen(Bitmap, CoastlinePenWidth(Scale));
  const int64_t BreakDistance = Bitmap.width() / 4;
  for (const TPolygonArray& Polyline : Lines) {
    QPoint Previous;
    for (int32_t j = 0; j < Polyline.Count; ++j) {
      const TPoint2D& Vertex = Polyline.Points[static_cast<std::size_t>(j)];
      const QPoint P = CoastPixel(Vertex.X, Vertex.Y, MapWidth, MapHeight);
      // Where consecutive vertices lie a quarter of the map apart the pen
      // moves instead of drawing: the coastline crosses the map's edge.
      if (j > 0 && std::abs(int64_t{P.x()} - Previous.x()) <= BreakDistance) Pen.Line(Previous, P);
      Previous = P;
    }
  }
}
