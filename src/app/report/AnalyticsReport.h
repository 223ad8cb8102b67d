// AnalyticsReport: `yuletide report`: reads the analytics logs named (or the
// one in a data folder) in one pass, event by event, and writes the page of
// ReportPage beside its target, then renames it into place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace yt::report {

class ReportTally;

class AnalyticsReport {
public:
    struct Result {
        bool ok = false;
        std::string error;    // why not, when not ok
        std::string summary;  // one line: what was read and written
    };

    // The logs of `files`, each one player's, in order; `tally` is filled.
    static Result read(const std::vector<std::filesystem::path>& files, ReportTally& tally);
    // Reads `files` and writes the page to `output`.
    static Result write(const std::vector<std::filesystem::path>& files, const std::filesystem::path& output);

    // The log of a data folder.
    static std::filesystem::path logOf(const std::filesystem::path& dataFolder) {
        return dataFolder / "analytics.jsonl";
    }
};

}  // namespace yt::report
