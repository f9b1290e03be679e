#pragma once
// Coefficient files for EGM96 fixtures. The engine takes a file only when it
// holds a line for every (degree, order) pair (degrees 0..360 of the
// corrections, 2..360 of the potential): these helpers put a line of zeros
// for every pair in front of a test's own lines, which then win, as the
// later line of a pair always does.
#include <cstdint>
#include <string>

#include "core/f477.h"

// Lines "n m 0 0" (Fields 4) or "n m 0 0 0 0" (Fields 6) for every pair of
// degrees FirstDegree..360.
inline std::string ZeroCoefficientLines(int32_t FirstDegree, int32_t Fields) {
  std::string Lines;
  const std::string Zeros = Fields == 4 ? " 0 0\n" : " 0 0 0 0\n";
  for (int32_t n = FirstDegree; n <= TEGM96Undulation::NMax; ++n)
    for (int32_t m = 0; m <= n; ++m) Lines += std::to_string(n) + ' ' + std::to_string(m) + Zeros;
  return Lines;
}

inline const std::string& ZeroCorrections() {
  static const std::string Lines = ZeroCoefficientLines(0, 4);
  return Lines;
}

inline const std::string& ZeroPotential() {
  static const std::string Lines = ZeroCoefficientLines(2, 6);
  return Lines;
}

// A complete correction file, and a complete potential file, whose pairs
// are zero except those that Lines gives.
inline std::string CompleteCorrections(const std::string& Lines) { return ZeroCorrections() + Lines; }
inline std::string CompletePotential(const std::string& Lines) { return ZeroPotential() + Lines; }
