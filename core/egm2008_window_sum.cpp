/*
 * Evaluates a window spline as a double weighted sum: each node value Rows[i][j] is multiplied by
 * the row weight that place Y gives to i and the column weight that place X gives to j, and all
 * products are added. Each weight comes from the place's two unit vectors and two unit responses,
 * scaled by a, b, c and d. Generic takes any Count up to Size. Sse2, Avx2 and Avx512 take exactly
 * Size rows and columns and keep Generic's order of additions: even and odd rows in separate sums,
 * then column products in four sums by column mod 4. Best picks the widest kernel the processor
 * supports, and picks it once.
 */
#include "core/egm2008_window_sum.h"

#include <immintrin.h>

namespace Egm2008WindowSum {

// The vector kernels split the 20 columns into 10 pairs, 5 quads, or 8 + 8 + 4 lanes, so another
// Size would leave columns unread or read past a row.
static_assert(Size == 20, "the kernels are laid out for 20 rows and columns");

// Rows[i] points at the floats of window row i. The result is the sum over j of WX[j] times the
// sum over i of WY[i] Rows[i][j]. Count must not exceed Size, the length of the local arrays.
double Generic(const float* const* Rows, int32_t Count, const TSplinePlace& Y, const TSplinePlace& X) {
  auto Weight = [](const TSplinePlace& P, int32_t m) {
    // Weight of node m: a and b on the unit vectors pick out Y[J] and Y[J+1], while c and d on the
    // unit responses add the second-derivative terms. Weights2, Weights4 and Weights8 repeat these
    // additions in this order, lane by lane.
    return ((P.a * P.Unit0[m] + P.b * P.Unit1[m]) + P.c * P.Curvature0[m]) + P.d * P.Curvature1[m];
  };
  double Even[Size] = {}, Odd[Size] = {};
  for (int32_t i = 0; i < Count; ++i) {
    const double WY = Weight(Y, i);
    // Even and odd rows go to separate sums, as the vector kernels keep two halves, so a full
    // window is added here in the same order.
    double* Half = i % 2 == 0 ? Even : Odd;
    for (int32_t j = 0; j < Count; ++j) Half[j] += WY * Rows[i][j];
  }
  double Columns[Size];
  for (int32_t j = 0; j < Count; ++j) Columns[j] = Even[j] + Odd[j];
  double Sums[4] = {};
  // Four sums by j mod 4 match the four lanes of Avx2 and the pairing in Sse2 and Avx512; for
  // example, column 6 goes to Sums[2].
  for (int32_t j = 0; j < Count; ++j) Sums[j % 4] += Weight(X, j) * Columns[j];
  return (Sums[0] + Sums[1]) + (Sums[2] + Sums[3]);
}

// Two lanes to a register: the baseline of every x86-64 processor.
namespace {

// Weights of nodes m and m + 1 in one register, formed with the same order of additions as
// Generic's Weight.
inline __m128d Weights2(const TSplinePlace& P, int32_t m) {
  const __m128d a = _mm_set1_pd(P.a), b = _mm_set1_pd(P.b), c = _mm_set1_pd(P.c), d = _mm_set1_pd(P.d);
  return _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(a, _mm_loadu_pd(P.Unit0 + m)), _mm_mul_pd(b, _mm_loadu_pd(P.Unit1 + m))),
                               _mm_mul_pd(c, _mm_loadu_pd(P.Curvature0 + m))),
                    _mm_mul_pd(d, _mm_loadu_pd(P.Curvature1 + m)));
}

}  // namespace

