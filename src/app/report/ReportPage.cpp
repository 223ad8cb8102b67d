/*
 * Builds one self-contained HTML page, style and charts inline, from a filled tally that it only
 * reads. html writes the header and then calls one function per topic in page order; each of these
 * copies figures from the tally into a Chart, a Table or both, and section wraps them with a
 * title, a note and a query. svg, table and section escape the text they are given, so the topic
 * functions pass plain text. The queries are shown to the reader as text and are not run here.
 */
#include "app/report/ReportPage.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/report/ReportTally.h"

namespace yt::report {

namespace {

using T = ReportTally;

// One colour of bars in a chart. The values are matched to the chart's categories by position, so
// whoever fills them must push in the same order as the categories.
struct Series {
    std::string name;
    // Goes into the markup unescaped, so it must be a plain colour such as the constants below.
    const char* colour;
    std::vector<double> values;
};

// A grouped bar chart: one group per category, one bar per series.
struct Chart {
    std::vector<std::string> categories;
    std::vector<Series> series;
};

// The first cell of a row is its heading. Nothing checks that rows are as wide as the head, so the
// builder has to keep the two in step.
struct Table {
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> rows;
};

constexpr const char* kBlue = "#3A6FD8";
constexpr const char* kGreen = "#2E9E5B";
constexpr const char* kRed = "#C8252C";
constexpr const char* kGold = "#E8B23A";
constexpr const char* kTeal = "#1FB5A8";
constexpr const char* kPurple = "#7E4FD0";

std::string count(std::int64_t n) { return fmt::format("{}", n); }
// Micros are millionths of a currency unit: 1234500 gives "1.2345". Four places keep small ad
// values from rounding to nothing too soon.
std::string money(std::int64_t micros) { return fmt::format("{:.4f}", static_cast<double>(micros) / 1e6); }
// 3 of 8 gives "37.5%". Without a whole there is no share to speak of, so a dash stands there
// instead of a division by zero.
std::string percent(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? fmt::format("{:.1f}%", 100.0 * static_cast<double>(part) / static_cast<double>(whole)) : "–";
}
// The same share as a plain number for a bar's height; a chart has no dash, so an empty whole
// counts as 0.
double ratio(std::int64_t part, std::int64_t whole) {
    return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0;
}

// The top of the value axis: 1, 2 or 5 times a power of ten, at or above `v`.
double axisTop(double v) {
    // A chart of zeros still gets an axis of 1, since svg divides by this result.
    if (v <= 0) return 1;
    // The power of ten at or below the value: for 37 it is 10, the steps 10 and 20 are too low,
    // and 50 becomes the top.
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= v) return m * p;
    // The loop's last step is already ten times the power, so this is reached only if rounding in
    // the logarithm leaves that below the value.
    return 10 * p;
}

// Whole values lose their decimals, so 20 prints as "20" and 2.5 as "2.50". The bound keeps the
// cast well inside the range of a 64-bit integer.
std::string number(double v) {
    if (v == std::floor(v) && std::abs(v) < 1e15) return fmt::format("{}", static_cast<std::int64_t>(v));
    return fmt::format("{:.2f}", v);
}

// Lays the chart out from left to right in pixels: a margin for the axis values, then one slot per
// category. The legend sits above the plot and the slanted category names below it. All sizes are
// worked out first, because the opening tag needs the full width and height.
std::string svg(const Chart& c) {
    // At least one series is assumed, so that a chart without any still has sizes to work with.
    const std::size_t groups = c.categories.size(), per = std::max<std::size_t>(1, c.series.size());
    // Room for each group's label, steeper when there are many.
    const bool many = groups > 16;
    // About 560 pixels are shared among all bars, within 3 to 18 each. Ten categories of four
    // series give 560 / 40 = 14 per bar, and a slot of 14 * 4 + 6 = 62. With many bars the lower
    // limit wins and the chart grows wider instead.
    const double bar = std::clamp(560.0 / static_cast<double>(std::max<std::size_t>(1, groups * per)), 3.0, 18.0);
    // The least slot width is there for the labels: steep ones stand closer together than flat
    // ones, so 16 is enough for them where the others need 30.
    const double group = std::max(bar * static_cast<double>(per) + 6, many ? 16.0 : 30.0);
    std::size_t longest = 0;
    for (const std::string& name : c.categories) longest = std::max(longest, name.size());
    // The depth below the plot is estimated at 6 pixels per byte of the longest name, times
    // roughly the sine of the label's angle (0.9 for 65 degrees, 0.65 for 40). A longest name of
    // 10 bytes in a small chart takes 20 + 60 * 0.65 = 59 pixels.
    const double left = 48, top = 28, plot = 180, labels = 20 + 6.0 * static_cast<double>(longest) * (many ? 0.9 : 0.65);
    const double width = left + group * static_cast<double>(groups) + 12;
    // All series share one axis, so the highest value of any of them sets it. Starting from 0
    // covers a chart without values.
    double most = 0;
    for (const Series& s : c.series)
        for (double v : s.values) most = std::max(most, v);
    const double axis = axisTop(most);
    // The view box repeats the width and height, so one unit is one pixel. The width is held at
    // 260 or more, since a chart with few categories would otherwise leave little room for its
    // legend.
    std::string out = fmt::format(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:.0f}\" height=\"{1:.0f}\" viewBox=\"0 0 {0:.0f} {1:.0f}\" "
        "role=\"img\">",
        std::max(width, 260.0), top + plot + labels);
    // The legend, then the grid lines with their values.
    double x = left;
    for (const Series& s : c.series) {
        out += fmt::format("<rect x=\"{:.1f}\" y=\"6\" width=\"10\" height=\"10\" fill=\"{}\"/>", x, s.colour);
        out += fmt::format("<text x=\"{:.1f}\" y=\"15\" class=\"l\">{}</text>", x + 14, ReportPage::escape(s.name));
        // The width of the text is not known here, so each entry moves on by a guess of 7 pixels
        // per byte: "won" takes 22 + 21 = 43.
        x += 22 + 7.0 * static_cast<double>(s.name.size());
    }
    for (int g = 0; g <= 5; ++g) {
        // SVG counts y downwards, so heights are taken off the bottom of the plot. Six lines split
        // the axis in fifths: a top of 50 is marked 0, 10, 20, 30, 40 and 50.
        const double y = top + plot - plot * g / 5.0;
        out += fmt::format("<line x1=\"{:.0f}\" x2=\"{:.1f}\" y1=\"{:.1f}\" y2=\"{:.1f}\" class=\"g\"/>", left,
                           width - 8, y, y);
        out += fmt::format("<text x=\"{:.0f}\" y=\"{:.1f}\" class=\"a\">{}</text>", left - 4, y + 4,
                           number(axis * g / 5.0));
    }
    for (std::size_t i = 0; i < groups; ++i) {
        const double gx = left + 3 + group * static_cast<double>(i);
        for (std::size_t k = 0; k < c.series.size(); ++k) {
            const Series& s = c.series[k];
            // A series shorter than the categories is read as zero at its end, not past it.
            const double v = i < s.values.size() ? s.values[i] : 0;
            // On an axis of 50 a value of 25 is 90 of the 180 pixels high, and its bar starts at y
            // = 28 + 180 - 90 = 118.
            const double h = plot * v / axis;
            // Bars are drawn a pixel narrower than their step, which leaves a gap between
            // neighbours. The title element makes browsers show the exact value when the pointer
            // rests on a bar.
            out += fmt::format(
                "<rect x=\"{:.1f}\" y=\"{:.1f}\" width=\"{:.1f}\" height=\"{:.1f}\" fill=\"{}\"><title>{} {}: {}</title>"
                "</rect>",
                gx + bar * static_cast<double>(k), top + plot - h, std::max(1.0, bar - 1), h, s.colour,
                ReportPage::escape(c.categories[i]), ReportPage::escape(s.name), number(v));
        }
        // The bars start 3 pixels into a slot that is 6 wider than they are, so their middle is
        // half a slot less 3 from their start. The label ends at this point, by the style's
        // text-anchor, and is turned around it, so the name runs down to the left.
        const double cx = gx + group / 2 - 3, cy = top + plot + 12;
        out += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" class=\"c\" transform=\"rotate({} {:.1f} {:.1f})\">{}</text>",
                           cx, cy, many ? -65 : -40, cx, cy, ReportPage::escape(c.categories[i]));
    }
    out += "</svg>";
    return out;
}

