// ReportTally: the sums the report shows, gathered from the events as they
// are read, in memory that does not grow with the log: per level (forty, by
// mode and index), per ad format and tier, per cross-promotion (the first
// kMaxPromotions identifiers, the rest together) and per event name (the
// first kMaxNames, the rest together). Ads are put to the level last started
// in the same log (its play, its end panels and the way to what comes next,
// where the game asks for most of its interstitials); those before any level
// are the menus'.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "app/report/AnalyticsLogReader.h"

namespace yt::report {

class ReportTally {
public:
    static constexpr int kModes = 4;
    static constexpr int kLevelsPerMode = 10;
    static constexpr int kLevels = kModes * kLevelsPerMode;
    static constexpr int kMenus = kLevels;  // the place of ads before any level
    static constexpr int kFormats = 7;
    static constexpr int kTiers = 5;  // High, Med, Low, the service's test units, other
    static constexpr std::size_t kMaxPromotions = 64;
    static constexpr std::size_t kMaxNames = 200;
    static constexpr const char* kOthers = "(others)";

    static const std::array<const char*, kModes> kModeNames;
    static const std::array<const char*, kFormats> kFormatNames;  // as the events name them
    static const std::array<const char*, kTiers> kTierNames;

    struct Level {
        std::int64_t started = 0, won = 0, failed = 0, quit = 0;
        std::int64_t wins = 0;  // wins with their seconds
        double winSeconds = 0, fastest = 0, slowest = 0;
        std::int64_t coinsEarned = 0, coinsSpent = 0;
    };
    struct Ads {
        std::int64_t requested = 0, filled = 0, failed = 0, shown = 0, paidMicros = 0;
    };
    struct Promotion {
        std::int64_t interShown = 0, interClicked = 0, iconShown = 0, iconClicked = 0;
    };
    struct Ratings {
        std::int64_t prompts = 0, dismissed = 0, rated = 0, good = 0, bad = 0;
    };
    // Coins spent in the shop, outside any level.
    struct Shop {
        std::int64_t purchases = 0, coinsSpent = 0;
    };

    // Each log file (one player's) starts outside any level.
    void startLog() { current_ = kMenus; ++logs_; }
    void add(const LogEvent& event);
    // Events counted by the reader but damaged.
    void addDamaged(std::size_t n) { damaged_ += static_cast<std::int64_t>(n); }

    std::int64_t logs() const { return logs_; }
    std::int64_t events() const { return events_; }
    std::int64_t damaged() const { return damaged_; }
    // Events of ours whose parameters made no sense (a mode or format we do not know).
    std::int64_t unplaced() const { return unplaced_; }
    const Level& level(int index) const { return levels_[static_cast<std::size_t>(index)]; }
    const Ads& format(int f) const { return formats_[static_cast<std::size_t>(f)]; }
    const Ads& levelFormat(int place, int f) const {
        return perLevel_[static_cast<std::size_t>(place)][static_cast<std::size_t>(f)];
    }
    const Ads& tier(int f, int t) const { return tiers_[static_cast<std::size_t>(f)][static_cast<std::size_t>(t)]; }
    const std::map<std::string, Promotion>& promotions() const { return promotions_; }
    const Ratings& ratings() const { return ratings_; }
    const Shop& shop() const { return shop_; }
    const std::map<std::string, std::int64_t>& names() const { return names_; }

    // "sledge 3" for 3, the menus for kMenus.
    static std::string placeName(int place);
    static int formatIndex(const std::string& name);  // -1 when unknown
    static int tierIndex(const std::string& name);

private:
    int levelOf(const LogEvent& event) const;  // -1 when unknown
    Ads* adsOf(const LogEvent& event, int& f);
    Promotion& promotion(const std::string& id);

    std::int64_t logs_ = 0, events_ = 0, damaged_ = 0, unplaced_ = 0;
    int current_ = kMenus;
    std::array<Level, kLevels> levels_{};
    std::array<Ads, kFormats> formats_{};
    std::array<std::array<Ads, kFormats>, kLevels + 1> perLevel_{};
    std::array<std::array<Ads, kTiers>, kFormats> tiers_{};
    std::map<std::string, Promotion> promotions_;
    Ratings ratings_;
    Shop shop_;
    std::map<std::string, std::int64_t> names_;
};

}  // namespace yt::report
