#include "app/autoplay/Autoplay.h"

#include <stdlib.h>

#include <algorithm>
#include <string_view>
#include <variant>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "ads/core/CSUtility.h"
#include "app/Application.h"
#include "platform/core/Engine.h"
#include "platform/services/AdService.h"
#include "platform/store/SettingsStore.h"

namespace yt {

namespace {
// The clock starts on Christmas Eve, as in scripted runs, so every run sees the same dates.
const Time::UtcTime kStartUtc = std::chrono::sys_days{std::chrono::December / 24 / 2026};
constexpr double kSecondsPerLevel = 600;  // more than any level takes, menus and ads included

// A temporary data folder, removed at the end of the run.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "yuletide-autoplay-XXXXXX").string();
        if (const char* made = ::mkdtemp(pattern.data())) path_ = made;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
}  // namespace

std::vector<LevelPlan> Autoplay::everyLevel() {
    std::vector<LevelPlan> plan;
    for (AvailableMode mode : {AvailableMode::SLEDGE_MODE, AvailableMode::TRUCK_MODE, AvailableMode::FLY_MODE,
                               AvailableMode::RACING_MODE})
        for (int level = 0; level < 10; ++level) plan.push_back({mode, level});
    return plan;
}

AutoplayResult Autoplay::run(const AutoplayOptions& options) {
    AutoplayResult result;
    std::optional<ScratchFolder> scratch;
    if (!options.dataFolder) scratch.emplace();
    const std::filesystem::path data = options.dataFolder ? *options.dataFolder : scratch->path();

    Engine engine;
    engine.time().setUtcNow(kStartUtc);
    if (options.onLog)
        engine.log().addSink([&engine, &options](const LogLine& line) {
            options.onLog(fmt::format("{:8.1f} {} {}", engine.time().realTime(),
                                      line.channel == LogChannel::Error ? "error" : "log", line.text));
        });
    Application::setUp(engine, data, options.contentFolder);
    if (options.onWrite)
        SettingsStore::of(engine).setWriteObserver(
            [&options](std::string_view key, const SettingsStore::Stored* value, bool committed) {
                nlohmann::json change = nlohmann::json::array({std::string(key), nullptr});
                if (value) std::visit([&change](const auto& v) { change[1] = v; }, *value);
                options.onWrite((committed ? "wrote " : "writing ") +
                                change.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            });
    if (!Application::addScenes(engine, options.contentFolder / "scenes")) {
        result.stages = "the content's scenes cannot be read\n";
        return result;
    }
    AutoPlayer player(engine, options.plan, result.report,
                      [&result, &options](const std::string& line) {
                          result.stages += line + "\n";
                          if (options.onStage) options.onStage(line);
                      });
    Application::start(engine);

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
    std::stable_sort(result.report.showings.begin(), result.report.showings.end(),
                     [](const FullScreenShowing& a, const FullScreenShowing& b) { return a.openedAt < b.openedAt; });
    if (const CSUtility* layer = CSUtility::Instance()) result.report.interstitialInterval = layer->adTimerInter;
    result.gameSeconds = engine.time().time();
    result.realSeconds = engine.time().realTime();
    return result;
}

}  // namespace yt