// Cells are escaped here, so callers must pass plain text; markup in a cell would show up as text.
std::string table(const Table& t) {
    std::string out = "<table><thead><tr>";
    for (const std::string& h : t.head) out += "<th>" + ReportPage::escape(h) + "</th>";
    out += "</tr></thead><tbody>";
    for (const auto& row : t.rows) {
        out += "<tr>";
        // The first cell is a heading cell, which the style aligns left while the numbers stay
        // right.
        for (std::size_t i = 0; i < row.size(); ++i)
            out += (i == 0 ? "<th>" : "<td>") + ReportPage::escape(row[i]) + (i == 0 ? "</th>" : "</td>");
        out += "</tr>";
    }
    return out + "</tbody></table>";
}

// Adds one topic to the page. The chart must be finished markup from svg, as it goes in as it is,
// while title, note and query are escaped. An empty note, chart or query leaves out its element
// altogether, so no empty figure or fold-out is shown.
void section(std::string& out, const std::string& title, const std::string& note, const std::string& chart,
             const Table& numbers, const std::string& query) {
    out += "<section><h2>" + ReportPage::escape(title) + "</h2>";
    if (!note.empty()) out += "<p>" + ReportPage::escape(note) + "</p>";
    out += "<div class=\"pair\">";
    if (!chart.empty()) out += "<figure>" + chart + "</figure>";
    out += table(numbers) + "</div>";
    if (!query.empty()) out += "<details><summary>Query</summary><pre>" + ReportPage::escape(query) + "</pre></details>";
    out += "</section>\n";
}

