/*
 * Runs the report in two steps: read feeds the events of each log into one tally, and write turns
 * that tally into a page on disk. A log that cannot be read ends the run before any output is
 * touched.
 */
#include "app/report/AnalyticsReport.h"

#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "app/report/AnalyticsLogReader.h"
#include "app/report/ReportPage.h"
#include "app/report/ReportTally.h"

namespace yt::report {

AnalyticsReport::Result AnalyticsReport::read(const std::vector<std::filesystem::path>& files, ReportTally& tally) {
    Result r;
    for (const std::filesystem::path& file : files) {
        // A new reader per log, so damaged() counts this log alone and nothing is added twice.
        AnalyticsLogReader reader;
        tally.startLog();
        if (!reader.readFile(file, [&tally](const LogEvent& e) { tally.add(e); }, r.error)) return r;
        tally.addDamaged(reader.damaged());
    }
    r.ok = true;
    r.summary = fmt::format("read {} event{} from {} log{} ({} damaged line{} skipped)", tally.events(),
                            tally.events() == 1 ? "" : "s", files.size(), files.size() == 1 ? "" : "s",
                            tally.damaged(), tally.damaged() == 1 ? "" : "s");
    return r;
}

AnalyticsReport::Result AnalyticsReport::write(const std::vector<std::filesystem::path>& files,
                                               const std::filesystem::path& output) {
    ReportTally tally;
    Result r = read(files, tally);
    if (!r.ok) return r;
    std::vector<std::string> sources;
    for (const auto& f : files) sources.push_back(f.string());
    const std::string page = ReportPage::html(tally, sources);
    // Written beside the target and renamed, so a reader never finds half a page.
    std::filesystem::path partial = output;
    // Added to the full name, so page.html gives page.html.partial in the same folder.
    partial += ".partial";
    {
        // The inner block closes the file before it is renamed.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << page;
        // Flushed first, so that a full disk shows in the test below.
        out.flush();
        if (!out) {
            r.ok = false;
            r.error = "cannot write " + partial.string();
            return r;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, output, ec);
    if (ec) {
        std::filesystem::remove(partial, ec);
        r.ok = false;
        r.error = "cannot write " + output.string();
        return r;
    }
    r.summary += fmt::format("; wrote {} ({} bytes)", output.string(), page.size());
    return r;
}

}  // namespace yt::report
