// Compute and point navigation of the main window: N (and H = h - N) for the
// typed point with the chosen model, the recomputation of every imported
// point, and stepping through the imported points.
#include <cstddef>
#include <exception>
#include <string>
#include <vector>

#include "app/angleinput.h"
#include "app/main.h"
#include "app/platform.h"
#include "app/pointfiles.h"
#include "core/egm2008_full_grid.h"
#include "core/f477.h"
#include "core/utilities.h"
#include "core/workers.h"

namespace {

constexpr double DegreesToRadians = 0.017453292519943295;  // pi/180

// The items of cmbGeoidModel.
constexpr int ModelEGM96 = 0;
constexpr int ModelEGM2008 = 1;

// The least number of points that is worth a thread of its own: a few
// milliseconds of work.
constexpr std::size_t EGM96PointsPerPart = 64;
constexpr std::size_t EGM2008PointsPerPart = 4096;

// Where a point line of a data order keeps its values: field indexes from 0,
// Height -1 for the orders without a height; OwnFields is the number of the
// point's own fields, before N and H.
struct TPointLayout {
  int32_t Latitude;
  int32_t Longitude;
  int32_t Height;
  int32_t OwnFields;
  // Fields of a computed line: the point's own, then N, then H if any.
  int32_t GeoidField() const { return OwnFields; }
  int32_t OrthometricField() const { return OwnFields + 1; }
  bool HasHeight() const { return Height >= 0; }
};

TPointLayout LayoutOf(int32_t DataOrder) {
  switch (DataOrder) {
    case doPNE: return {1, 2, -1, 3};
    case doPNEZ: return {1, 2, 3, 4};
    case doNEZ: return {0, 1, 2, 3};
    default: return {0, 1, -1, 2};  // doNE
  }
}

QString FieldText(const TFieldList& Fields, int32_t Index) {
  return QString::fromStdString(Fields[Index]);
}

// The hourglass for the length of a scope, also when an error leaves it.
struct THourglass {
  THourglass() { ShowHourglass(); }
  ~THourglass() { RestoreCursor(); }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};

// The points of the batch, column by column: each point's own fields joined
// as its line begins after Compute, and its numbers.
struct TPointColumns {
  std::vector<std::string> OwnFields;
  std::vector<double> Latitude;
  std::vector<double> Longitude;
  std::vector<double> Height;  // 0 for the orders without a height
};

// The points of Lines in the layout L, up to the first line that does not
// convert, whose error is kept in BadLine.
TPointColumns ReadPoints(const std::vector<std::string>& Lines, const TPointLayout& L,
                         std::exception_ptr& BadLine) {
  TPointColumns Points;
  std::vector<std::string> Own(static_cast<std::size_t>(L.OwnFields));
  try {
    for (const std::string& Text : Lines) {
      const TFieldList F = SplitFields(Text, ',');
      const double Latitude = ParseFloat(F[L.Latitude]);
      const double Longitude = ParseFloat(F[L.Longitude]);
      const double Height = L.HasHeight() ? ParseFloat(F[L.Height]) : 0.0;
      // Rebuilt from the point's own fields, so N and H are replaced, never
      // appended; joined so that a quoted point id splits back unchanged.
      for (int32_t k = 0; k < L.OwnFields; ++k) Own[static_cast<std::size_t>(k)] = F[k];
      Points.OwnFields.push_back(JoinPointFields(TFieldList(Own)));
      Points.Latitude.push_back(Latitude);
      Points.Longitude.push_back(Longitude);
      Points.Height.push_back(Height);
    }
  } catch (...) {
    BadLine = std::current_exception();
  }
  return Points;
}

// N of every point on all cores, each with the bits of ComputeEGM96At. The
// engine is left holding the last point, as after one computation per point.
std::vector<double> EGM96Undulations(TEGM96Undulation& Engine, const TPointColumns& Points) {
  const std::size_t Count = Points.Latitude.size();
  std::vector<double> N(Count);
  RunInParts(Count, EGM96PointsPerPart, [&](std::size_t Begin, std::size_t End) {
    Engine.ComputeMany(Points.Latitude.data() + Begin, Points.Longitude.data() + Begin,
                       N.data() + Begin, End - Begin);
  });
  if (Count > 0) {
    Engine.Latitude = Points.Latitude.back();
    Engine.Longitude = Points.Longitude.back();
    Engine.Undulation = N.back();
  }
  return N;
}

// The same with ComputeEGM2008At, by the interpolation that UseBilinear
// chooses now.
std::vector<double> EGM2008Undulations(TEGM2008FullGrid& Engine, const TPointColumns& Points) {
  const std::size_t Count = Points.Latitude.size();
  std::vector<double> N(Count);
  const bool Bilinear = Engine.UseBilinear;
  RunInParts(Count, EGM2008PointsPerPart, [&](std::size_t Begin, std::size_t End) {
    for (std::size_t i = Begin; i < End; ++i) {
      N[i] = Engine.UndulationAt(Points.Latitude[i] * DegreesToRadians,
                                 Points.Longitude[i] * DegreesToRadians, Bilinear);
    }
  });
  if (Count > 0) {
    Engine.Latitude = Points.Latitude.back() * DegreesToRadians;
    Engine.Longitude = Points.Longitude.back() * DegreesToRadians;
    Engine.Undulation = N.back();
  }
  return N;
}

}  // namespace

