// Compute and point navigation of the main window: N (and H = h - N) for the
// typed point with the chosen model, the recomputation of every imported
// point, and stepping through the imported points.
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "app/angleinput.h"
#include "app/main.h"
#include "app/platform.h"
#include "app/pointlist.h"
#include "core/egm2008_full_grid.h"
#include "core/f477.h"
#include "core/utilities.h"
#include "core/workers.h"

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;  // pi/180

// The item of cmbGeoidModel that is EGM2008; the other one, 0, is EGM96.
constexpr int ModelEGM2008 = 1;

// The least number of points that is worth a thread of its own: a few
// milliseconds of work.
constexpr std::size_t EGM96PointsPerPart = 64;
constexpr std::size_t EGM2008PointsPerPart = 4096;

// N of every point on all cores, each with the bits of ComputeEGM96At. The
// engine is left holding the last point, as after one computation per point.
std::vector<double> EGM96Undulations(TEGM96Undulation& Engine, const TPointList& Points) {
  const std::size_t Count = Points.Latitudes().size();
  std::vector<double> N(Count);
  RunInParts(Count, EGM96PointsPerPart, [&](std::size_t Begin, std::size_t End) {
    Engine.ComputeMany(Points.Latitudes().data() + Begin, Points.Longitudes().data() + Begin,
                       N.data() + Begin, End - Begin);
  });
  if (Count > 0) {
    Engine.Latitude = Points.Latitudes().back();
    Engine.Longitude = Points.Longitudes().back();
    Engine.Undulation = N.back();
  }
  return N;
}

// The same with ComputeEGM2008At, by the interpolation that UseBilinear
// chooses now.
std::vector<double> EGM2008Undulations(TEGM2008FullGrid& Engine, const TPointList& Points) {
  const std::size_t Count = Points.Latitudes().size();
  std::vector<double> N(Count);
  const bool Bilinear = Engine.UseBilinear;
  RunInParts(Count, EGM2008PointsPerPart, [&](std::size_t Begin, std::size_t End) {
    for (std::size_t i = Begin; i < End; ++i) {
      N[i] = Engine.UndulationAt(Points.Latitudes()[i] * DegreesToRadians,
                                 EngineLongitude(Points.Longitudes()[i]) * DegreesToRadians, Bilinear);
    }
  });
  if (Count > 0) {
    Engine.Latitude = Points.Latitudes().back() * DegreesToRadians;
    Engine.Longitude = EngineLongitude(Points.Longitudes().back()) * DegreesToRadians;
    Engine.Undulation = N.back();
  }
  return N;
}

}  // namespace

int32_t TfrmMain::RunEGM2008At(double Lat, double Lon) {
  FEGM2008->Latitude = Lat * DegreesToRadians;
  FEGM2008->Longitude = EngineLongitude(Lon) * DegreesToRadians;
  return FEGM2008->Compute();
}

double TfrmMain::ComputeEGM2008At(double Lat, double Lon) {
  RunEGM2008At(Lat, Lon);
  return FEGM2008->Undulation;
}

double TfrmMain::ComputeEGM96At(double Lat, double Lon) {
  FEGM96->Latitude = Lat;
  FEGM96->Longitude = Lon;
  FEGM96->Compute();
  return FEGM96->Undulation;
}

// The fields come from the point list, which holds each point in its own
// data order.
TPoint2D TfrmMain::ShowPoint(int32_t Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FLines.size())
    throw EStringListError("List index (" + std::to_string(Index) + ") out of bounds");
  const std::size_t Point = static_cast<std::size_t>(Index);
  const TOrderLayout& L = FLines.Layout();
  // Empty for a field that the line does not hold.
  const auto FieldText = [this, Point](int32_t Field) {
    std::string_view Text;
    FLines.Field(Point, Field, Text);
    return QString::fromStdString(std::string(Text));
  };
  // All five boxes show this one point: a field that its line lacks (no
  // height in this order, no N and H before Compute) empties its box rather
  // than leave another point's value there.
  txtLat->setText(FieldText(L.Latitude));
  txtLong->setText(FieldText(L.Longitude()));
  txtEllHi->setText(FieldText(L.Height()));
  txtVardel->setText(FieldText(L.GeoidField()));
  txtMslHi->setText(FieldText(L.OrthometricField()));
  // Folded while exact: a float holds a huge longitude only roughly.
  return Point2D(static_cast<float>(FoldLongitude(FLines.Longitudes()[Point], 360.0)),
                 static_cast<float>(FLines.Latitudes()[Point]));
}