// Levels are numbered from 0 within their mode, and the position of a name here is the level's
// number, which funnels relies on when it labels its rows.
std::vector<std::string> levelNames() {
    std::vector<std::string> names;
    for (int k = 0; k < T::kLevelsPerMode; ++k) names.push_back(fmt::format("level {}", k));
    return names;
}

// The queries, over a table of the same lines: events(player, seq, utc, event,
// parameters Map(String, String)), seq being the line's place in its player's log.
constexpr const char* kFunnelQuery =
    "SELECT parameters['mode'] AS mode, toUInt8(parameters['level']) AS level,\n"
    "       countIf(event = 'level_start') AS started,\n"
    "       countIf(event = 'level_end' AND parameters['outcome'] = 'won') AS won,\n"
    "       countIf(event = 'level_end' AND parameters['outcome'] = 'failed') AS failed,\n"
    "       countIf(event = 'level_end' AND parameters['outcome'] = 'quit') AS quit\n"
    "FROM events WHERE event IN ('level_start', 'level_end')\n"
    "GROUP BY mode, level ORDER BY mode, level";
// Parameters are text in the map, so they are turned into numbers before being compared: as text,
// "9.5" would rank above "10.2".
constexpr const char* kWinQuery =
    "SELECT parameters['mode'] AS mode, toUInt8(parameters['level']) AS level, count() AS wins,\n"
    "       avg(toFloat64(parameters['seconds'])) AS mean, min(toFloat64(parameters['seconds'])) AS fastest,\n"
    "       max(toFloat64(parameters['seconds'])) AS slowest\n"
    "FROM events WHERE event = 'level_end' AND parameters['outcome'] = 'won'\n"
    "GROUP BY mode, level ORDER BY mode, level";
// Two statements, because shop purchases belong to no level and have their own event and price
// parameter.
constexpr const char* kCoinsQuery =
    "SELECT parameters['mode'] AS mode, toUInt8(parameters['level']) AS level,\n"
    "       sum(toInt64(parameters['coins_earned'])) AS earned, sum(toInt64(parameters['coins_spent'])) AS spent\n"
    "FROM events WHERE event = 'level_end' GROUP BY mode, level ORDER BY mode, level;\n"
    "SELECT count() AS bought, sum(toInt64(parameters['price'])) AS spent FROM events WHERE event = 'vehicle_bought'";