double TfrmMain::ComputeEGM2008At(double Lat, double Lon) {
  FEGM2008->Latitude = Lat * DegreesToRadians;
  FEGM2008->Longitude = Lon * DegreesToRadians;
  FEGM2008->Compute();
  return FEGM2008->Undulation;
}

double TfrmMain::ComputeEGM96At(double Lat, double Lon) {
  FEGM96->Latitude = Lat;
  FEGM96->Longitude = Lon;
  FEGM96->Compute();
  return FEGM96->Undulation;
}

TPoint2D TfrmMain::ShowPoint(int32_t DataOrder, int32_t Index) {
  if (Index < 0 || static_cast<std::size_t>(Index) >= FLines.size())
    throw EStringListError("List index (" + std::to_string(Index) + ") out of bounds");
  const TFieldList F = SplitFields(FLines[static_cast<std::size_t>(Index)], ',');
  const TPointLayout L = LayoutOf(DataOrder);
  txtLat->setText(FieldText(F, L.Latitude));
  txtLong->setText(FieldText(F, L.Longitude));
  if (F.Count() > L.GeoidField()) txtVardel->setText(FieldText(F, L.GeoidField()));
  // A line holds h, N and H together once computed; before that the boxes
  // keep their texts.
  if (L.HasHeight() && F.Count() > L.OrthometricField()) {
    txtEllHi->setText(FieldText(F, L.Height));
    txtMslHi->setText(FieldText(F, L.OrthometricField()));
  }
  // Longitude first, so that a line with two bad coordinates always names
  // the same field in its error.
  const float Longitude = static_cast<float>(ParseFloat(F[L.Longitude]));
  const float Latitude = static_cast<float>(ParseFloat(F[L.Latitude]));
  return Point2D(Longitude, Latitude);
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

  // The combo box admits no typed text, so one of its two items is always
  // selected; without a model there would be no N to show or store.
  const int Model = cmbGeoidModel->currentIndex();
  if (Model != ModelEGM96 && Model != ModelEGM2008) return;
  double N = 0;
  if (Model == ModelEGM2008) {
    // The typed point is always the spline, whatever the map's read-out left;
    // the imported points that follow keep the switch as it is now.
    THourglass Busy;
    FEGM2008->UseBilinear = false;
    N = ComputeEGM2008At(Latitude, Longitude);
  } else {
    N = ComputeEGM96At(Latitude, Longitude);
  }
  FHasResult = true;
  PlaceMarker(static_cast<float>(Longitude), static_cast<float>(Latitude));
  txtVardel->setText(QString::fromStdString(FormatFixed(N, 4, 8)));
  // An empty text is never valid, so HeightRead also says it is not empty.
  if (HeightRead) txtMslHi->setText(QString::fromStdString(FormatFixed(Height - N, 3, 8)));

  if (FPointsLoaded == 1) ComputePointList(Model);
}

// In three steps: the points' coordinates and heights are taken from the
// list, N of all of them is computed on every core, and the lines are
// rebuilt with N and H. A line that does not convert ends the batch as if
// the lines had been computed one after another: the lines before it are
// rewritten, it and the rest are not, and the grid is not refilled.
void TfrmMain::ComputePointList(int Model) {
  const TPointLayout L = LayoutOf(FDataOrder);
  std::exception_ptr BadLine;
  TPointColumns Points = ReadPoints(FLines, L, BadLine);
  const std::vector<double> N = Model == ModelEGM2008
                                    ? EGM2008Undulations(*FEGM2008, Points)
                                    : EGM96Undulations(*FEGM96, Points);
  for (std::size_t i = 0; i < N.size(); ++i) {
    std::string& Line = Points.OwnFields[i];
    Line += ',';
    Line += FormatFixed(N[i], 4, 8);
    if (L.HasHeight()) {
      Line += ',';
      Line += FormatFixed(Points.Height[i] - N[i], 3, 8);
    }
    FLines[i] = std::move(Line);
  }
  if (BadLine) std::rethrow_exception(BadLine);
  FGrid->FillFromList(FLines);
  // After an import that took no point the list is empty: nothing to show.
  if (!FLines.empty()) ShowPoint(FDataOrder, 0);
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
  const TPoint2D P = ShowPoint(FDataOrder, FCurrentIndex);
  PlaceMarker(P.X, P.Y);
}

void TfrmMain::SelectGridRow(int32_t Row) {
  const int Column = FGrid->currentIndex().isValid() ? FGrid->currentIndex().column() : 0;
  FGrid->setCurrentIndex(FGrid->model()->index(Row - TVardelGrid::FixedRows, Column));
}
