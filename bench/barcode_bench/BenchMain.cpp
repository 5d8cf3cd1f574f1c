// The entry of barcode_bench: runs every benchmark (five repetitions in random interleaving unless the
// command line says otherwise, so that a change of machine load does not favour one side), then prints
// for each pair "<name>/vorla" and "<name>/zint" (after the benchmark function's name, as
// BENCHMARK_CAPTURE writes it) the median and range of symbols per second of both over the repetitions
// and the ratio of the medians (ours / zint; above 1 is faster).
#include "../BenchMedian.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{

struct Rates {
    std::vector<double> perRepetition;

    double Median() const { return ::Median(perRepetition); }
    double Least() const { return *std::min_element(perRepetition.begin(), perRepetition.end()); }
    double Most() const { return *std::max_element(perRepetition.begin(), perRepetition.end()); }
};

// "EncodeOurs/Code128_12digits / vorla" -> "Code128_12digits/vorla": the function's name goes, and so do
// the spaces a formatter may put around the slash.
std::string PairName(std::string name)
{
    std::erase(name, ' ');
    if (const std::size_t first = name.find('/');
        first != std::string::npos && name.find('/', first + 1) != std::string::npos)
        name.erase(0, first + 1);
    return name;
}

class RatioReporter : public benchmark::ConsoleReporter
{
  public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end() || run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            rates_[PairName(run.benchmark_name())].perRepetition.push_back(rate->second.value);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nSymbols per second over %s: median [least - most] of each side; ratio = ours / zint "
                    "of the medians.\n",
                    RepetitionsText().c_str());
        std::printf("ours: the barcode library's encoder (text -> pattern or module matrix); zint: "
                    "ZBarcode_Clear + ZBarcode_Encode; both encode the same set of texts per iteration.\n");
        std::printf("%-22s %30s %30s %7s\n", "symbology", "ours sym/s", "zint sym/s", "ratio");
        for (const auto &[name, ours] : rates_) {
            const std::size_t slash = name.rfind("/vorla");
            if (slash == std::string::npos || slash + 6 != name.size())
                continue;
            const std::string pair = name.substr(0, slash);
            const auto zint = rates_.find(pair + "/zint");
            if (zint == rates_.end()) {
                std::printf("%-22s no zint run\n", pair.c_str());
                ++unpaired_;
                continue;
            }
            std::printf("%-22s %30s %30s %7.2f\n", pair.c_str(), Describe(ours).c_str(),
                        Describe(zint->second).c_str(), ours.Median() / zint->second.Median());
            ++rows_;
        }
    }

    // A run that compared nothing (no pair, or a side without its partner) fails.
    bool Compared() const { return rows_ > 0 && unpaired_ == 0; }

  private:
    static std::string Describe(const Rates &rates)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f [%.0f - %.0f]", rates.Median(), rates.Least(), rates.Most());
        return text;
    }

    std::string RepetitionsText() const
    {
        std::size_t most = 0;
        for (const auto &entry : rates_)
            most = std::max(most, entry.second.perRepetition.size());
        return std::to_string(most) + (most == 1 ? " repetition" : " repetitions");
    }

    std::map<std::string, Rates> rates_;
    int rows_ = 0;
    int unpaired_ = 0;
};

} // namespace

int main(int argc, char **argv)
{
    // The defaults come first, so that the same flags on the command line win.
    std::vector<char *> arguments{argv[0]};
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    arguments.push_back(repetitions.data());
    arguments.push_back(interleaving.data());
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    // Colours only on a terminal, so that a saved run reads cleanly.
    RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                 : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Compared() ? 0 : 1;
}