// The cross-promotion interstitial has no request or load, so its row is added by the union from
// event names alone. The four backslashes become two in the SQL string and one in the pattern,
// which makes the underscore a plain character; a bare one would match any character.
constexpr const char* kFormatQuery =
    "SELECT parameters['format'] AS format, countIf(event = 'ad_request') AS requested,\n"
    "       countIf(event = 'ad_load' AND parameters['result'] = 'filled') AS filled,\n"
    "       countIf(event = 'ad_load' AND parameters['result'] = 'failed') AS failed,\n"
    "       countIf(event = 'ad_shown') AS shown,\n"
    "       sumIf(toInt64(parameters['value_micros']), event = 'ad_shown') / 1e6 AS paid\n"
    "FROM events WHERE event IN ('ad_request', 'ad_load', 'ad_shown') GROUP BY format\n"
    "UNION ALL\n"
    "SELECT 'crossPromotion', 0, 0, 0, count(), 0 FROM events WHERE event LIKE 'CP\\\\_Inter\\\\_%\\\\_Shown'";
// The inner query gives a place to start events only, and the window carries the last one forward
// through the rest of that player's log. After a start of "sledge 2" an ad counts there until the
// next start; an ad before any start has no place and falls to 'menus'. The filter on ad events
// must stay in the outer query, or the window would find no starts to carry.
constexpr const char* kPlaceQuery =
    "-- Each ad goes to the level its player last started before it.\n"
    "WITH placed AS (\n"
    "  SELECT event, parameters,\n"
    "         last_value(if(event = 'level_start', concat(parameters['mode'], ' ', parameters['level']), NULL))\n"
    "           OVER (PARTITION BY player ORDER BY seq ROWS UNBOUNDED PRECEDING) AS place\n"
    "  FROM events)\n"
    "SELECT ifNull(place, 'menus') AS place, parameters['format'] AS format,\n"
    "       countIf(event = 'ad_request') AS requested, countIf(event = 'ad_shown') AS shown,\n"
    "       sumIf(toInt64(parameters['value_micros']), event = 'ad_shown') / 1e6 AS paid\n"
    "FROM placed WHERE event IN ('ad_request', 'ad_shown') GROUP BY place, format";
// The rate is taken over answered loads, not over requests. nullIf turns zero answers into NULL,
// so such a tier has no rate instead of a division by zero.
constexpr const char* kTierQuery =
    "SELECT parameters['format'] AS format, parameters['tier'] AS tier,\n"
    "       countIf(event = 'ad_request') AS requested,\n"
    "       countIf(event = 'ad_load' AND parameters['result'] = 'filled') AS filled,\n"
    "       countIf(event = 'ad_load' AND parameters['result'] = 'failed') AS failed,\n"
    "       filled / nullIf(filled + failed, 0) AS fill_rate\n"
    "FROM events WHERE event IN ('ad_request', 'ad_load') GROUP BY format, tier ORDER BY format, tier";
// The id is whatever stands between the kind and the last word, and may hold underscores itself:
// CP_Inter_my_game_Shown gives my_game.
constexpr const char* kPromotionQuery =
    "SELECT extract(event, '^CP_(?:Inter|Icon)_(.+)_(?:Shown|Clicked)$') AS id,\n"
    "       countIf(event LIKE 'CP\\\\_Inter\\\\_%\\\\_Shown') AS inter_shown,\n"
    "       countIf(event LIKE 'CP\\\\_Inter\\\\_%\\\\_Clicked') AS inter_clicked,\n"
    "       countIf(event LIKE 'CP\\\\_Icon\\\\_%\\\\_Shown') AS icon_shown,\n"
    "       countIf(event LIKE 'CP\\\\_Icon\\\\_%\\\\_Clicked') AS icon_clicked\n"
    "FROM events WHERE event LIKE 'CP\\\\_%' GROUP BY id ORDER BY id";
constexpr const char* kRatingQuery =
    "SELECT countIf(event = 'rating_prompt') AS prompts, countIf(event = 'rating_dismissed') AS dismissed,\n"
    "       countIf(event = 'UserRatedInGame') AS rated, countIf(event = 'GoodRatingGiven') AS good,\n"
    "       countIf(event = 'BadRatingGiven') AS bad\n"
    "FROM events";
constexpr const char* kNamesQuery = "SELECT event, count() AS n FROM events GROUP BY event ORDER BY event";

