// ReportPage: the analytics report as one self-contained HTML page: for each
// question a chart drawn as inline SVG with its numbers in a table beside it,
// and the query that answers it over the events in a warehouse. No script,
// no font or picture from elsewhere; every text from the logs is escaped.
#pragma once

#include <string>
#include <vector>

namespace yt::report {

class ReportTally;

class ReportPage {
public:
    // `sources` names what was read (for the page's heading).
    static std::string html(const ReportTally& tally, const std::vector<std::string>& sources);

    // Text made safe inside HTML elements and attribute values.
    static std::string escape(const std::string& text);
};

}  // namespace yt::report
