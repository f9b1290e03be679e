#pragma once
// The EGM96 synthesis written step by step as the straightforward reference:
// arrays numbered from 1, one order of Legendre functions at a time in a work
// array copied into the packed array, the sectoral values recomputed for
// every order. The engine's Compute must give the same bits; the benchmark
// measures both.
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/f477.h"
#include "core/utilities.h"

class TLiteralEGM96Synthesis {
public:
  static constexpr int32_t NMax = TEGM96Undulation::NMax;

  // Reads the coefficients of Engine (which must outlive this object).
  explicit TLiteralEGM96Synthesis(const TEGM96Undulation& Engine)
      : PotentialC(Engine.PotentialC), PotentialS(Engine.PotentialS),
        CorrectionC(Engine.CorrectionC), CorrectionS(Engine.CorrectionS) {}

  // N (m) at Latitude, Longitude (degrees; a longitude beyond a turn folded
  // in degrees first, as the engine's own rule).
  double Compute(double Latitude, double Longitude) {
    return GeoidUndulationAt(Latitude / 57.29577951308232, EngineLongitude(Longitude) / 57.29577951308232,
                             NMax, NMax + 1);
  }

private:
  // The packed index written out here rather than taken from the engine, so
  // that a fault in the engine's index cannot hide in both.
  static int32_t K(int32_t n, int32_t m) {
    return static_cast<int32_t>(static_cast<int64_t>(n) * (n + 1) / 2 + m + 1);
  }

  double GeoidUndulationAt(double Lat, double Lon, int32_t MaxDegree, int32_t OrderCount) {
    double LatC, Gamma, R;
    GeocentricRadiusAndGravity(Lat, Lon, LatC, Gamma, R);
    double Theta = 1.5707963267948966 - LatC;
    for (int32_t m = 0; m <= OrderCount - 1; ++m) {
      LegendreFunctions(m, Theta, OrderP, MaxDegree);
      for (int32_t n = m; n <= MaxDegree; ++n) LegendreP[K(n, m)] = OrderP[n + 1];
    }
    SinCosMLambda(Lon, MaxDegree);
    return ComputeUndulation(MaxDegree, Gamma, R);
  }

  static void GeocentricRadiusAndGravity(double Lat, double Lon, double& LatC, double& Gamma,
                                         double& R) {
    double S2 = std::sin(Lat) * std::sin(Lat);
    double W = std::sqrt(1 - 0.00669437999013 * S2);
    double Nphi = 6378137 / W;
    double T = std::cos(Lat) * Nphi;
    double X = std::cos(Lon) * T;
    double Y = std::sin(Lon) * T;
    double Z = std::sin(Lat) * (Nphi * 0.99330562000987);
    R = std::sqrt(Z * Z + (Y * Y + X * X));
    LatC = std::atan(Z / std::sqrt(Y * Y + X * X));
    Gamma = (0.00193185265246 * S2 + 1) * 9.7803253359 / std::sqrt(1 - 0.00669437999013 * S2);
  }

  void LegendreFunctions(int32_t m, double Theta, std::vector<double>& P, int32_t MaxDegree) {
    if (SqrtTablesReady == 0) {
      SqrtTablesReady = 1;
      for (int32_t i = 1; i <= 2 * MaxDegree + 1; ++i) {
        SqrtN[i] = std::sqrt(static_cast<double>(i));
        InvSqrtN[i] = 1 / SqrtN[i];
      }
    }
    CosTheta = std::cos(Theta);
    SinTheta = std::sin(Theta);
    SectoralP[1] = 1;
    SectoralP[2] = SinTheta * SqrtN[3];
    for (int32_t j = 3; j <= m + 1; ++j) {
      int32_t d = j - 1;
      SectoralP[j] = ((SqrtN[2 * d + 1] * InvSqrtN[2 * d]) * SinTheta) * SectoralP[j - 1];
    }
    P[m + 1] = SectoralP[m + 1];
    if (m + 1 > MaxDegree) return;
    P[m + 2] = (SqrtN[2 * m + 3] * CosTheta) * P[m + 1];
    for (int32_t n = m + 2; n <= MaxDegree; ++n) {
      double u = (SqrtN[2 * n - 1] * CosTheta) * P[n];
      double v = ((SqrtN[n + m - 1] * SqrtN[n - m - 1]) * InvSqrtN[2 * n - 3]) * P[n - 1];
      double f = (SqrtN[2 * n + 1] * InvSqrtN[n + m]) * InvSqrtN[n - m];
      P[n + 1] = (u - v) * f;
    }
  }

  void SinCosMLambda(double Lon, int32_t MaxDegree) {
    double s = std::sin(Lon);
    double c = std::cos(Lon);
    SinMLambda[1] = s;
    CosMLambda[1] = c;
    SinMLambda[2] = (2 * c) * s;
    CosMLambda[2] = (2 * c) * c - 1;
    for (int32_t m = 3; m <= MaxDegree; ++m) {
      SinMLambda[m] = (2 * c) * SinMLambda[m - 1] - SinMLambda[m - 2];
      CosMLambda[m] = (2 * c) * CosMLambda[m - 1] - CosMLambda[m - 2];
    }
  }

  double ComputeUndulation(int32_t MaxDegree, double Gamma, double R) {
    const std::vector<double>& P = LegendreP;
    const auto& HC = PotentialC;
    const auto& HS = PotentialS;
    const auto& CC = CorrectionC;
    const auto& CS = CorrectionS;
    const std::vector<double>& SL = SinMLambda;
    const std::vector<double>& CL = CosMLambda;
    double AR = 6378137 / R;
    double ARN = AR;
    double A = 0;
    double AC = 0;
    int32_t k = 3;
    for (int32_t n = 2; n <= MaxDegree; ++n) {
      ARN = ARN * AR;
      k = k + 1;
      double SUM = P[k] * HC[k];
      double SUMC = P[k] * CC[k];
      for (int32_t m = 1; m <= n; ++m) {
        k = k + 1;
        double TEMPC = CS[k] * SL[m] + CC[k] * CL[m];
        double TEMP = HS[k] * SL[m] + HC[k] * CL[m];
        SUMC = P[k] * TEMPC + SUMC;
        SUM = P[k] * TEMP + SUM;
      }
      AC = AC + SUMC;
      A = SUM * ARN + A;
    }
    AC = P[3] * (CS[3] * SL[1] + CC[3] * CL[1]) + (P[2] * CC[2] + (AC + CC[1]));
    return (AC / 100 + A * 3.986004418e14 / (Gamma * R)) - 0.53;
  }

  const TEGM96Undulation::TPackedArray& PotentialC;
  const TEGM96Undulation::TPackedArray& PotentialS;
  const TEGM96Undulation::TPackedArray& CorrectionC;
  const TEGM96Undulation::TPackedArray& CorrectionS;

  std::vector<double> LegendreP = std::vector<double>(TEGM96Undulation::NPacked + 1);
  std::vector<double> SqrtN = std::vector<double>(2 * NMax + 2);
  std::vector<double> InvSqrtN = std::vector<double>(2 * NMax + 2);
  int32_t SqrtTablesReady = 0;
  double CosTheta = 0;
  double SinTheta = 0;
  std::vector<double> SectoralP = std::vector<double>(NMax + 2);
  std::vector<double> OrderP = std::vector<double>(NMax + 2);
  std::vector<double> SinMLambda = std::vector<double>(NMax + 1);
  std::vector<double> CosMLambda = std::vector<double>(NMax + 1);
};