// The short class names are those svg writes: a for axis values, c for category names, g for grid
// lines. Text of a and c must end at its given point, as svg places it by its end. Figures scroll
// sideways, so a wide chart does not stretch the page.
constexpr const char* kStyle =
    "body{font-family:'DejaVu Sans',sans-serif;margin:0;background:#EEF3FB;color:#0B1A3A}"
    "header{background:#0B1A3A;color:#EEF3FB;padding:16px 24px}header h1{margin:0 0 4px;font-size:24px}"
    "header p{margin:0;color:#B8C8E8}main{padding:8px 24px}"
    "section{background:#fff;border-radius:12px;margin:16px 0;padding:12px 16px;box-shadow:0 1px 4px #B8C8E8}"
    "h2{font-size:18px;margin:4px 0 8px}p{margin:4px 0 8px}.pair{display:flex;flex-wrap:wrap;gap:16px;"
    "align-items:flex-start}figure{margin:0;max-width:100%;overflow-x:auto}table{border-collapse:collapse;font-size:13px}"
    "th,td{padding:2px 8px;border-bottom:1px solid #D7E0EE;text-align:right}thead th{background:#D7E0EE}"
    "tbody th{text-align:left;font-weight:normal;white-space:nowrap}pre{font-size:12px;background:#F4F4F4;padding:8px;overflow:auto}"
    "svg text{font-size:11px;fill:#0B1A3A}svg .a{text-anchor:end}svg .c{text-anchor:end}"
    "svg .g{stroke:#D7E0EE;stroke-width:1}summary{cursor:pointer;color:#3A6FD8}";

// The level funnel of each mode.
void funnels(std::string& out, const ReportTally& t) {
    for (int m = 0; m < T::kModes; ++m) {
        // The order of the series is fixed by the numbers 0 to 3 used below; moving one here
        // without the other would put counts under the wrong name and colour.
        Chart funnel{levelNames(), {{"started", kBlue, {}}, {"won", kGreen, {}}, {"failed", kRed, {}}, {"quit", kGold, {}}}};
        Table numbers{{"level", "started", "won", "failed", "quit", "won of started"}, {}};
        for (int k = 0; k < T::kLevelsPerMode; ++k) {
            // The tally keeps levels in one run, mode after mode, so level 3 of mode 2 is at 2 *
            // kLevelsPerMode + 3.
            const T::Level& l = t.level(m * T::kLevelsPerMode + k);
            for (auto [s, v] : {std::pair{0, l.started}, {1, l.won}, {2, l.failed}, {3, l.quit}})
                funnel.series[static_cast<std::size_t>(s)].values.push_back(static_cast<double>(v));
            numbers.rows.push_back({funnel.categories[static_cast<std::size_t>(k)], count(l.started), count(l.won),
                                    count(l.failed), count(l.quit), percent(l.won, l.started)});
        }
        // The query groups by mode and so covers all these sections at once; it is shown under the
        // first only.
        section(out, fmt::format("Level funnel: {}", T::kModeNames[static_cast<std::size_t>(m)]),
                "Levels started, and how each ended: won, failed (out of time or beaten by a rival) or left from "
                "its panels.",
                svg(funnel), numbers, m == 0 ? kFunnelQuery : "");
    }
}

// The time to win per level, the modes side by side.
void timeToWin(std::string& out, const ReportTally& t) {
    // Values are filed by mode number, so these names must stand in the tally's mode order, with
    // one series for each mode.
    Chart times{levelNames(), {{"sledge", kBlue, {}}, {"truck", kGreen, {}}, {"fly", kGold, {}}, {"racing", kPurple, {}}}};
    Table numbers{{"level", "mode", "wins", "mean s", "fastest s", "slowest s"}, {}};
    for (int m = 0; m < T::kModes; ++m)
        for (int k = 0; k < T::kLevelsPerMode; ++k) {
            const T::Level& l = t.level(m * T::kLevelsPerMode + k);
            const double mean = l.wins > 0 ? l.winSeconds / static_cast<double>(l.wins) : 0;
            // Pushed even without a win, before the row is skipped: leaving it out would move the
            // bars of later levels one place to the left.
            times.series[static_cast<std::size_t>(m)].values.push_back(mean);
            if (l.wins == 0) continue;
            numbers.rows.push_back({fmt::format("level {}", k), T::kModeNames[static_cast<std::size_t>(m)],
                                    count(l.wins), fmt::format("{:.1f}", mean), fmt::format("{:.1f}", l.fastest),
                                    fmt::format("{:.1f}", l.slowest)});
        }
    section(out, "Time to win", "Seconds on the level timer from the objective to the delivery, for won levels.",
            svg(times), numbers, kWinQuery);
}

