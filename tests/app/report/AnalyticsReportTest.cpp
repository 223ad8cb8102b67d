/*
 * Checks the analytics report from single log lines to the finished HTML page. The reader is first
 * tried alone; hand-made logs then go through page(), where the reader parses the lines, the tally
 * counts the events and ReportPage writes the HTML, from which row() picks the cells to compare.
 * The last two tests work on files: one plays two levels and compares the page with counts taken
 * from the analytics signal during the run, the other passes a log path that is a directory. Both
 * empty a temporary folder of their own first, so leftovers of an aborted run can't change the
 * result.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <fmt/format.h>

#include "app/Application.h"
#include "app/autoplay/Autoplay.h"
#include "app/report/AnalyticsLogReader.h"
#include "app/report/AnalyticsReport.h"
#include "app/report/ReportPage.h"
#include "app/report/ReportTally.h"
#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/services/Analytics.h"

namespace yt::report {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::filesystem::path kContent = std::filesystem::path(YT_SOURCE_DIR) / "content";

// The cells of the row named `label` in the first table after the heading `title`.
std::vector<std::string> row(const std::string& html, const std::string& title, const std::string& label) {
    // The label is searched for as it stands in the HTML, so a caller must pass it in its escaped
    // form.
    const std::size_t section = html.find("<h2>" + title + "</h2>");
    // A missing section or row comes back as one cell saying so. A comparison then fails with that
    // text in its output, but a caller that indexes the cells must check their number first.
    if (section == std::string::npos) return {"no section " + title};
    const std::size_t end = html.find("</section>", section);
    const std::size_t at = html.find("<tr><th>" + label + "</th>", section);
    // A match beyond the section's end belongs to a later table and counts as missing.
    if (at == std::string::npos || at > end) return {"no row " + label};
    std::vector<std::string> cells;
    const std::size_t rowEnd = html.find("</tr>", at);
    // Each pass moves p past the four characters of "<td>", takes the text up to "</td>" and looks
    // for the next cell from there. A cell of a later row lies past rowEnd, and a failed search
    // gives npos, which is never below rowEnd, so both end the loop.
    for (std::size_t p = html.find("<td>", at); p < rowEnd; p = html.find("<td>", p)) {
        p += 4;
        cells.push_back(html.substr(p, html.find("</td>", p) - p));
    }
    return cells;
}

// Runs a log held in memory through the same three steps in a fixed order: the tally is told that
// a log starts before it gets events, and the damaged count is taken over after read(), when the
// reader has seen every line.
std::string page(const std::string& log) {
    std::istringstream in(log);
    AnalyticsLogReader reader;
    ReportTally tally;
    tally.startLog();
    reader.read(in, [&](const LogEvent& e) { tally.add(e); });
    tally.addDamaged(reader.damaged());
    return ReportPage::html(tally, {"test.jsonl"});
}

// Of the 13 cases the first four are sound. With the last line added after the loop the reader
// must report 5 events and 9 damaged lines.
TEST(AnalyticsLogReader, DamagedLinesAreSkippedAndCountedAndTheRestRead) {
    struct Case {
        const char* what;
        std::string line;
        bool sound;
    };
    // The wrapper around the name in the "too long" case is 12 characters, so that line exceeds
    // kMaxLine by 12 although it is well-formed JSON.
    const std::vector<Case> cases = {
        {"an event with parameters", R"({"event":"a","utc":"x","parameters":{"k":"v"}})", true},
        {"a bare event", R"({"event":"InterestitialShown"})", true},
        {"a number as a value", R"({"event":"a","parameters":{"k":3}})", true},
        {"a Windows line end", "{\"event\":\"a\"}\r", true},
        {"cut short", R"({"event":"a","parameters":{"k":)", false},
        {"not JSON", "garbage", false},
        {"an array", R"(["event","a"])", false},
        {"no name", R"({"utc":"x"})", false},
        {"an empty name", R"({"event":""})", false},
        {"a name that is no text", R"({"event":7})", false},
        {"parameters that are no object", R"({"event":"a","parameters":[1]})", false},
        {"a value that is an object", R"({"event":"a","parameters":{"k":{}}})", false},
        {"too long", R"({"event":")" + std::string(AnalyticsLogReader::kMaxLine, 'x') + R"("})", false},
    };
    std::string log;
    std::size_t sound = 0;
    for (const Case& c : cases) {
        LogEvent e;
        // The length is tested beside parse(), so the "too long" case holds whether or not parse()
        // itself refuses the line. In the combined log further down, read() has to apply the limit
        // on its own.
        EXPECT_EQ(AnalyticsLogReader::parse(c.line, e) && c.line.size() <= AnalyticsLogReader::kMaxLine, c.sound)
            << c.what;
        log += c.line + "\n\n";  // blank lines are no events, and not damaged either
        sound += c.sound;
    }
    // No newline follows this event: a reader that took only terminated lines would lose it, and
    // both the count and names.back() would show that.
    log += R"({"event":"last, without a line end"})";
    std::istringstream in(log);
    AnalyticsLogReader reader;
    std::vector<std::string> names;
    reader.read(in, [&](const LogEvent& e) { names.push_back(e.name); });
    EXPECT_EQ(reader.events(), sound + 1);
    EXPECT_EQ(reader.damaged(), cases.size() - sound);
    EXPECT_EQ(names.back(), "last, without a line end");
}

// A hand-made log whose every number is known: two sledge levels and the
// menus between them, a damaged line, a promotion, two vehicles bought and a
// rating.
TEST(ReportPage, TheNumbersOfAHandMadeLogAreOnThePage) {
    // The log holds 20 whole events and one line cut off inside "parameters". The cut line names
    // level_start but must not count as a start, so sledge 2 keeps two starts and the name
    // level_start has four: levels 2, 2, 3 and 11.
    const std::string log =
        R"({"event":"ad_request","parameters":{"format":"interstitial","tier":"1"}})" "\n"
        R"({"event":"ad_load","parameters":{"format":"interstitial","tier":"1","result":"failed"}})" "\n"
        R"({"event":"ad_request","parameters":{"format":"interstitial","tier":"2"}})" "\n"
        R"({"event":"ad_load","parameters":{"format":"interstitial","tier":"2","result":"filled"}})" "\n"
        R"({"event":"level_start","parameters":{"mode":"sledge","level":"2"}})" "\n"
        R"({"event":"ad_shown","parameters":{"format":"interstitial","tier":"2","value_micros":"12000"}})" "\n"
        R"({"event":"CP_Inter_snow_Shown"})" "\n"
        R"({"event":"CP_Inter_snow_Clicked"})" "\n"
        R"({"event":"level_end","parameters":{"mode":"sledge","level":"2","outcome":"won","seconds":"40.5",)"
        R"("coins_earned":"120","coins_spent":"50"}})" "\n"
        "{\"event\":\"level_start\",\"parameters\n"
        R"({"event":"ad_request","parameters":{"format":"banner","tier":"3"}})" "\n"
        R"({"event":"level_start","parameters":{"mode":"sledge","level":"2"}})" "\n"
        R"({"event":"level_end","parameters":{"mode":"sledge","level":"2","outcome":"won","seconds":"30.5",)"
        R"("coins_earned":"10","coins_spent":"50"}})" "\n"
        R"({"event":"level_start","parameters":{"mode":"sledge","level":"3"}})" "\n"
        R"({"event":"level_end","parameters":{"mode":"sledge","level":"3","outcome":"failed","seconds":"180"}})" "\n"
        R"({"event":"level_start","parameters":{"mode":"sledge","level":"11"}})" "\n"
        R"({"event":"vehicle_bought","parameters":{"vehicle":"Holly Runner","price":"400"}})" "\n"
        R"({"event":"vehicle_bought","parameters":{"vehicle":"Frost Glider","price":"750"}})" "\n"
        R"({"event":"rating_prompt"})" "\n"
        R"({"event":"UserRatedInGame"})" "\n"
        R"({"event":"GoodRatingGiven"})" "\n";
    const std::string html = page(log);
    EXPECT_THAT(html, HasSubstr("20 events read, 1 damaged line skipped, 1 event not placed"));
    // Two starts and two wins give 100.0%. Level 3 below has one start and one failure, hence
    // 0.0%.
    EXPECT_EQ(row(html, "Level funnel: sledge", "level 2"),
              (std::vector<std::string>{"2", "2", "0", "0", "100.0%"}));
    EXPECT_EQ(row(html, "Level funnel: sledge", "level 3"), (std::vector<std::string>{"1", "0", "1", "0", "0.0%"}));
    // The wins took 40.5 and 30.5 seconds: 71 / 2 = 35.5, followed by the shortest and the
    // longest.
    EXPECT_EQ(row(html, "Time to win", "level 2"),
              (std::vector<std::string>{"sledge", "2", "35.5", "30.5", "40.5"}));
    // Both ends of level 2 are added up: 120 + 10 earned, 50 + 50 spent. The shop row does the
    // same with the two prices, 400 + 750 = 1150.
    EXPECT_EQ(row(html, "Coins earned and spent", "sledge 2"), (std::vector<std::string>{"130", "100"}));
    EXPECT_EQ(row(html, "Coins earned and spent", "shop (2 bought)"), (std::vector<std::string>{"0", "1150"}));
    // Two requests, one filled and one failed, make 50.0%. The 12000 micros of the one show are
    // 12000 / 1000000 = 0.0120.
    EXPECT_EQ(row(html, "Ads per format", "interstitial"),
              (std::vector<std::string>{"2", "1", "1", "50.0%", "1", "0.0120"}));
    // Cross-promotions have shows but no requests, so there is nothing to divide by and the rate
    // is a dash, not 0.0%.
    EXPECT_EQ(row(html, "Ads per format", "crossPromotion"),
              (std::vector<std::string>{"0", "0", "0", "–", "1", "0.0000"}));
    // The show and the promotion came while sledge 2 ran and the banner after it ended, before
    // the next level; the first loads before any level.
    EXPECT_EQ(row(html, "Ads per level", "sledge 2"),
              (std::vector<std::string>{"1/0/0", "0/0/0", "0/0/1", "0/0/0", "0/0/0", "0/0/0", "0/0/1", "0.0120"}));
    // Both interstitial requests and the one fill precede the first level_start, so they belong to
    // the menus as 2/1/0. The failed load adds to none of the three numbers.
    EXPECT_EQ(row(html, "Ads per level", "menus"),
              (std::vector<std::string>{"0/0/0", "0/0/0", "2/1/0", "0/0/0", "0/0/0", "0/0/0", "0/0/0", "0.0000"}));
    // The two tiers split the interstitial row above: tier 1 has the failed load, tier 2 the
    // filled one.
    EXPECT_EQ(row(html, "Fill rate by tier", "interstitial 1"), (std::vector<std::string>{"1", "0", "1", "0.0%"}));
    EXPECT_EQ(row(html, "Fill rate by tier", "interstitial 2"), (std::vector<std::string>{"1", "1", "0", "100.0%"}));
    // The promotion's name is what stands between "CP_Inter_" and the closing "_Shown" or
    // "_Clicked". One click on one show gives 100.0%.
    EXPECT_EQ(row(html, "Cross-promotion", "snow"), (std::vector<std::string>{"1", "1", "0", "0", "100.0%"}));
    EXPECT_EQ(row(html, "Rating prompts and answers", "prompts"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(row(html, "Rating prompts and answers", "good (4-5)"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(row(html, "Events by name", "level_start"), (std::vector<std::string>{"4"}));
}

TEST(ReportPage, TextsFromTheLogAreEscapedAndItsNamesBounded) {
    std::string log = R"({"event":"CP_Inter_<script>alert(1)</script>_Shown"})" "\n";
    // With the script name in front, the log has kMaxPromotions + 11 different promotions. The
    // script takes the first place and the icons the other kMaxPromotions - 1, which leaves 11
    // icon shows for the shared row.
    for (std::size_t i = 0; i < ReportTally::kMaxPromotions + 10; ++i)
        log += fmt::format(R"({{"event":"CP_Icon_p{}_Shown"}})", i) + "\n";
    const std::string html = page(log);
    EXPECT_THAT(html, Not(HasSubstr("<script>")));
    EXPECT_THAT(html, HasSubstr("&lt;script&gt;alert(1)&lt;/script&gt;"));
    // The promotions past the first ones are counted together.
    EXPECT_EQ(row(html, "Cross-promotion", ReportTally::kOthers), (std::vector<std::string>{"0", "0", "11", "0", "0.0%"}));
}

// The built-in player's run, and the page made from the log it left: the
// page counts what the run's analytics service recorded.
TEST(AnalyticsReport, ThePageOfAPlayedRunCountsTheEventsTheRunRecorded) {
    Application::registerTypes(TypeRegistry::global());
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "yt-report-test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Declared outside the block below because the counts are compared after the application has
    // gone.
    std::map<std::string, int> recorded;  // "name format" or "name outcome"
    {
        // The block destroys the application before the page is made, so the log is read only
        // after the run has ended.
        Application app(TypeRegistry::global(), {kContent, folder});
        AutoplayOptions options;
        options.plan = {{AvailableMode::SLEDGE_MODE, 0}, {AvailableMode::FLY_MODE, 0}};
        // Connected before the player starts, so the run's events are counted from its beginning.
        Analytics::of(app.engine()).recorded.connect([&](const AnalyticsEvent& e) {
            std::string key = e.name;
            // Only some parameters join the key: a filled load becomes "ad_load interstitial
            // filled", a failed one just "ad_load interstitial". The lookups below need the format
            // to come before the result.
            for (const auto& [k, v] : e.parameters)
                if (k == "format" || k == "outcome" || (k == "result" && v == "filled")) key += " " + v;
            ++recorded[key];
        });
        ASSERT_TRUE(Autoplay::run(app, options).report.allWon());
    }
    const std::filesystem::path output = folder / "report.html";
    const AnalyticsReport::Result r = AnalyticsReport::write({AnalyticsReport::logOf(folder)}, output);
    ASSERT_TRUE(r.ok) << r.error;
    std::ifstream in(output);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(row(html, "Level funnel: sledge", "level 0"), (std::vector<std::string>{"1", "1", "0", "0", "100.0%"}));
    EXPECT_EQ(row(html, "Level funnel: fly", "level 0"), (std::vector<std::string>{"1", "1", "0", "0", "100.0%"}));
    // One win for each of the two planned levels.
    EXPECT_EQ(recorded["level_end won"], 2);
    for (const char* format : {"bigBanner", "interstitial", "appOpen", "rewarded", "rewardedInterstitial"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> cells = row(html, "Ads per format", format);
        // row() returns one cell when it finds nothing, so the size must be right before the cells
        // are indexed.
        ASSERT_EQ(cells.size(), 6u);
        // Looking up a key that was never recorded yields 0, so a format the run did not use must
        // show 0 on the page too.
        EXPECT_EQ(cells[0], std::to_string(recorded[std::string("ad_request ") + format]));
        EXPECT_EQ(cells[1], std::to_string(recorded[std::string("ad_load ") + format + " filled"]));
        EXPECT_EQ(cells[4], std::to_string(recorded[std::string("ad_shown ") + format]));
    }
    // Without this, the comparisons above could pass with zeros on both sides.
    EXPECT_GT(recorded["ad_shown interstitial"], 0);
    EXPECT_LT(html.size(), 1u << 20);
    std::filesystem::remove_all(folder);
}

TEST(AnalyticsReport, ALogThatIsNoFileIsRefusedAndNoPageWritten) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "yt-report-refused";
    std::filesystem::remove_all(folder);
    // A directory takes the log's name, so the path exists but can't be read as a log.
    std::filesystem::create_directories(folder / "analytics.jsonl");
    const AnalyticsReport::Result r =
        AnalyticsReport::write({AnalyticsReport::logOf(folder)}, folder / "report.html");
    EXPECT_FALSE(r.ok);
    EXPECT_THAT(r.error, HasSubstr("is not a regular file"));
    // A refusal must come before the output is opened; otherwise an empty page would be left
    // behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "report.html"));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace yt::report