double Sse2(const float* const* Rows, const TSplinePlace& Y, const TSplinePlace& X) {
  constexpr int32_t Pairs = Size / 2;
  alignas(16) double WY[Size];
  for (int32_t k = 0; k < Pairs; ++k) _mm_store_pd(WY + 2 * k, Weights2(Y, 2 * k));
  __m128d Halves[2][Pairs];  // the even rows' sums, the odd rows'
  for (auto& Half : Halves)
    for (__m128d& Sum : Half) Sum = _mm_setzero_pd();
  auto AddRow = [&](int32_t i, __m128d* Sums) {
    const __m128d Weight = _mm_set1_pd(WY[i]);
    // k steps over two register pairs at a time: four floats at columns 2k to 2k+3 are split into
    // a low pair for Sums[k] and a high pair for Sums[k+1], so the 20 floats take five loads.
    for (int32_t k = 0; k < Pairs; k += 2) {
      const __m128 Values = _mm_loadu_ps(Rows[i] + 2 * k);
      Sums[k] = _mm_add_pd(Sums[k], _mm_mul_pd(Weight, _mm_cvtps_pd(Values)));
      Sums[k + 1] = _mm_add_pd(Sums[k + 1], _mm_mul_pd(Weight, _mm_cvtps_pd(_mm_movehl_ps(Values, Values))));
    }
  };
  for (int32_t i = 0; i < Size; i += 2) {
    AddRow(i, Halves[0]);
    AddRow(i + 1, Halves[1]);
  }
  __m128d Columns[Pairs];
  for (int32_t k = 0; k < Pairs; ++k) Columns[k] = _mm_add_pd(Halves[0][k], Halves[1][k]);
  // Columns 4m and 4m + 1 go to the first pair of sums, 4m + 2 and 4m + 3 to the second.
  __m128d Sums[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
  // Pair k holds columns 2k and 2k+1, so even k lands on j mod 4 = 0 and 1 and odd k on 2 and 3;
  // Low and High then end up as Generic's Sums[0..3].
  for (int32_t k = 0; k < Pairs; ++k) Sums[k % 2] = _mm_add_pd(Sums[k % 2], _mm_mul_pd(Weights2(X, 2 * k), Columns[k]));
  double Low[2], High[2];
  _mm_storeu_pd(Low, Sums[0]);
  _mm_storeu_pd(High, Sums[1]);
  return (Low[0] + Low[1]) + (High[0] + High[1]);
}

// Four lanes to a register; the register of sums holds Sums[0..3].
namespace {

__attribute__((target("avx2"))) inline __m256d Weights4(const TSplinePlace& P, int32_t m) {
  const __m256d a = _mm256_set1_pd(P.a), b = _mm256_set1_pd(P.b), c = _mm256_set1_pd(P.c), d = _mm256_set1_pd(P.d);
  return _mm256_add_pd(
      _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a, _mm256_loadu_pd(P.Unit0 + m)), _mm256_mul_pd(b, _mm256_loadu_pd(P.Unit1 + m))),
                    _mm256_mul_pd(c, _mm256_loadu_pd(P.Curvature0 + m))),
      _mm256_mul_pd(d, _mm256_loadu_pd(P.Curvature1 + m)));
}

}  // namespace

__attribute__((target("avx2"))) double Avx2(const float* const* Rows, const TSplinePlace& Y, const TSplinePlace& X) {
  constexpr int32_t Quads = Size / 4;
  alignas(32) double WY[Size];
  // Row weights are written in five four-lane stores; the 32-byte alignment of WY is required by
  // the aligned store.
  for (int32_t k = 0; k < Quads; ++k) _mm256_store_pd(WY + 4 * k, Weights4(Y, 4 * k));
  __m256d Halves[2][Quads];  // the even rows' sums, the odd rows'
  for (auto& Half : Halves)
    for (__m256d& Sum : Half) Sum = _mm256_setzero_pd();
  auto AddRow = [&](int32_t i, __m256d* Sums) __attribute__((target("avx2"))) {
    const __m256d Weight = _mm256_broadcast_sd(WY + i);
    for (int32_t k = 0; k < Quads; ++k)
      Sums[k] = _mm256_add_pd(Sums[k], _mm256_mul_pd(Weight, _mm256_cvtps_pd(_mm_loadu_ps(Rows[i] + 4 * k))));
  };
  for (int32_t i = 0; i < Size; i += 2) {
    AddRow(i, Halves[0]);
    AddRow(i + 1, Halves[1]);
  }
  __m256d Columns[Quads];
  for (int32_t k = 0; k < Quads; ++k) Columns[k] = _mm256_add_pd(Halves[0][k], Halves[1][k]);
  __m256d Sums = _mm256_setzero_pd();
  // Quad k holds columns 4k to 4k+3, so lane l of Sums gathers columns l, 4+l and so on in order,
  // just as Generic's Sums[l] does.
  for (int32_t k = 0; k < Quads; ++k) Sums = _mm256_add_pd(Sums, _mm256_mul_pd(Weights4(X, 4 * k), Columns[k]));
  double S[4];
  _mm256_storeu_pd(S, Sums);
  return (S[0] + S[1]) + (S[2] + S[3]);
}

