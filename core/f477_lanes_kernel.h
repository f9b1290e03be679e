#pragma once
// The EGM96 synthesis of LaneCount points at once, one point per lane: every
// lane does the one-point engine's operations in the one-point engine's order
// (see f477.cpp), so that each lane's result has the same bits. Included only
// by the translation units built for a wider instruction set, and wholly in
// an unnamed namespace there: none of this code may be shared with code built
// for the baseline processor. For the same reason it calls no library
// template.
#include <cstdint>
#include <cstring>
#include <new>

#include "core/f477_lanes.h"

namespace {

using EGM96Model::GM;
using EGM96Model::NMax;
using EGM96Model::SemiMajorAxis;
using EGM96Model::ZeroDegreeTerm;
constexpr int32_t NPacked = (NMax + 1) * (NMax + 2) / 2;

constexpr int32_t PackedIndex(int32_t n, int32_t m) { return n * (n + 1) / 2 + m + 1; }
static_assert(PackedIndex(NMax, NMax) == NPacked);

// Vectors of 4 and 8 doubles.
typedef double TVector4 __attribute__((vector_size(4 * sizeof(double))));
typedef double TVector8 __attribute__((vector_size(8 * sizeof(double))));

// V holds one value of each point of a group.
template <typename V>
struct TLanes {
  static constexpr std::size_t LaneCount = sizeof(V) / sizeof(double);

  static void Load(V& To, const double* From) { std::memcpy(&To, From, sizeof To); }
  static void Store(double* To, const V& From) { std::memcpy(To, &From, sizeof From); }

  // The orders are taken in tiles of TileOrders: for every degree, a tile's
  // orders are added to the degree's sums one after another in ascending
  // order, as in the one-point engine, while their recursions keep their
  // last two values close at hand.
  using TTileRow = TVector8;  // one value of each order of a tile
  static constexpr int32_t TileOrders = sizeof(TTileRow) / sizeof(double);
  static void LoadRow(TTileRow& To, const double* From) { std::memcpy(&To, From, sizeof To); }

  // The work of one group of points, per lane.
  struct alignas(64) TWork {
    V SectoralP[NMax + 2];     // entry n+1 holds Pnn
    V CosThetaSqrt[NMax + 2];  // entry i holds sqrt(2i-1) cos theta
    V SinMLambda[NMax + 1];
    V CosMLambda[NMax + 1];
    V DegreeSum[NMax + 1];
    V DegreeSumC[NMax + 1];
  };

  const TEGM96LaneData& D;
  TWork& W;

  // The sectoral values, sqrt(2i-1) cos theta and the multiples of the
  // longitude, as LegendreFunctions and SinCosMLambda form them.
  void Prepare(const V& CosTheta, const V& SinTheta, const V& SinLon, const V& CosLon) {
    const double* SqrtN = D.SqrtN;
    const double* InvSqrtN = D.InvSqrtN;
    W.SectoralP[1] = V{} + 1.0;
    W.SectoralP[2] = SinTheta * SqrtN[3];
    for (int32_t j = 3; j <= NMax + 1; ++j) {
      int32_t d = j - 1;
      W.SectoralP[j] = ((SqrtN[2 * d + 1] * InvSqrtN[2 * d]) * SinTheta) * W.SectoralP[j - 1];
    }
    for (int32_t i = 2; i <= NMax + 1; ++i) W.CosThetaSqrt[i] = SqrtN[2 * i - 1] * CosTheta;
    W.SinMLambda[1] = SinLon;
    W.CosMLambda[1] = CosLon;
    W.SinMLambda[2] = (2.0 * CosLon) * SinLon;
    W.CosMLambda[2] = (2.0 * CosLon) * CosLon - 1;
    for (int32_t m = 3; m <= NMax; ++m) {
      W.SinMLambda[m] = (2.0 * CosLon) * W.SinMLambda[m - 1] - W.SinMLambda[m - 2];
      W.CosMLambda[m] = (2.0 * CosLon) * W.CosMLambda[m - 1] - W.CosMLambda[m - 2];
    }
  }

