// AdInspector: what the publisher's ad inspector shows, read from the ad
// layer and the stand-in services: for each format its tier and unit id, its
// state and this run's requests, fills and shows; the pacing clocks; the
// consent; the remote values in force and where each came from. It listens
// to the advertising service from the start of the run, so that its counts
// are the run's, and only reads: a run goes the same with it open or not.
// The window draws it as a panel (desktop/AdInspectorPanel), scripts check it
// with `expect inspector`. Its actions (a load made to fail, a show, a
// consent reset) go through the same stand-in settings and facade operations
// a script uses.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"

namespace yt {

class Engine;

class AdInspector final : public EngineModule {
public:
    enum class State { Idle, Loading, Loaded, Showing, Failed, WaitingToRetry };
    static constexpr int kFormats = 7;
    // banner, bigBanner, interstitial, appOpen, rewarded, rewardedInterstitial, crossPromotion
    static const std::array<const char*, kFormats> kFormatNames;

    struct Format {
        std::string name;
        std::string tier;    // "1" High, "2" Med, "3" Low, "test", "" (none asked for yet)
        std::string unitId;  // of the last load asked for
        State state = State::Idle;
        double since = 0;            // real seconds: when it loaded, or last failed
        std::string lastError;
        int failuresInARow = 0;
        std::optional<double> retryIn;  // seconds to a retry the layer has planned
        int requests = 0, fills = 0, shows = 0;
    };
    struct RemoteEntry {
        std::string key, value, origin;  // origin: "scene", "cached document", "fetched document"
    };

    explicit AdInspector(Engine& engine) : engine_(engine) {}
    static AdInspector& of(Engine& engine);

    // Listens to the advertising service from now on (once).
    void attach();

    // Whether the panel is up (F9 in the window, `inspector open` in a script).
    bool open() const { return open_; }
    void setOpen(bool open) { open_ = open; }

    std::vector<Format> formats() const;
    // -1 for a name that is no format.
    static int formatIndex(const std::string& name);
    static const char* stateName(State state);  // "idle", "loading", "loaded", ...
    // The pacing clocks, the consent and the remote values, as lines.
    std::vector<std::string> pacing() const;
    std::vector<std::string> consent() const;
    std::vector<RemoteEntry> remoteValues() const;
    // Everything as text, a line each.
    std::vector<std::string> lines() const;

    // The actions: "" when done, otherwise why not.
    std::string failNextLoad(int format);
    std::string showNow(int format);
    std::string resetConsent();

private:
    struct Tally {
        std::string tier, unitId;
        int requests = 0, fills = 0, shows = 0, pending = 0, failuresInARow = 0;
        bool held = false;  // the last answer came with an ad, not shown since
        double since = 0;
        std::string lastError;
    };

    Engine& engine_;
    bool attached_ = false;
    bool open_ = false;
    std::array<Tally, kFormats> tallies_{};
};

}  // namespace yt