void TfrmMain::cmdComputeClick(QObject*) {
  const std::string LatText = txtLat->text().toStdString();
  const std::string LongText = txtLong->text().toStdString();
  const bool LatRead = IsValidAngle(LatText);
  const double Latitude = LatRead ? ParseAngle(LatText) : 0.0;
  const bool LongRead = IsValidAngle(LongText);
  const double Longitude = LongRead ? ParseAngle(LongText) : 0.0;
  if (!LatRead && !LongRead) {
    ShowMessage("Input latitude/longitufe is not valid.");
    return;
  }
  if (!LatRead) {
    ShowMessage("Input latitude is not valid.");
    return;
  }
  if (!LongRead) {
    ShowMessage("Input longitude is not valid.");
    return;
  }
  const std::string HeightText = txtEllHi->text().toStdString();
  const bool HeightRead = IsValidAngle(HeightText);
  const double Height = HeightRead ? ParseAngle(HeightText) : 0.0;
  // A latitude beyond a pole or a value that is no finite number would give
  // a number that only looks like a result: nothing is computed.
  if (!IsComputableLatitude(Latitude)) {
    ShowMessage(std::isfinite(Latitude) ? "Input latitude must lie between -90 and 90 degrees."
                                        : "Input latitude is not valid.");
    return;
  }
  if (!IsComputableValue(Longitude)) {
    ShowMessage("Input longitude is not valid.");
    return;
  }
  if (HeightRead && !IsComputableValue(Height)) {
    ShowMessage("Input ellipsoidal height is not valid.");
    return;
  }

  const int Model = cmbGeoidModel->currentIndex();
  double N = 0;
  if (Model == ModelEGM2008) {
    // The typed point is always the spline, whatever the map's read-out
    // left, and so are the imported points that ComputePointList computes
    // after it.
    THourglass Busy;
    FEGM2008->UseBilinear = false;
    N = ComputeEGM2008At(Latitude, Longitude);
  } else {
    N = ComputeEGM96At(Latitude, Longitude);
  }
  FHasResult = true;
  // With points loaded, the batch below ends by showing the list's current
  // point in the boxes and marking it on the map. The typed point is marked
  // only when no batch does so: the map and the boxes agree, and the map is
  // repainted once.
  const bool BatchShowsAPoint = FPointsLoaded == 1 && !FLines.empty();
  if (!BatchShowsAPoint) PlaceMarker(Longitude, Latitude);
  txtVardel->setText(QString::fromStdString(FormatFixed(N, 4, 8)));
  // An empty text is never valid, so HeightRead also says it is not empty.
  // Without a height this point has no H: an earlier point's must not stand
  // beside its N.
  txtMslHi->setText(HeightRead ? QString::fromStdString(FormatFixed(Height - N, 3, 8)) : QString());

  if (FPointsLoaded == 1) ComputePointList(Model);
}

// In three steps: the points' coordinates (and heights) are the arrays of
// the point list, N of all of them is computed on every core, and the list
// stores N and H with the points. The list was parsed by the import, so
// no point can fail to convert here.
void TfrmMain::ComputePointList(int Model) {
  const std::vector<double> N = Model == ModelEGM2008 ? EGM2008Undulations(*FEGM2008, FLines)
                                                      : EGM96Undulations(*FEGM96, FLines);
  FLines.SetUndulations(N);
  FGrid->FillFromList(FLines);
  // The boxes, the grid's current row and the marker stay on the point that
  // Next and Previous step from, now with its new N. After an import that
  // took no point the list is empty: nothing to show.
  if (FLines.empty()) return;
  ShowCurrentPoint();
}

void TfrmMain::ClearResults() {
  txtVardel->clear();
  txtMslHi->clear();
  if (!FLines.Computed()) return;
  FLines.ClearUndulations();
  FGrid->FillFromList(FLines);
}

void TfrmMain::cmdNextClick(QObject*) {
  if (FLines.size() < 2 || FCurrentIndex >= static_cast<int32_t>(FLines.size()) - 1) return;
  ++FCurrentIndex;
  ShowCurrentPoint();
}

void TfrmMain::cmdPrevClick(QObject*) {
  if (FLines.size() < 2 || FCurrentIndex <= 0) return;
  --FCurrentIndex;
  ShowCurrentPoint();
}

void TfrmMain::ShowCurrentPoint() {
  // Rows 0 and 1 of the grid are its titles.
  SelectGridRow(FCurrentIndex + TVardelGrid::FixedRows);
  const TPoint2D P = ShowPoint(FCurrentIndex);
  PlaceMarker(P.X, P.Y);
}

void TfrmMain::SelectGridRow(int32_t Row) {
  const int Column = FGrid->currentIndex().isValid() ? FGrid->currentIndex().column() : 0;
  FGrid->setCurrentIndex(FGrid->model()->index(Row - TVardelGrid::FixedRows, Column));
}