// Eight lanes to a register for lanes 0 to 15, four for 16 to 19.
namespace {

// The plain AVX-512 conversion and extraction fill unused lanes from an
// undefined register, which g++ 12 reports as uninitialised; these
// zero-filling forms with every lane on give the same values.
__attribute__((target("avx512f"))) inline __m512d Widen8(const float* Values) {
  return _mm512_maskz_cvtps_pd(0xFF, _mm256_loadu_ps(Values));
}
// Half 0 gives lanes 0 to 3 and Half 1 gives lanes 4 to 7.
template <int Half>
__attribute__((target("avx512f"))) inline __m256d Lanes4(__m512d Values) {
  return _mm512_maskz_extractf64x4_pd(0xF, Values, Half);
}

__attribute__((target("avx512f"))) inline __m512d Weights8(const TSplinePlace& P, int32_t m) {
  const __m512d a = _mm512_set1_pd(P.a), b = _mm512_set1_pd(P.b), c = _mm512_set1_pd(P.c), d = _mm512_set1_pd(P.d);
  return _mm512_add_pd(
      _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(a, _mm512_loadu_pd(P.Unit0 + m)), _mm512_mul_pd(b, _mm512_loadu_pd(P.Unit1 + m))),
                    _mm512_mul_pd(c, _mm512_loadu_pd(P.Curvature0 + m))),
      _mm512_mul_pd(d, _mm512_loadu_pd(P.Curvature1 + m)));
}

}  // namespace

__attribute__((target("avx512f"))) double Avx512(const float* const* Rows, const TSplinePlace& Y,
                                                  const TSplinePlace& X) {
  alignas(64) double WY[Size + 4];  // 24: three full registers; the last four lanes are not used
  _mm512_store_pd(WY, Weights8(Y, 0));
  _mm512_store_pd(WY + 8, Weights8(Y, 8));
  // Rows 16 to 19 take one four-lane store; WY[20..23] stay unset, and AddRow reads only
  // WY[0..19].
  _mm256_store_pd(WY + 16, Weights4(Y, 16));
  // [0] the even rows' sums, [1] the odd rows'.
  __m512d Sums0[2] = {_mm512_setzero_pd(), _mm512_setzero_pd()}, Sums8[2] = {_mm512_setzero_pd(), _mm512_setzero_pd()};
  __m256d Sums16[2] = {_mm256_setzero_pd(), _mm256_setzero_pd()};
  auto AddRow = [&](int32_t i, int32_t h) __attribute__((target("avx512f"))) {
    const __m512d Weight = _mm512_set1_pd(WY[i]);
    const float* Row = Rows[i];
    Sums0[h] = _mm512_add_pd(Sums0[h], _mm512_mul_pd(Weight, Widen8(Row)));
    Sums8[h] = _mm512_add_pd(Sums8[h], _mm512_mul_pd(Weight, Widen8(Row + 8)));
    // Columns 16 to 19 go in a four-lane register, weighted by the same row weight broadcast.
    Sums16[h] = _mm256_add_pd(Sums16[h], _mm256_mul_pd(_mm256_broadcast_sd(WY + i), _mm256_cvtps_pd(_mm_loadu_ps(Row + 16))));
  };
  for (int32_t i = 0; i < Size; i += 2) {
    AddRow(i, 0);
    AddRow(i + 1, 1);
  }
  const __m512d Columns0 = _mm512_add_pd(Sums0[0], Sums0[1]), Columns8 = _mm512_add_pd(Sums8[0], Sums8[1]);
  const __m256d Columns16 = _mm256_add_pd(Sums16[0], Sums16[1]);
  const __m512d Products0 = _mm512_mul_pd(Weights8(X, 0), Columns0);
  const __m512d Products8 = _mm512_mul_pd(Weights8(X, 8), Columns8);
  const __m256d Products16 = _mm256_mul_pd(Weights4(X, 16), Columns16);
  // Sums[j mod 4] in order of j: columns 0-3, 4-7, 8-11, 12-15, 16-19.
  __m256d Sums = _mm256_setzero_pd();
  // Adding the four-lane halves in column order keeps each lane's additions in Generic's order:
  // lane l sees columns l, 4+l, 8+l, 12+l and 16+l.
  Sums = _mm256_add_pd(Sums, Lanes4<0>(Products0));
  Sums = _mm256_add_pd(Sums, Lanes4<1>(Products0));
  Sums = _mm256_add_pd(Sums, Lanes4<0>(Products8));
  Sums = _mm256_add_pd(Sums, Lanes4<1>(Products8));
  Sums = _mm256_add_pd(Sums, Products16);
  double S[4];
  _mm256_storeu_pd(S, Sums);
  return (S[0] + S[1]) + (S[2] + S[3]);
}

bool HasAvx2() { return __builtin_cpu_supports("avx2"); }

bool HasAvx512() { return __builtin_cpu_supports("avx512f"); }

TKernel Best() {
  // A function-local static, so the processor check runs once, on the first call, and every later
  // call returns the same kernel. __builtin_cpu_init comes first so the supports queries have
  // their data even if Best runs during static initialisation.
  static const TKernel Chosen = [] {
    __builtin_cpu_init();
    // Widest first: AVX-512F, then AVX2, else SSE2, which every x86-64 processor has.
    return HasAvx512() ? Avx512 : HasAvx2() ? Avx2 : Sse2;
  }();
  return Chosen;
}

}  // namespace Egm2008WindowSum
