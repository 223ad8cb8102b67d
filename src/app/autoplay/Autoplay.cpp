/*
 * Plays an application through a plan of levels on simulated time and gathers the report. Each
 * turn of the loop runs one engine frame of fixed length and then lets the player act on what that
 * frame left, until the player is done, the time limit passes or the game asks to quit. Afterwards
 * the player's own records are joined with the ad service's showings, the ad interval and the
 * clocks, all read while the application is still open.
 */
#include "app/autoplay/Autoplay.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ads/core/CSUtility.h"
#include "app/Application.h"
#include "app/autoplay/AutoPlayer.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/store/SettingsStore.h"

namespace yt {

namespace {
// The clock starts on Christmas Eve, as in scripted runs, so every run sees the same dates.
const Time::UtcTime kStartUtc = std::chrono::sys_days{std::chrono::December / 24 / 2026};
constexpr double kSecondsPerLevel = 600;  // more than any level takes, menus and ads included
}  // namespace

// Closes the application only after play() has returned, because the results are read from its
// engine; a run whose scenes cannot be read is closed the same way.
AutoplayResult Autoplay::run(Application& app, const AutoplayOptions& options) {
    AutoplayResult result = play(app, options);
    app.close();
    return result;
}

AutoplayResult Autoplay::play(Application& app, const AutoplayOptions& options) {
    AutoplayResult result;
    Engine& engine = app.engine();
    engine.time().setUtcNow(kStartUtc);
    if (options.onLog)
        engine.log().addSink([&engine, &options](const LogLine& line) {
            options.onLog(fmt::format("{:8.1f} {} {}", engine.time().realTime(),
                                      line.channel == LogChannel::Error ? "error" : "log", line.text));
        });
    app.setUp();
    if (options.onWrite)
        SettingsStore::of(engine).setWriteObserver(
            [&options](std::string_view key, const SettingsStore::Stored* value, bool committed) {
                // The value starts as null and stays so when no stored value is passed, which is
                // how a deleted key is told apart.
                nlohmann::json change = nlohmann::json::array({std::string(key), nullptr});
                if (value) std::visit([&change](const auto& v) { change[1] = v; }, *value);
                options.onWrite((committed ? "wrote " : "writing ") +
                                change.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            });
    if (!app.addScenes()) {
        result.stages = "the content's scenes cannot be read\n";
        return result;
    }
    AutoPlayer player(engine, options.plan, result.report,
                      [&result, &options](const std::string& line) {
                          result.stages += line + "\n";
                          if (options.onStage) options.onStage(line);
                      });
    app.start();

    // A plan of two levels with no limit given gets 60 + 600 * 2 = 1260 seconds of the engine's
    // real time.
    const double limit = options.maximumSeconds > 0 ? options.maximumSeconds
                                                    : 60 + kSecondsPerLevel * static_cast<double>(options.plan.size());
    while (!player.done() && engine.time().realTime() < limit && !engine.quitRequested()) {
        engine.runFrame(options.frameTime);
        player.step();
    }
    if (!player.done()) player.giveUp("the run took longer than it may");
    player.closeAdsWindow();
    result.report.total = player.tally();
    result.finished = player.completed();

    // The service's full-screen showings join the cross-promotion ones the player saw.
    for (const AdService::Showing& s : AdService::of(engine).showings())
        result.report.showings.push_back({adFormatName(s.format), s.openedAt, s.closedAt});
    // Sorted by opening time because pacingProblems() relies on that order; showings opened at the
    // same moment keep the order they were added in.
    std::stable_sort(result.report.showings.begin(), result.report.showings.end(),
                     [](const FullScreenShowing& a, const FullScreenShowing& b) { return a.openedAt < b.openedAt; });
    // Without an instance the report keeps its default interval.
    if (const CSUtility* layer = CSUtility::Instance()) result.report.interstitialInterval = layer->adTimerInter;
    result.gameSeconds = engine.time().time();
    result.realSeconds = engine.time().realTime();
    return result;
}

}  // namespace yt
