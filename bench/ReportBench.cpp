// `yuletide report` over a log of a million events: read in one pass, tallied
// and made into the page. Reports events per second and the process's peak
// resident memory, which must not grow with the log (the log file is about a
// hundred times larger than it).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>  // for: the peak resident memory

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "app/report/AnalyticsReport.h"
#include "app/report/ReportTally.h"

namespace {

constexpr int kEvents = 1'000'000;

// A folder removed when the benchmark ends.
struct TemporaryFolder {
    std::filesystem::path path;
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
};

// A log of a player's levels with their ads, as the game writes it; one line in
// ten thousand damaged. Made once per run.
const std::filesystem::path& millionEventLog() {
    static TemporaryFolder folder;
    static const std::filesystem::path file = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "yuletide-bench-XXXXXX").string();
        const std::filesystem::path dir = ::mkdtemp(tmpl.data());
        folder.path = dir;
        const std::filesystem::path f = dir / "analytics.jsonl";
        std::ofstream out(f);
        const char* modes[] = {"sledge", "truck", "fly", "racing"};
        const char* formats[] = {"bigBanner", "interstitial", "rewarded", "rewardedInterstitial", "appOpen"};
        for (int i = 0; i < kEvents; ++i) {
            const int level = (i / 10) % 40, step = i % 10;
            const char* mode = modes[level / 10];
            const char* format = formats[(i / 10) % 5];
            const char* utc = "2026-12-24T00:00:00Z";
            if (i % 10'000 == 9'999) out << "{\"event\":\"ad_load\",\"param\n";
            else if (step == 0)
                out << fmt::format(R"({{"event":"level_start","parameters":{{"level":"{}","mode":"{}"}},"utc":"{}"}})",
                                   level % 10, mode, utc) << '\n';
            else if (step < 4)
                out << fmt::format(R"({{"event":"ad_request","parameters":{{"format":"{}","personalised":"1","tier":"{}"}},"utc":"{}"}})",
                                   format, step, utc) << '\n';
            else if (step < 7)
                out << fmt::format(R"({{"event":"ad_load","parameters":{{"format":"{}","result":"{}","tier":"{}"}},"utc":"{}"}})",
                                   format, step == 6 ? "filled" : "failed", step - 3, utc) << '\n';
            else if (step == 7)
                out << fmt::format(R"({{"event":"ad_shown","parameters":{{"format":"{}","tier":"3","value_micros":"12000"}},"utc":"{}"}})",
                                   format, utc) << '\n';
            else if (step == 8)
                out << fmt::format(R"({{"event":"CP_Inter_promo{}_Shown","utc":"{}"}})", i % 7, utc) << '\n';
            else
                out << fmt::format(R"({{"event":"level_end","parameters":{{"coins_earned":"120","coins_spent":"50","level":"{}","mode":"{}","outcome":"won","seconds":"42.5"}},"utc":"{}"}})",
                                   level % 10, mode, utc) << '\n';
        }
        return f;
    }();
    return file;
}

void BM_ReportOfAMillionEvents(benchmark::State& state) {
    const std::filesystem::path& log = millionEventLog();
    const std::filesystem::path page = log.parent_path() / "report.html";
    std::int64_t events = 0;
    for (auto _ : state) {
        const yt::report::AnalyticsReport::Result r = yt::report::AnalyticsReport::write({log}, page);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        events += kEvents;
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["events/s"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.counters["log_MiB"] = static_cast<double>(std::filesystem::file_size(log)) / (1024.0 * 1024.0);
    state.counters["page_KiB"] = static_cast<double>(std::filesystem::file_size(page)) / 1024.0;
}
BENCHMARK(BM_ReportOfAMillionEvents)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
