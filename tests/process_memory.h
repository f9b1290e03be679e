#pragma once
// The process's memory figures, for the tests and benchmarks that bound what
// a path costs: the resident set now and its peak since the last reset.
#include <cstdlib>
#include <fstream>
#include <string>

// A field of /proc/self/status in megabytes ("VmRSS", "VmHWM").
inline double StatusMegabytes(const std::string& Field) {
  std::ifstream Status("/proc/self/status");
  std::string Line;
  while (std::getline(Status, Line))
    if (Line.compare(0, Field.size() + 1, Field + ":") == 0) return std::atof(Line.c_str() + Field.size() + 1) / 1024.0;
  return 0;
}

// Starts a new peak: the kernel's high-water mark of the resident set falls
// back to what is resident now.
inline void ResetPeakMemory() {
  std::ofstream ClearRefs("/proc/self/clear_refs");
  ClearRefs << "5";
}
