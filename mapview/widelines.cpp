#include "mapview/widelines.h"

#include <algorithm>
#include <cmath>

namespace {

// An open interval of x, empty when From >= To.
struct TSpan {
  double From = 0, To = 0;
  bool Empty() const { return !(From < To); }
};

TSpan Ordered(double A, double B) { return A < B ? TSpan{A, B} : TSpan{B, A}; }

TSpan Intersect(TSpan A, TSpan B) { return {std::max(A.From, B.From), std::min(A.To, B.To)}; }

// Row Yc across the disc of radius R around (Cx, Cy).
TSpan DiscSpan(double Cx, double Cy, double R, double Yc) {
  const double Dy = Yc - Cy;
  if (!(std::fabs(Dy) < R)) return {};
  const double Half = std::sqrt(R * R - Dy * Dy);
  return {Cx - Half, Cx + Half};
}

// Row Yc across the band of points whose foot lies on segment A-B and whose
// distance from it is less than R.
TSpan BandSpan(double Ax, double Ay, double Bx, double By, double R, double Yc) {
  const double Dx = Bx - Ax, Dy = By - Ay;
  const double Length2 = Dx * Dx + Dy * Dy;
  if (Length2 == 0) return {};
  const double Length = std::sqrt(Length2);
  const double Across = Yc - Ay;
  // Distance: |Dx (Yc - Ay) - Dy (x - Ax)| < R |d|.
  TSpan Near;
  if (Dy == 0) {
    if (!(std::fabs(Across) < R)) return {};
    Near = {-HUGE_VAL, HUGE_VAL};
  } else {
    Near = Ordered(Ax + (Dx * Across - R * Length) / Dy, Ax + (Dx * Across + R * Length) / Dy);
  }
  // Foot on the segment: 0 <= Dx (x - Ax) + Dy (Yc - Ay) <= |d|^2.
  TSpan Along;
  if (Dx == 0) {
    const double T = Dy * Across;
    if (T < 0 || T > Length2) return {};
    Along = {-HUGE_VAL, HUGE_VAL};
  } else {
    Along = Ordered(Ax - Dy * Across / Dx, Ax + (Length2 - Dy * Across) / Dx);
  }
  return Intersect(Near, Along);
}

}  // namespace

TWideLines::TWideLines(int32_t Width, int32_t Height, int32_t PenWidth)
    : FWidth(Width), FHeight(Height), FFullRow(static_cast<std::size_t>(std::max(Height, 0))) {
  const int32_t Pen = std::max(PenWidth, 1);
  FRadius = Pen / 2.0;
  FOffset = Pen % 2 == 1 ? 0.5 : 0.0;
  FSkip = Pen / 8.0;
}

void TWideLines::AddPolyline(const QPoint* Points, std::size_t Count) {
  if (Count == 0) return;
  QPoint Kept = Points[0];
  if (Count == 1) AddCapsule(Kept.x() + FOffset, Kept.y() + FOffset, Kept.x() + FOffset, Kept.y() + FOffset);
  for (std::size_t i = 1; i < Count; ++i) {
    const QPoint P = Points[i];
    const double Dx = P.x() - Kept.x(), Dy = P.y() - Kept.y();
    if (i + 1 < Count && std::sqrt(Dx * Dx + Dy * Dy) < FSkip) continue;
    AddCapsule(Kept.x() + FOffset, Kept.y() + FOffset, P.x() + FOffset, P.y() + FOffset);
    Kept = P;
  }
}

void TWideLines::AddCapsule(double Ax, double Ay, double Bx, double By) {
  const double R = FRadius;
  // Rows whose centre y + 0.5 lies within R of the segment's rows.
  const double Low = std::ceil(std::min(Ay, By) - R - 0.5);
  const double High = std::floor(std::max(Ay, By) + R - 0.5);
  const int32_t First = static_cast<int32_t>(std::max(Low, 0.0));
  const int32_t Last = static_cast<int32_t>(std::min(High, FHeight - 1.0));
  for (int32_t y = First; y <= Last; ++y) {
    if (FFullRow[static_cast<std::size_t>(y)]) continue;
    const double Yc = y + 0.5;
    TSpan Row;
    bool Any = false;
    for (const TSpan Part : {DiscSpan(Ax, Ay, R, Yc), DiscSpan(Bx, By, R, Yc), BandSpan(Ax, Ay, Bx, By, R, Yc)}) {
      if (Part.Empty()) continue;
      Row = Any ? TSpan{std::min(Row.From, Part.From), std::max(Row.To, Part.To)} : Part;
      Any = true;
    }
    if (!Any) continue;
    // Columns whose centre x + 0.5 lies strictly inside the span.
    const double Left = std::max(std::floor(Row.From - 0.5) + 1, 0.0);
    const double Right = std::min(std::ceil(Row.To - 0.5) - 1, FWidth - 1.0);
    if (Left > Right) continue;
    FSpans.push_back({y, static_cast<int32_t>(Left), static_cast<int32_t>(Right)});
    if (Left == 0 && Right == FWidth - 1) FFullRow[static_cast<std::size_t>(y)] = true;
  }
}

void TWideLines::Fill(QImage& Image, QRgb Colour) {
  // The spans row by row (a counting sort), each row's from the left: then
  // each run of overlapping or touching spans is filled once.
  const std::size_t Rows = static_cast<std::size_t>(std::min(FHeight, Image.height()));
  std::vector<std::size_t> Start(Rows + 1, 0);
  for (const TRowSpan& S : FSpans)
    if (static_cast<std::size_t>(S.Row) < Rows) ++Start[static_cast<std::size_t>(S.Row) + 1];
  for (std::size_t y = 0; y < Rows; ++y) Start[y + 1] += Start[y];
  std::vector<std::pair<int32_t, int32_t>> ByRow(Start[Rows]);
  std::vector<std::size_t> Next(Start.begin(), Start.end() - 1);
  for (const TRowSpan& S : FSpans)
    if (static_cast<std::size_t>(S.Row) < Rows) ByRow[Next[static_cast<std::size_t>(S.Row)]++] = {S.First, S.Last};
  const int32_t LastColumn = Image.width() - 1;
  for (std::size_t y = 0; y < Rows; ++y) {
    const auto Begin = ByRow.begin() + static_cast<std::ptrdiff_t>(Start[y]);
    const auto End = ByRow.begin() + static_cast<std::ptrdiff_t>(Start[y + 1]);
    if (Begin == End) continue;
    std::sort(Begin, End);
    auto* Pixels = reinterpret_cast<QRgb*>(Image.scanLine(static_cast<int>(y)));
    for (auto It = Begin; It != End;) {
      const int32_t From = It->first;
      int32_t To = It->second;
      for (++It; It != End && It->first <= To + 1; ++It) To = std::max(To, It->second);
      if (From <= LastColumn) std::fill(Pixels + From, Pixels + std::min(To, LastColumn) + 1, Colour);
    }
  }
}
