#include "core/egm2008_window_sum.h"

#include <immintrin.h>

namespace Egm2008WindowSum {

static_assert(Size == 20, "the kernels are laid out for 20 columns");

// Two columns to a register: the baseline of every x86-64 processor.
double Sse2(const float* const* Rows, const double* WeightsY, const double* WeightsX) {
  constexpr int32_t Pairs = Size / 2;
  __m128d Columns[Pairs];
  for (__m128d& Column : Columns) Column = _mm_setzero_pd();
  for (int32_t i = 0; i < Size; ++i) {
    const __m128d Weight = _mm_set1_pd(WeightsY[i]);
    for (int32_t k = 0; k < Pairs; k += 2) {
      const __m128 Values = _mm_loadu_ps(Rows[i] + 2 * k);
      Columns[k] = _mm_add_pd(Columns[k], _mm_mul_pd(Weight, _mm_cvtps_pd(Values)));
      Columns[k + 1] = _mm_add_pd(Columns[k + 1], _mm_mul_pd(Weight, _mm_cvtps_pd(_mm_movehl_ps(Values, Values))));
    }
  }
  // Columns 4m and 4m + 1 go to the first pair of sums, 4m + 2 and 4m + 3 to the second.
  __m128d Sums[2] = {_mm_setzero_pd(), _mm_setzero_pd()};
  for (int32_t k = 0; k < Pairs; ++k)
    Sums[k % 2] = _mm_add_pd(Sums[k % 2], _mm_mul_pd(_mm_loadu_pd(WeightsX + 2 * k), Columns[k]));
  double Low[2], High[2];
  _mm_storeu_pd(Low, Sums[0]);
  _mm_storeu_pd(High, Sums[1]);
  return (Low[0] + Low[1]) + (High[0] + High[1]);
}

// Four columns to a register; each register holds Sums[0..3] for its columns.
__attribute__((target("avx2"))) double Avx2(const float* const* Rows, const double* WeightsY,
                                             const double* WeightsX) {
  constexpr int32_t Quads = Size / 4;
  __m256d Columns[Quads];
  for (__m256d& Column : Columns) Column = _mm256_setzero_pd();
  for (int32_t i = 0; i < Size; ++i) {
    const __m256d Weight = _mm256_set1_pd(WeightsY[i]);
    for (int32_t k = 0; k < Quads; ++k)
      Columns[k] = _mm256_add_pd(Columns[k], _mm256_mul_pd(Weight, _mm256_cvtps_pd(_mm_loadu_ps(Rows[i] + 4 * k))));
  }
  __m256d Sums = _mm256_setzero_pd();
  for (int32_t k = 0; k < Quads; ++k) Sums = _mm256_add_pd(Sums, _mm256_mul_pd(_mm256_loadu_pd(WeightsX + 4 * k), Columns[k]));
  double S[4];
  _mm256_storeu_pd(S, Sums);
  return (S[0] + S[1]) + (S[2] + S[3]);
}

// The plain AVX-512 conversion and extraction fill unused lanes from an
// undefined register, which g++ 12 reports as uninitialised; these
// zero-filling forms with every lane on give the same values.
__attribute__((target("avx512f"))) inline __m512d Widen8(const float* Values) {
  return _mm512_maskz_cvtps_pd(0xFF, _mm256_loadu_ps(Values));
}
template <int Half>
__attribute__((target("avx512f"))) inline __m256d Lanes4(__m512d Values) {
  return _mm512_maskz_extractf64x4_pd(0xF, Values, Half);
}

// Eight columns to a register for columns 0 to 15, four for 16 to 19.
__attribute__((target("avx512f"))) double Avx512(const float* const* Rows, const double* WeightsY,
                                                  const double* WeightsX) {
  __m512d Columns0 = _mm512_setzero_pd(), Columns8 = _mm512_setzero_pd();
  __m256d Columns16 = _mm256_setzero_pd();
  for (int32_t i = 0; i < Size; ++i) {
    const __m512d Weight = _mm512_set1_pd(WeightsY[i]);
    const float* Row = Rows[i];
    Columns0 = _mm512_add_pd(Columns0, _mm512_mul_pd(Weight, Widen8(Row)));
    Columns8 = _mm512_add_pd(Columns8, _mm512_mul_pd(Weight, Widen8(Row + 8)));
    Columns16 = _mm256_add_pd(Columns16, _mm256_mul_pd(_mm256_set1_pd(WeightsY[i]), _mm256_cvtps_pd(_mm_loadu_ps(Row + 16))));
  }
  const __m512d Products0 = _mm512_mul_pd(_mm512_loadu_pd(WeightsX), Columns0);
  const __m512d Products8 = _mm512_mul_pd(_mm512_loadu_pd(WeightsX + 8), Columns8);
  const __m256d Products16 = _mm256_mul_pd(_mm256_loadu_pd(WeightsX + 16), Columns16);
  // Sums[j mod 4] in order of j: columns 0-3, 4-7, 8-11, 12-15, 16-19.
  __m256d Sums = _mm256_setzero_pd();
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
  static const TKernel Chosen = [] {
    __builtin_cpu_init();
    return HasAvx512() ? Avx512 : HasAvx2() ? Avx2 : Sse2;
  }();
  return Chosen;
}

}  // namespace Egm2008WindowSum