// Coins earned and spent per level.
void coins(std::string& out, const ReportTally& t) {
    Chart coins{{}, {{"earned", kGold, {}}, {"spent", kRed, {}}}};
    Table numbers{{"level", "earned", "spent"}, {}};
    // Runs through the levels of all modes in one go, with the place name telling them apart.
    for (int i = 0; i < T::kLevels; ++i) {
        const T::Level& l = t.level(i);
        // Levels without coins are left out of chart and table alike, so the categories and both
        // series stay the same length.
        if (l.coinsEarned == 0 && l.coinsSpent == 0) continue;
        coins.categories.push_back(T::placeName(i));
        coins.series[0].values.push_back(static_cast<double>(l.coinsEarned));
        coins.series[1].values.push_back(static_cast<double>(l.coinsSpent));
        numbers.rows.push_back({T::placeName(i), count(l.coinsEarned), count(l.coinsSpent)});
    }
    // The shop is a category of its own behind the levels. It earns nothing, hence the zero that
    // keeps the earned series in step.
    if (t.shop().purchases > 0) {
        coins.categories.push_back("shop");
        coins.series[0].values.push_back(0);
        coins.series[1].values.push_back(static_cast<double>(t.shop().coinsSpent));
        numbers.rows.push_back({"shop (" + count(t.shop().purchases) + " bought)", "0", count(t.shop().coinsSpent)});
    }
    section(out, "Coins earned and spent", "Coins picked up and paid (the gift's 50 outside the flying mode) "
                                           "while a level ran, per level with any, and paid for vehicles in the shop.",
            svg(coins), numbers, kCoinsQuery);
}

// Ads and their paid value per format.
void adsPerFormat(std::string& out, const ReportTally& t) {
    Chart ads{{}, {{"requested", kBlue, {}}, {"filled", kGreen, {}}, {"shown", kGold, {}}}};
    Chart paid{{}, {{"paid", kGreen, {}}}};
    Table numbers{{"format", "requested", "filled", "failed", "fill rate", "shown", "paid"}, {}};
    // Every format gets its bars and row, even one without ads, so an idle format shows as zeros
    // instead of going missing.
    for (int f = 0; f < T::kFormats; ++f) {
        const T::Ads& a = t.format(f);
        const std::string name = T::kFormatNames[static_cast<std::size_t>(f)];
        ads.categories.push_back(name);
        paid.categories.push_back(name);
        ads.series[0].values.push_back(static_cast<double>(a.requested));
        ads.series[1].values.push_back(static_cast<double>(a.filled));
        ads.series[2].values.push_back(static_cast<double>(a.shown));
        paid.series[0].values.push_back(static_cast<double>(a.paidMicros) / 1e6);
        // The fill rate counts answered loads only: with 45 requested, 30 filled and 10 failed it
        // is 30 of 40, or 75.0%, and the 5 without an answer do not lower it.
        numbers.rows.push_back({name, count(a.requested), count(a.filled), count(a.failed),
                                percent(a.filled, a.filled + a.failed), count(a.shown), money(a.paidMicros)});
    }
    section(out, "Ads per format",
            "Loads asked for, answered with an ad, and ads on screen (a banner view shows when it loads; the "
            "cross-promotion interstitial is the layer's own and is never loaded).",
            svg(ads), numbers, kFormatQuery);
    // The paid values get a chart of their own, as they would hardly show on an axis scaled for
    // counts of ads.
    Table values{{"format", "paid"}, {}};
    for (int f = 0; f < T::kFormats; ++f)
        values.rows.push_back({T::kFormatNames[static_cast<std::size_t>(f)], money(t.format(f).paidMicros)});
    section(out, "Paid value per format", "The paid values the ads reported as they showed, in currency units.",
            svg(paid), values, kFormatQuery);
}

