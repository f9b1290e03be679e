// The text facilities on the program's hot paths: the EGM96 engine splits
// and parses 10 MB of coefficient text at start-up, and a point file of a
// million points is split, parsed and written back with FormatFixed. The
// goal of each benchmark stands in its name.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/utilities.h"

namespace {

const std::string CoefficientLine = "   2   0 -0.484165371736E-03  0.000000000000E+00  0.35610635E-10  0.00000000E+00";

void BM_ParseFloat_goal_under_100ns(benchmark::State& state) {
  const std::vector<std::string> texts = {"-0.484165371736E-03", "47.123456789", "  8.25", "0.53739154E-10", "-106.5"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseFloat(texts[i]));
    i = (i + 1) % texts.size();
  }
}
BENCHMARK(BM_ParseFloat_goal_under_100ns);

void BM_ParseInt_goal_under_50ns(benchmark::State& state) {
  const std::vector<std::string> texts = {"2", "360", "  17", "$1F"};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseInt(texts[i]));
    i = (i + 1) % texts.size();
  }
}
BENCHMARK(BM_ParseInt_goal_under_50ns);

void BM_SplitFields_coefficient_line_goal_under_500ns(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SplitFields(CoefficientLine, '\t'));
}
BENCHMARK(BM_SplitFields_coefficient_line_goal_under_500ns);

void BM_SplitFields_point_line_goal_under_300ns(benchmark::State& state) {
  const std::string line = "P1017,47.1234567,8.7654321,512.345,  48.1234, 464.222";
  for (auto _ : state) benchmark::DoNotOptimize(SplitFields(line, ','));
}
BENCHMARK(BM_SplitFields_point_line_goal_under_300ns);

// A million computed points write N and H each: 0.4 s for the lot.
void BM_FormatFixed_goal_under_200ns(benchmark::State& state) {
  const double values[] = {48.12345678, -106.5, 0.00001, 1234567.5, 12.34565};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFixed(values[i], 4, 8));
    i = (i + 1) % std::size(values);
  }
}
BENCHMARK(BM_FormatFixed_goal_under_200ns);

// Split and parse every line of the EGM96 potential file (5 MB, 65,338
// lines), as the engine does: start-up may spend at most 100 ms on both
// coefficient files, so 50 ms on this one.
void BM_EGM96_potential_file_goal_under_50ms(benchmark::State& state) {
  std::ifstream file(std::string(ONDAVIS_DATA_DIR) + "geoids/egm96");
  if (!file) {
    state.SkipWithError("geoids/egm96 not found");
    return;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(std::move(line));
  for (auto _ : state) {
    double sum = 0;
    for (const std::string& line : lines) {
      const TFieldList fields = SplitFields(line, '\t');
      sum += ParseInt(fields[0]) + ParseInt(fields[1]) + ParseFloat(fields[2]) + ParseFloat(fields[3]) +
             ParseFloat(fields[4]) + ParseFloat(fields[5]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines.size()));
  state.SetLabel(std::to_string(lines.size()) + " lines");
}
BENCHMARK(BM_EGM96_potential_file_goal_under_50ms)->Unit(benchmark::kMillisecond);

}  // namespace
