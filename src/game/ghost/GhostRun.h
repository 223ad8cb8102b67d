// GhostRun: the ghost of the gameplay scene. It watches the level from the
// outside (GameManager's timer and outcome, the player's vehicle) and never
// takes part in it: it has no collider and no body, so the rivals, the
// triggers and the coins do not know it is there.
//
// From the fixed step after the level's timer starts to the delivery it
// records the player's pose at every fixed step. It replays the best winning
// run of the level kept in the data folder (ghosts/<level key><level>.ghost)
// on its own object, whose Model takes the player's vehicle's model drawn
// in `tint` (see-through), and shows on `gap` how far ahead or behind of it
// the player is. At the win it puts this run's time against the best on
// `result`, and keeps this run when it is the first or a better one.
//
// Racing levels have a ghost; sledge and truck levels when the player's
// setting kSledgeAndTruckKey is 1; fly levels never.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/ghost/GhostGap.h"
#include "game/ghost/GhostTrack.h"
#include "platform/core/Component.h"
#include "platform/reflect/TypeBuilder.h"
#include "platform/ui/Color.h"

namespace yt {

class GameManager;
class Model;
class Text;

class GhostRun final : public Component {
public:
    static constexpr std::string_view kSledgeAndTruckKey = "settings.ghostSledgeTruck";

    Ref<Text> gap;     // the HUD's gap to the ghost; its object is shown while a ghost runs
    Ref<Text> result;  // the win panel's time against the best; shown at the win
    Color tint{0.75f, 0.9f, 1.0f, 0.45f};
    // The gap's colour behind the ghost, ahead of it, and level with it.
    Color behindColor{1.0f, 0.72f, 0.66f, 1};
    Color aheadColor{0.72f, 0.96f, 0.75f, 1};
    Color levelColor{0.75f, 0.9f, 1.0f, 1};

    // What became of the level's ghost, for the built-in player's report.
    struct Summary {
        bool recording = false;       // the mode has ghosts
        double bestBefore = -1;       // seconds of the ghost raced; -1: none
        std::string refused;          // why a kept recording was not raced
        double runSeconds = -1;       // this run's, once won
        bool newBest = false;         // this run was kept
    };
    const Summary& summary() const { return summary_; }

    void start() override;
    void fixedUpdate() override;
    void update() override;

    static void describe(TypeBuilder<GhostRun>& t);

private:
    bool wanted() const;
    void begin(GameManager& gm);
    void refuse(const std::string& why);
    std::int32_t stepMicros() const;
    void finish();
    void placeGhost();
    void showGap(bool shown);

    Summary summary_;
    std::string file_;
    std::string levelName_;
    std::optional<GhostTrack> best_;
    std::unique_ptr<GhostGap> gapFinder_;
    GhostTrack run_;
    enum class State { Off, Waiting, Running, Done } state_ = State::Off;
    std::size_t step_ = 0;
    double gapSeconds_ = 0;
};

}  // namespace yt
