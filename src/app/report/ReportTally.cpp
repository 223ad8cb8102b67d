/*
 * Sorts each event by its name into fixed arrays of counters and two capped maps. add() counts the
 * name, then hands the event to the branch for levels, ads, cross-promotions, the shop or ratings.
 * The level and ad branches share current_, the place set by the last level_start that could be
 * read, so events must come in the order of their log, with startLog() before each one. Parameters
 * that cannot be placed raise unplaced_, while the event still counts under its name.
 */
#include "app/report/ReportTally.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace yt::report {

// The order fixes the place numbers: "fly" is entry 2, so its level 3 is place 2 * 10 + 3 = 23.
const std::array<const char*, ReportTally::kModes> ReportTally::kModeNames = {"sledge", "truck", "fly", "racing"};
const std::array<const char*, ReportTally::kFormats> ReportTally::kFormatNames = {
    "banner", "bigBanner", "interstitial", "appOpen", "rewarded", "rewardedInterstitial", "crossPromotion"};
// "other" must stay last, since tierIndex() returns the last index for any name it does not find.
const std::array<const char*, ReportTally::kTiers> ReportTally::kTierNames = {"1", "2", "3", "test", "other"};

namespace {

// The index of "crossPromotion" in kFormatNames; the two must move together, as the CP_ events are
// counted without reading a format parameter.
constexpr int kCrossPromotion = 6;

bool readInt(const std::string& text, std::int64_t& value) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be the number. For "12a" the value already holds 12 when this returns
    // false, so callers use it only after true.
    return ec == std::errc() && p == end;
}

bool readSeconds(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    // The range also turns away "nan" and "inf", which from_chars accepts and which would spoil
    // the sums for good.
    return ec == std::errc() && p == end && value >= 0 && value < 1e7;
}

// "CP_Inter_ID_Shown" gives ID for the prefix "CP_Inter_" and the suffix "_Shown".
bool between(std::string_view name, std::string_view prefix, std::string_view suffix, std::string& id) {
    // With <= an empty identifier is refused, and so is "CP_Inter_Shown", where the prefix (9) and
    // the suffix (6) would share an underscore of its 14 characters.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return false;
    id = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    return true;
}

}  // namespace

std::string ReportTally::placeName(int place) {
    if (place < 0 || place >= kLevels) return "menus";
    return std::string(kModeNames[static_cast<std::size_t>(place / kLevelsPerMode)]) + " " +
           std::to_string(place % kLevelsPerMode);
}

int ReportTally::formatIndex(const std::string& name) {
    for (int f = 0; f < kFormats; ++f)
        if (name == kFormatNames[static_cast<std::size_t>(f)]) return f;
    return -1;
}

int ReportTally::tierIndex(const std::string& name) {
    for (int t = 0; t < kTiers - 1; ++t)
        if (name == kTierNames[static_cast<std::size_t>(t)]) return t;
    return kTiers - 1;
}

int ReportTally::levelOf(const LogEvent& event) const {
    const std::string& mode = event.parameter("mode");
    std::int64_t level = -1;
    if (!readInt(event.parameter("level"), level) || level < 0 || level >= kLevelsPerMode) return -1;
    for (int m = 0; m < kModes; ++m)
        if (mode == kModeNames[static_cast<std::size_t>(m)]) return m * kLevelsPerMode + static_cast<int>(level);
    return -1;
}

ReportTally::Promotion& ReportTally::promotion(const std::string& id) {
    if (auto it = promotions_.find(id); it != promotions_.end()) return it->second;
    // Known identifiers were found above and keep their own entry after the limit; only new ones
    // fall together.
    if (promotions_.size() >= kMaxPromotions) return promotions_[kOthers];
    return promotions_[id];
}

ReportTally::Ads* ReportTally::adsOf(const LogEvent& event, int& f) {
    f = formatIndex(event.parameter("format"));
    if (f < 0) {
        ++unplaced_;
        return nullptr;
    }
    return &formats_[static_cast<std::size_t>(f)];
}

