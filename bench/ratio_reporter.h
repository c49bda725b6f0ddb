#pragma once
// What every benchmark program prints after Google Benchmark's own table: for each case, the
// ratio of its median time to the median time of its baseline (the honest floor for the same
// work, run in the same process), and the goal where one is set.
//
// Medians are taken over the repetitions (--benchmark_repetitions=N), which the shared machine's
// noise disturbs least; when Google Benchmark reports aggregates only
// (--benchmark_report_aggregates_only) its own median is used, and a run without repetitions is
// its own median. Times are compared per iteration in seconds, whatever unit a case displays.
//
// Each ratio line is also appended to the file named by the environment variable
// TORVIK_BENCH_RATIOS, if set, so that `make bench` can print one table of every program's ratios
// at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
  std::string label;     // what is compared, as printed
  std::string run;       // the case's run name, as in the table ("BM_Read/64/real_time")
  std::string baseline;  // the baseline's run name
  double goal = 0;       // the ratio should be at most this; 0: reported without a goal
  // A run whose median comes off `run`'s before dividing: the part of the case's work that is
  // not the work the baseline stands for.
  std::string subtract = {};
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal, so that logs and the table file stay plain text.
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (r.run_type == Run::RT_Iteration) times_[r.run_name.str()].push_back(seconds);
      else if (r.aggregate_name == "median" && r.aggregate_unit == benchmark::kTime)
        medians_[r.run_name.str()] = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Seconds per iteration of `run`: the median over its repetitions; 0 when it did not run.
  double Median(const std::string& run) const {
    if (auto m = medians_.find(run); m != medians_.end()) return m->second;
    auto t = times_.find(run);
    if (t == times_.end() || t->second.empty()) return 0;
    std::vector<double> v = t->second;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

  // Prints one line per ratio whose runs both ran, under a heading, and appends them to the
  // shared table file.
  void PrintRatios(const std::string& program, const std::vector<Ratio>& ratios) const {
    std::FILE* table = nullptr;
    if (const char* path = std::getenv("TORVIK_BENCH_RATIOS"); path && *path) table = std::fopen(path, "a");
    std::printf("\nRatios of medians (%s)\n", program.c_str());
    for (const Ratio& ratio : ratios) {
      double run = Median(ratio.run), base = Median(ratio.baseline);
      if (!ratio.subtract.empty()) {
        double part = Median(ratio.subtract);
        run = part > 0 ? run - part : 0;
      }
      if (run <= 0 || base <= 0) {
        std::printf("  %-66s   (not run)\n", ratio.label.c_str());
        continue;
      }
      const std::string line = Line(ratio, run / base);
      std::printf("  %s\n", line.c_str());
      if (table) std::fprintf(table, "%-22s %s\n", program.c_str(), line.c_str());
    }
    if (table) std::fclose(table);
  }

 private:
  static std::string Line(const Ratio& ratio, double value) {
    char text[256];
    if (ratio.goal > 0)
      std::snprintf(text, sizeof text, "%-66s %7.2fx  goal <= %.2fx  %s", ratio.label.c_str(), value,
                    ratio.goal, value <= ratio.goal ? "met" : "MISSED");
    else std::snprintf(text, sizeof text, "%-66s %7.2fx", ratio.label.c_str(), value);
    return text;
  }

  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> medians_;
};

// The main of a benchmark program: runs the cases the command line selects, prints the ratios,
// then `after` (for figures that are not ratios of times).
inline int Main(int argc, char** argv, const std::vector<Ratio>& ratios,
                const std::function<void(const RatioReporter&)>& after = {}) {
  std::string program = argc > 0 ? argv[0] : "bench";
  if (auto slash = program.rfind('/'); slash != std::string::npos) program = program.substr(slash + 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios(program, ratios);
  if (after) after(reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench
