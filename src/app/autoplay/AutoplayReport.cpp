/*
 * Turns the records of a run into a table for reading and JSON for tools. The player fills
 * `levels` and adds showings as the run goes; subtracting two running tallies gives one level's
 * ads, while `total` covers the whole run. Both outputs walk the same list of formats and take
 * their problems from the same check of how far apart the full-screen ads were. Nothing here
 * changes the report, so either output can be made at any time.
 */
#include "app/autoplay/AutoplayReport.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace yt {

namespace {
// These names are the keys of the tally maps and of the JSON, so they must match what the player
// counts under. A format not listed here is left out of the differences and of both outputs.
const char* const kFormats[] = {"Banner", "BigBanner", "Interstitial", "Rewarded", "RewardedInterstitial", "AppOpen",
                                "CrossPromotion"};
// Column heads in the same order as `kFormats`; an entry added to one needs its partner in the
// other at the same place.
const char* const kShort[] = {"ban", "big", "int", "rew", "rwi", "open", "cp"};

bool rewarded(const std::string& format) { return format == "Rewarded" || format == "RewardedInterstitial"; }

// Looks a key up without adding it, which a const map requires; an absent format counts as zero.
int count(const std::map<std::string, int>& m, const std::string& key) {
    auto it = m.find(key);
    return it == m.end() ? 0 : it->second;
}

// A negative time means there is none, such as the time to win of a lost level, and shows as a
// dash.
std::string seconds(double s) { return s < 0 ? "-" : fmt::format("{:.1f}", s); }

// Times in the JSON are kept to the millisecond; absent ones are null.
nlohmann::json time(double s) { return s < 0 ? nlohmann::json() : nlohmann::json(std::round(s * 1000) / 1000); }
}  // namespace

// What was added between two running tallies: 5 interstitial requests now and 3 before give 2.
// Formats without a difference are left out of the maps, and `count` reads those as zero.
AdTally AdTally::operator-(const AdTally& before) const {
    AdTally d;
    for (const char* f : kFormats) {
        if (int n = count(requested, f) - count(before.requested, f)) d.requested[f] = n;
        if (int n = count(shown, f) - count(before.shown, f)) d.shown[f] = n;
    }
    d.paidMicros = paidMicros - before.paidMicros;
    d.personalised = personalised - before.personalised;
    d.nonPersonalised = nonPersonalised - before.nonPersonalised;
    return d;
}

// A run without levels is not won. Each record needs a winning record of the same mode and level,
// which may be itself or another try.
bool AutoplayReport::allWon() const {
    // A level lost and then won on a second try counts as won.
    return !levels.empty() && std::all_of(levels.begin(), levels.end(), [this](const LevelRecord& l) {
        return std::any_of(levels.begin(), levels.end(), [&l](const LevelRecord& other) {
            return other.mode == l.mode && other.level == l.level && other.result == "won";
        });
    });
}

std::vector<std::string> AutoplayReport::pacingProblems() const {
    std::vector<std::string> out;
    // Showings are in the order they opened.
    for (std::size_t i = 0; i < showings.size(); ++i)
        for (std::size_t j = i + 1; j < showings.size(); ++j) {
            const FullScreenShowing& a = showings[i];
            const FullScreenShowing& b = showings[j];
            // An ad without a closing time is still open. Closing at the very moment the next one
            // opens is no overlap: one shown from 10 to 15 clashes with an opening at 12, but not
            // at 15.
            const bool aOpen = a.closedAt < 0 || a.closedAt > b.openedAt;
            if (b.openedAt >= a.openedAt && aOpen)
                out.push_back(fmt::format("{:.3f} two full-screen ads at once: {} (opened {:.3f}) and {}", b.openedAt,
                                          a.format, a.openedAt, b.format));
        }
    // The previous full-screen ad of any kind, against each interstitial or app-open ad.
    for (std::size_t j = 1; j < showings.size(); ++j) {
        const FullScreenShowing& b = showings[j];
        // A rewarded ad is not held to an interval itself, but it can still be the previous ad
        // that a later one is measured from.
        if (rewarded(b.format)) continue;
        const double interval = b.format == "AppOpen" ? kAppOpenInterval : interstitialInterval;
        const FullScreenShowing* previous = nullptr;
        // The last match wins, which is the latest opened among those already closed. Ads still
        // open are passed over here, as the overlap check above deals with them.
        for (std::size_t i = 0; i < j; ++i)
            if (showings[i].closedAt >= 0 && showings[i].closedAt <= b.openedAt) previous = &showings[i];
        // With an interval of 60, an ad closed at 100 and another opened at 130 make a problem; an
        // opening at 160 does not.
        if (previous && b.openedAt - previous->closedAt < interval)
            out.push_back(fmt::format("{:.3f} {} opened {:.1f} s after the {} closed (the interval is {:.0f} s)",
                                      b.openedAt, b.format, b.openedAt - previous->closedAt, previous->format,
                                      interval));
    }
    return out;
}

std::string AutoplayReport::text() const {
    std::string out;
    // The widths here, in the level rows and in the run row have to stay the same, or the columns
    // no longer line up.
    std::string header = fmt::format("{:<7} {:>5}  {:<22} {:>7} {:>6} {:>11}", "mode", "level", "result", "to win",
                                     "left", "coins");
    for (const char* s : kShort) header += fmt::format(" {:>7}", s);
    header += fmt::format(" {:>9}\n", "paid USD");
    out += header;
    for (const LevelRecord& l : levels) {
        // The result is cut to its column, so "stuck: no way to the gift" ends at "the g". The
        // JSON keeps the whole text.
        std::string row = fmt::format("{:<7} {:>5}  {:<22} {:>7} {:>6} {:>11}", modeName(l.mode), l.level,
                                      l.result.substr(0, 22), seconds(l.secondsToWin), seconds(l.secondsLeft),
                                      fmt::format("{}->{}", l.coinsBefore, l.coinsAfter));
        for (const char* f : kFormats)
            row += fmt::format(" {:>7}", fmt::format("{}/{}", count(l.ads.requested, f), count(l.ads.shown, f)));
        // Payments are counted in millionths, so 1250000 prints as 1.250.
        row += fmt::format(" {:>9.3f}\n", static_cast<double>(l.ads.paidMicros) / 1e6);
        out += row;
    }
    // Counts records, not levels: a level lost and then won adds two to the rows and one to the
    // wins, though `allWon` accepts it.
    const auto won = std::count_if(levels.begin(), levels.end(), [](const LevelRecord& l) { return l.result == "won"; });
    std::string sum = fmt::format("{:<7} {:>5}  {:<22} {:>7} {:>6} {:>11}", "run", levels.size(),
                                  fmt::format("{} won", won), "", "", "");
    for (const char* f : kFormats)
        sum += fmt::format(" {:>7}", fmt::format("{}/{}", count(total.requested, f), count(total.shown, f)));
    sum += fmt::format(" {:>9.3f}\n", static_cast<double>(total.paidMicros) / 1e6);
    out += sum;
    for (const LevelRecord& l : levels)
        if (!l.ghost.empty()) out += fmt::format("ghost: {} {}: {}\n", modeName(l.mode), l.level, l.ghost);
    out += "(levels count from 0; ads requested/shown, the run's row with the menus; ban banner, big large banner, int interstitial, rew rewarded video, rwi rewarded "
           "interstitial, open app-open, cp cross-promotion)\n";
    out += fmt::format("ad requests: {} personalised, {} non-personalised (until consent is obtained or not required)\n",
                       total.personalised, total.nonPersonalised);
    const std::vector<std::string> problems = pacingProblems();
    out += fmt::format("ad pacing: {} full-screen ads; interstitial interval {:.0f} s, app-open {:.0f} s: {}\n",
                       showings.size(), interstitialInterval, kAppOpenInterval,
                       problems.empty() ? "no problems" : fmt::format("{} problems", problems.size()));
    for (const std::string& p : problems) out += "  " + p + "\n";
    return out;
}

// Holds the same facts as the table, with results uncut and payments left in millionths. Times and
// ghosts that do not exist are null rather than a dash or an empty text, so a reader can tell them
// from real values.
nlohmann::json AutoplayReport::json() const {
    nlohmann::json j;
    // Set as an array at once, so that a run without levels gives an empty list and not null.
    j["levels"] = nlohmann::json::array();
    for (const LevelRecord& l : levels) {
        nlohmann::json row{{"mode", modeName(l.mode)},
                           {"level", l.level},
                           {"result", l.result},
                           {"secondsToWin", time(l.secondsToWin)},
                           {"secondsLeft", time(l.secondsLeft)},
                           {"coinsBefore", l.coinsBefore},
                           {"coinsAfter", l.coinsAfter},
                           {"ghost", l.ghost.empty() ? nlohmann::json() : nlohmann::json(l.ghost)},
                           {"paidMicros", l.ads.paidMicros},
                           {"adRequests", {{"personalised", l.ads.personalised}, {"nonPersonalised", l.ads.nonPersonalised}}}};
        for (const char* f : kFormats)
            row["ads"][f] = {{"requested", count(l.ads.requested, f)}, {"shown", count(l.ads.shown, f)}};
        j["levels"].push_back(row);
    }
    for (const char* f : kFormats)
        j["run"]["ads"][f] = {{"requested", count(total.requested, f)}, {"shown", count(total.shown, f)}};
    j["run"]["paidMicros"] = total.paidMicros;
    j["run"]["adRequests"] = {{"personalised", total.personalised}, {"nonPersonalised", total.nonPersonalised}};
    j["fullScreenAds"] = nlohmann::json::array();
    // An ad that was still open at the end has a null closing time.
    for (const FullScreenShowing& s : showings)
        j["fullScreenAds"].push_back({{"format", s.format}, {"openedAt", time(s.openedAt)}, {"closedAt", time(s.closedAt)}});
    j["interstitialInterval"] = interstitialInterval;
    j["appOpenInterval"] = kAppOpenInterval;
    j["pacingProblems"] = pacingProblems();
    j["allWon"] = allWon();
    return j;
}

}  // namespace yt