  double RecursionV(int32_t n, int32_t m) const {
    return (D.SqrtN[n + m - 1] * D.SqrtN[n - m - 1]) * D.InvSqrtN[2 * n - 3];
  }
  double RecursionF(int32_t n, int32_t m) const {
    return (D.SqrtN[2 * n + 1] * D.InvSqrtN[n + m]) * D.InvSqrtN[n - m];
  }

  // Adds the term of degree n, order m with Legendre value P to the degree's
  // sums; order 0 starts them.
  void AddTerm(int32_t n, int32_t m, const V& P) {
    const int32_t k = PackedIndex(n, m);
    if (m == 0) {
      W.DegreeSum[n] = P * D.PotentialC[k];
      W.DegreeSumC[n] = P * D.CorrectionC[k];
      return;
    }
    const V SinM = W.SinMLambda[m], CosM = W.CosMLambda[m];
    V TempC = D.CorrectionS[k] * SinM + D.CorrectionC[k] * CosM;
    V Temp = D.PotentialS[k] * SinM + D.PotentialC[k] * CosM;
    W.DegreeSumC[n] = P * TempC + W.DegreeSumC[n];
    W.DegreeSum[n] = P * Temp + W.DegreeSum[n];
  }

  // The orders M0..MEnd, degrees M0..NMax. Where an order starts (n = m and
  // n = m + 1) and in a partial tile every step is told apart; from degree
  // M0 + TileOrders + 1 on, all orders of a full tile are in the recursion.
  void SumTile(int32_t M0, int32_t MEnd) {
    V Last[TileOrders], BeforeLast[TileOrders];
    const bool FullTile = MEnd - M0 + 1 == TileOrders;
    const int32_t HeadEnd = FullTile ? M0 + TileOrders : NMax;
    for (int32_t n = M0; n <= HeadEnd && n <= NMax; ++n) {
      for (int32_t m = M0; m <= MEnd && m <= n; ++m) {
        const int32_t j = m - M0;
        V P;
        if (n == m) {
          P = W.SectoralP[m + 1];
        } else if (n == m + 1) {
          P = W.CosThetaSqrt[m + 2] * Last[j];
        } else {
          const double Vnm = RecursionV(n, m);
          P = (W.CosThetaSqrt[n] * Last[j] - Vnm * BeforeLast[j]) * RecursionF(n, m);
        }
        BeforeLast[j] = Last[j];
        Last[j] = P;
        if (n >= 2) AddTerm(n, m, P);
      }
    }
    if (!FullTile) return;
    if (M0 == 0) {
      SumTileBody<true>(M0, HeadEnd + 1, Last, BeforeLast);
    } else {
      SumTileBody<false>(M0, HeadEnd + 1, Last, BeforeLast);
    }
  }

