#include "mapview/coastlines.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>

#include "core/textlines.h"
#include "mapview/mapview.h"
#include "mapview/widelines.h"

namespace {

// The map pixel of a vertex, kept within a million pixels of the map: a
// latitude far beyond the poles gives a pixel the painter could not take,
// and one a million pixels away is off the map all the same.
QPoint CoastPixel(float Lon, float Lat, int32_t MapWidth, int32_t MapHeight) {
  constexpr int32_t Far = 1 << 20;
  const TIntPoint P = MapPixelOf(FoldLongitude(Lon, 360.0f), Lat, MapWidth, MapHeight);
  return QPoint(std::clamp(P.X, -Far, MapWidth + Far), std::clamp(P.Y, -Far, MapHeight + Far));
}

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

namespace {

// Whether the text after the file's last line break is a line the file ends
// inside: it holds something, and its last vertex is not three values (a
// vertex cut short, or nothing after the last comma), which would otherwise
// stay a vertex at (0, 0) and draw a line there.
bool IsCutShort(std::string_view LastLine) {
  if (TrimBlanks(LastLine).empty()) return false;
  const TFieldList Items = SplitFieldsStrict(LastLine, ',');
  return SplitFields(Items[Items.Count() - 1], ',').Count() != 3;
}

}  // namespace

void LoadCoastlineFile(const std::string& FileName, std::vector<TPolygonArray>& List) {
  QFile File(QString::fromStdString(FileName));
  if (!File.open(QIODevice::ReadOnly)) {
    if (!QFileInfo::exists(File.fileName())) throw EInOutError("File not found: file " + Quoted(FileName));
    throw EInOutError(File.errorString().toStdString() + ": file " + Quoted(FileName));
  }
  const QByteArray Text = File.readAll();
  if (File.error() != QFileDevice::NoError)
    throw EInOutError(File.errorString().toStdString() + ": file " + Quoted(FileName));
  TTextLines Lines(std::string_view(Text.constData(), static_cast<std::size_t>(Text.size())));
  std::string_view Line;
  for (int64_t Number = 1; Lines.Next(Line); ++Number) {
    if (!Lines.LineEnded() && IsCutShort(Line))
      throw EInOutError("File " + Quoted(FileName) + " ends inside line " + std::to_string(Number) +
                        ": the line is cut short.");
    AddCoastline(Line, List);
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
  TWideLines Coast(Bitmap.width(), Bitmap.height(), CoastlinePenWidth(Scale));
  const int64_t BreakDistance = Bitmap.width() / 4;
  std::vector<QPoint> Run;
  const auto DrawRun = [&] {
    if (Run.size() >= 2) Coast.AddPolyline(Run.data(), Run.size());
    Run.clear();
  };
  for (const TPolygonArray& Polyline : Lines) {
    for (int32_t j = 0; j < Polyline.Count; ++j) {
      const TPoint2D& Vertex = Polyline.Points[static_cast<std::size_t>(j)];
      const QPoint P = CoastPixel(Vertex.X, Vertex.Y, MapWidth, MapHeight);
      if (!Run.empty() && std::abs(int64_t{P.x()} - Run.back().x()) > BreakDistance) DrawRun();
      Run.push_back(P);
    }
    DrawRun();
  }
  Coast.Fill(Bitmap, qRgb(0, 0, 0));
}