void ReportTally::add(const LogEvent& event) {
    ++events_;
    if (auto it = names_.find(event.name); it != names_.end()) ++it->second;
    else if (names_.size() < kMaxNames) names_.emplace(event.name, 1);
    else ++names_[kOthers];

    const std::string& name = event.name;
    const auto here = [this](int f) -> Ads& {
        return perLevel_[static_cast<std::size_t>(current_)][static_cast<std::size_t>(f)];
    };
    if (name == "level_start" || name == "level_end") {
        const int i = levelOf(event);
        if (i < 0) {
            ++unplaced_;
            return;
        }
        Level& l = levels_[static_cast<std::size_t>(i)];
        if (name == "level_start") {
            ++l.started;
            current_ = i;
            return;
        }
        const std::string& outcome = event.parameter("outcome");
        if (outcome == "won") {
            ++l.won;
            if (double s = 0; readSeconds(event.parameter("seconds"), s)) {
                // The first timed win sets both ends, as the initial 0 would otherwise stay the
                // fastest. Wins of 42 and 30 seconds give fastest 30, slowest 42, winSeconds 72
                // and wins 2; a win without readable seconds counts in won alone.
                l.fastest = l.wins == 0 ? s : std::min(l.fastest, s);
                l.slowest = l.wins == 0 ? s : std::max(l.slowest, s);
                l.winSeconds += s;
                ++l.wins;
            }
        } else if (outcome == "failed") {
            ++l.failed;
        } else if (outcome == "quit") {
            ++l.quit;
        } else {
            ++unplaced_;
        }
        std::int64_t coins = 0;
        if (readInt(event.parameter("coins_earned"), coins) && coins > 0) l.coinsEarned += coins;
        if (readInt(event.parameter("coins_spent"), coins) && coins > 0) l.coinsSpent += coins;
        return;
    }
    if (name == "ad_request" || name == "ad_load" || name == "ad_shown") {
        int f = 0;
        Ads* total = adsOf(event, f);
        if (!total) return;
        Ads& byTier = tiers_[static_cast<std::size_t>(f)][static_cast<std::size_t>(tierIndex(event.parameter("tier")))];
        Ads& byLevel = here(f);
        // One step raises the format's total, its tier and the current place, so the three views
        // agree for these events.
        for (Ads* a : {total, &byTier, &byLevel}) {
            if (name == "ad_request") {
                ++a->requested;
            } else if (name == "ad_load") {
                ++(event.parameter("result") == "filled" ? a->filled : a->failed);
            } else {
                ++a->shown;
                if (std::int64_t v = 0; readInt(event.parameter("value_micros"), v) && v > 0) a->paidMicros += v;
            }
        }
        return;
    }
    std::string id;
    if (between(name, "CP_Inter_", "_Shown", id)) {
        ++promotion(id).interShown;
        // A full-screen cross-promotion also counts as a shown ad of its format; clicks and icons
        // stay with the promotion.
        ++formats_[kCrossPromotion].shown;
        ++here(kCrossPromotion).shown;
    } else if (between(name, "CP_Inter_", "_Clicked", id)) {
        ++promotion(id).interClicked;
    } else if (between(name, "CP_Icon_", "_Shown", id)) {
        ++promotion(id).iconShown;
    } else if (between(name, "CP_Icon_", "_Clicked", id)) {
        ++promotion(id).iconClicked;
    } else if (name == "vehicle_bought") {
        std::int64_t price = 0;
        if (readInt(event.parameter("price"), price) && price > 0) {
            ++shop_.purchases;
            shop_.coinsSpent += price;
        } else {
            ++unplaced_;
        }
    } else if (name == "rating_prompt") {
        ++ratings_.prompts;
    } else if (name == "rating_dismissed") {
        ++ratings_.dismissed;
    } else if (name == "UserRatedInGame") {
        ++ratings_.rated;
    } else if (name == "GoodRatingGiven") {
        ++ratings_.good;
    } else if (name == "BadRatingGiven") {
        ++ratings_.bad;
    }
}

}  // namespace yt::report