// Ads and their paid value per level.
void adsPerLevel(std::string& out, const ReportTally& t) {
    Chart places{{}, {{"requested", kBlue, {}}, {"filled", kGreen, {}}, {"shown", kGold, {}}}};
    Table numbers{{"place"}, {}};
    // One column per format, in the same order in which the cells of a row are added below; place
    // comes first and paid last in both.
    for (int f = 0; f < T::kFormats; ++f)
        numbers.head.push_back(fmt::format("{} asked/filled/shown", T::kFormatNames[static_cast<std::size_t>(f)]));
    numbers.head.push_back("paid");
    Chart paid{{}, {{"paid", kGreen, {}}}};
    Table values{{"place", "paid"}, {}};
    // Goes one past the last level on purpose: the extra place holds the ads that belong to no
    // level, so placeName and levelFormat must both take that index.
    for (int p = 0; p <= T::kLevels; ++p) {
        std::int64_t requested = 0, filled = 0, shown = 0, micros = 0;
        std::vector<std::string> row{T::placeName(p)};
        // One pass over the formats does two jobs: it sums them for the chart and adds a cell such
        // as "12/9/7" for each to the table.
        for (int f = 0; f < T::kFormats; ++f) {
            const T::Ads& a = t.levelFormat(p, f);
            requested += a.requested;
            filled += a.filled;
            shown += a.shown;
            micros += a.paidMicros;
            row.push_back(fmt::format("{}/{}/{}", a.requested, a.filled, a.shown));
        }
        // Decided before anything is added to the charts or tables, so that a skipped place leaves
        // no gap between categories and values.
        if (requested == 0 && filled == 0 && shown == 0) continue;
        row.push_back(money(micros));
        places.categories.push_back(T::placeName(p));
        paid.categories.push_back(T::placeName(p));
        places.series[0].values.push_back(static_cast<double>(requested));
        places.series[1].values.push_back(static_cast<double>(filled));
        places.series[2].values.push_back(static_cast<double>(shown));
        paid.series[0].values.push_back(static_cast<double>(micros) / 1e6);
        values.rows.push_back({T::placeName(p), money(micros)});
        // The row is given away here and must not be used afterwards.
        numbers.rows.push_back(std::move(row));
    }
    section(out, "Ads per level",
            "Ads asked for, filled and shown from each level's start to the next level's (its end panels and the way "
            "back included), all formats together in the chart, by format in the table; the menus are those "
            "before any level.",
            svg(places), numbers, kPlaceQuery);
    section(out, "Paid value per level", "The paid values of the ads shown from each level's start to the next's.", svg(paid),
            values, kPlaceQuery);
}

// The fill rate per format and tier.
void fillByTier(std::string& out, const ReportTally& t) {
    Chart fill{{}, {{"fill rate %", kTeal, {}}}};
    Table numbers{{"format, tier", "requested", "filled", "failed", "fill rate"}, {}};
    for (int f = 0; f < T::kFormats; ++f)
        for (int k = 0; k < T::kTiers; ++k) {
            const T::Ads& a = t.tier(f, k);
            // Failed loads are tested too, so a pair whose only trace is a failure still gets its
            // row.
            if (a.requested == 0 && a.filled == 0 && a.failed == 0) continue;
            const std::string name = fmt::format("{} {}", T::kFormatNames[static_cast<std::size_t>(f)],
                                                 T::kTierNames[static_cast<std::size_t>(k)]);
            fill.categories.push_back(name);
            // With loads asked for but none answered, the bar is 0 while the table shows a dash,
            // which tells that case from a true rate of 0.0%.
            fill.series[0].values.push_back(ratio(a.filled, a.filled + a.failed));
            numbers.rows.push_back({name, count(a.requested), count(a.filled), count(a.failed),
                                    percent(a.filled, a.filled + a.failed)});
        }
    section(out, "Fill rate by tier",
            "Loads answered with an ad, of those answered, per format and tier (1 High, 2 Med, 3 Low; test: "
            "the service's test units).",
            svg(fill), numbers, kTierQuery);
}