  // Degrees From..NMax of the full tile from M0, whose orders all continue
  // their recursions from Last and BeforeLast. The recursion's factors of the
  // tile's orders at one degree are formed side by side, each as the
  // one-point engine forms it. In the first tile order 0 starts the sums.
  template <bool FirstTile>
  void SumTileBody(int32_t M0, int32_t From, const V* HeadLast, const V* HeadBeforeLast) {
    V Last[TileOrders], BeforeLast[TileOrders];
    for (int32_t j = 0; j < TileOrders; ++j) {
      Last[j] = HeadLast[j];
      BeforeLast[j] = HeadBeforeLast[j];
    }
    const int32_t Back = 2 * NMax + 1;  // SqrtNBackwards[Back - i] = SqrtN[i]
    V SinM[TileOrders], CosM[TileOrders];
    for (int32_t j = 0; j < TileOrders; ++j) {
      SinM[j] = W.SinMLambda[M0 + j];
      CosM[j] = W.CosMLambda[M0 + j];
    }
    for (int32_t n = From; n <= NMax; ++n) {
      // Entry j for order M0 + j: sqrt(n+m-1), sqrt(n-m-1), 1/sqrt(n+m), 1/sqrt(n-m).
      TTileRow SqrtSumLess1, SqrtDiffLess1, InvSqrtSum, InvSqrtDiff;
      LoadRow(SqrtSumLess1, D.SqrtN + n + M0 - 1);
      LoadRow(SqrtDiffLess1, D.SqrtNBackwards + Back - (n - M0 - 1));
      LoadRow(InvSqrtSum, D.InvSqrtN + n + M0);
      LoadRow(InvSqrtDiff, D.InvSqrtNBackwards + Back - (n - M0));
      const TTileRow RowV = (SqrtSumLess1 * SqrtDiffLess1) * D.InvSqrtN[2 * n - 3];
      const TTileRow RowF = (D.SqrtN[2 * n + 1] * InvSqrtSum) * InvSqrtDiff;
      const V CosThetaSqrtN = W.CosThetaSqrt[n];
      const int32_t k = PackedIndex(n, M0);
      const double* HC = D.PotentialC + k;
      const double* HS = D.PotentialS + k;
      const double* CC = D.CorrectionC + k;
      const double* CS = D.CorrectionS + k;
      V Sum = W.DegreeSum[n], SumC = W.DegreeSumC[n];
#pragma GCC unroll 8
      for (int32_t j = 0; j < TileOrders; ++j) {
        const V P = (CosThetaSqrtN * Last[j] - RowV[j] * BeforeLast[j]) * RowF[j];
        BeforeLast[j] = Last[j];
        Last[j] = P;
        if (FirstTile && j == 0) {
          Sum = P * HC[0];
          SumC = P * CC[0];
          continue;
        }
        V TempC = CS[j] * SinM[j] + CC[j] * CosM[j];
        V Temp = HS[j] * SinM[j] + HC[j] * CosM[j];
        SumC = P * TempC + SumC;
        Sum = P * Temp + Sum;
      }
      W.DegreeSum[n] = Sum;
      W.DegreeSumC[n] = SumC;
    }
  }

  // N of the group: the sums over all orders, then ComputeUndulation's end.
  void Undulation(const V& SinLon, const V& CosLon, const V& Gamma, const V& R, V& N) {
    for (int32_t M0 = 0; M0 <= NMax; M0 += TileOrders) {
      const int32_t MEnd = M0 + TileOrders - 1 < NMax ? M0 + TileOrders - 1 : NMax;
      SumTile(M0, MEnd);
    }
    const V AR = SemiMajorAxis / R;
    V ARN = AR;
    V A = V{};
    V AC = V{};
    for (int32_t n = 2; n <= NMax; ++n) {
      ARN = ARN * AR;
      AC = AC + W.DegreeSumC[n];
      A = W.DegreeSum[n] * ARN + A;
    }
    const V P10 = W.CosThetaSqrt[2] * W.SectoralP[1];
    const V P11 = W.SectoralP[2];
    const int32_t k00 = PackedIndex(0, 0), k10 = PackedIndex(1, 0), k11 = PackedIndex(1, 1);
    AC = P11 * (D.CorrectionS[k11] * SinLon + D.CorrectionC[k11] * CosLon) +
         (P10 * D.CorrectionC[k10] + (AC + D.CorrectionC[k00]));
    N = (AC / 100 + A * GM / (Gamma * R)) - ZeroDegreeTerm;
  }

  static void Synthesise(const TEGM96LaneData& Data, const TEGM96LanePoints& Points, double* N,
                         std::size_t Count) {
    TWork* Work = new TWork;
    TLanes Group{Data, *Work};
    for (std::size_t i = 0; i + LaneCount <= Count; i += LaneCount) {
      V CosTheta, SinTheta, SinLon, CosLon, Gamma, R, Result;
      Load(CosTheta, Points.CosTheta + i);
      Load(SinTheta, Points.SinTheta + i);
      Load(SinLon, Points.SinLon + i);
      Load(CosLon, Points.CosLon + i);
      Load(Gamma, Points.Gamma + i);
      Load(R, Points.R + i);
      Group.Prepare(CosTheta, SinTheta, SinLon, CosLon);
      Group.Undulation(SinLon, CosLon, Gamma, R, Result);
      Store(N + i, Result);
    }
    delete Work;
  }
};

}  // namespace
