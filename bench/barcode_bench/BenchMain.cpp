// The entry of barcode_bench: runs every benchmark, then prints for each pair "<name>/vorla" and
// "<name>/zint" (after the benchmark function's name, as BENCHMARK_CAPTURE writes it) the symbols per
// second of both and the ratio (ours / zint; above 1 is faster).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

namespace
{

class RatioReporter : public benchmark::ConsoleReporter
{
  public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end() || run.run_type != Run::RT_Iteration)
                continue;
            std::string name = run.benchmark_name();
            if (const std::size_t first = name.find('/');
                first != std::string::npos && name.find('/', first + 1) != std::string::npos)
                name.erase(0, first + 1); // the function's name
            double &best = rates_[name];  // with --benchmark_repetitions the best round counts
            best = std::max(best, rate->second.value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-36s %14s %14s %8s\n", "symbology", "ours sym/s", "zint sym/s", "ratio");
        for (const auto &[name, ours] : rates_) {
            const std::size_t slash = name.rfind("/vorla");
            if (slash == std::string::npos)
                continue;
            const auto zint = rates_.find(name.substr(0, slash) + "/zint");
            if (zint == rates_.end() || zint->second <= 0)
                continue;
            std::printf("%-36s %14.0f %14.0f %8.2f\n", name.substr(0, slash).c_str(), ours, zint->second,
                        ours / zint->second);
        }
    }

  private:
    std::map<std::string, double> rates_;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