// Cross-promotion shows and clicks.
void promotions(std::string& out, const ReportTally& t) {
    // Two series share the name "clicked"; each belongs to the one before it, and the colours tell
    // them apart.
    Chart promo{{}, {{"interstitial shown", kBlue, {}}, {"clicked", kGreen, {}}, {"icon shown", kPurple, {}},
                     {"clicked", kGold, {}}}};
    Table numbers{{"promotion", "interstitial shown", "clicked", "icon shown", "clicked", "clicks of shows"}, {}};
    // The ids become categories and row headings as they are, and are escaped when svg and table
    // write them.
    for (const auto& [id, p] : t.promotions()) {
        promo.categories.push_back(id);
        for (auto [s, v] : {std::pair{0, p.interShown}, {1, p.interClicked}, {2, p.iconShown}, {3, p.iconClicked}})
            promo.series[static_cast<std::size_t>(s)].values.push_back(static_cast<double>(v));
        // Both kinds are pooled: 6 and 4 clicks on 40 interstitials and 160 icons make 10 of 200,
        // or 5.0%.
        numbers.rows.push_back({id, count(p.interShown), count(p.interClicked), count(p.iconShown),
                                count(p.iconClicked),
                                percent(p.interClicked + p.iconClicked, p.interShown + p.iconShown)});
    }
    section(out, "Cross-promotion", "Shows and clicks of each promotion, by its id.", svg(promo), numbers,
            kPromotionQuery);
}

// Rating prompts and their answers.
void ratings(std::string& out, const ReportTally& t) {
    const T::Ratings& r = t.ratings();
    // Here the categories are the answers themselves, with a single series, so the values below
    // must follow the order of these names.
    Chart rating{{"prompts", "dismissed", "rated", "good (4-5)", "bad (1-3)"}, {{"answers", kGold, {}}}};
    for (std::int64_t v : {r.prompts, r.dismissed, r.rated, r.good, r.bad})
        rating.series[0].values.push_back(static_cast<double>(v));
    Table numbers{{"", "count"},
                  {{"prompts", count(r.prompts)}, {"dismissed", count(r.dismissed)}, {"rated", count(r.rated)},
                   {"good (4-5)", count(r.good)}, {"bad (1-3)", count(r.bad)}}};
    section(out, "Rating prompts and answers", "", svg(rating), numbers, kRatingQuery);
}

// Every event name.
void names(std::string& out, const ReportTally& t) {
    Table numbers{{"event", "count"}, {}};
    // There is no chart, as the number of event names is open; section leaves the figure out when
    // it gets an empty string.
    for (const auto& [name, n] : t.names()) numbers.rows.push_back({name, count(n)});
    section(out, "Events by name", "", "", numbers, kNamesQuery);
}

}  // namespace

// Makes text fit for element content and for quoted attributes, hence both kinds of quote. Working
// byte by byte on the input means an ampersand it has just written is not escaped again, and the
// bytes of longer UTF-8 characters pass unchanged.
std::string ReportPage::escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// The tally must be complete before this call, since each section takes its figures from it at
// once. The sources serve only for the header line and are not opened.
std::string ReportPage::html(const ReportTally& t, const std::vector<std::string>& sources) {
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Yuletide analytics</title><style>";
    out += kStyle;
    out += "</style></head><body><header><h1>Yuletide analytics</h1><p>";
    std::string read;
    for (const std::string& s : sources) read += (read.empty() ? "" : ", ") + s;
    // The sentence is escaped as a whole after formatting, because file names may hold characters
    // such as an ampersand.
    out += escape(fmt::format("{} log{} ({}): {} events read, {} damaged line{} skipped, {} event{} not placed",
                              t.logs(), t.logs() == 1 ? "" : "s", read, t.events(), t.damaged(),
                              t.damaged() == 1 ? "" : "s", t.unplaced(), t.unplaced() == 1 ? "" : "s"));
    out += "</p></header><main>\n";

    // The order of these calls is the order on the page. They share nothing but the growing text
    // and the tally, so one can be moved or added without touching the others.
    funnels(out, t);
    timeToWin(out, t);
    coins(out, t);
    adsPerFormat(out, t);
    adsPerLevel(out, t);
    fillByTier(out, t);
    promotions(out, t);
    ratings(out, t);
    names(out, t);
    out += "</main></body></html>\n";
    return out;
}

}  // namespace yt::report
