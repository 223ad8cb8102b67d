/*
 * Turns a mode into its settings keys and does the read, change and write steps that move saved
 * numbers on. A row picked with `of` goes to `unlockAfter`, which raises that row's progress key
 * and, where the row allows it, sets the vehicle flags through `unlockVehiclesAt`. Nothing is held
 * between calls but the constant table.
 */
#include "game/level/SavedProgress.h"

#include <algorithm>
#include <array>
#include <limits>

#include "platform/store/SettingsStore.h"

namespace yt {

namespace {
// In the order of AvailableMode's numbers.
constexpr std::array<SavedProgress::ModeKeys, 4> kModes{{
    {AvailableMode::SLEDGE_MODE, "SledgeLevel", "SL", keys::pointer, true, 0},
    {AvailableMode::TRUCK_MODE, "TruckLevel", "TL", keys::truck, false, 0},
    {AvailableMode::FLY_MODE, "FlyLevel", "FL", {}, false, 50},
    {AvailableMode::RACING_MODE, "RacingLevel", "RL", keys::Racing, true, 0},
}};
}  // namespace

// The mode's number is its position in the table; a number outside it, negatives included, gets
// the first row.
const SavedProgress::ModeKeys& SavedProgress::of(AvailableMode mode) {
    const auto index = static_cast<std::size_t>(mode);
    return index < kModes.size() ? kModes[index] : kModes[0];
}

std::int32_t SavedProgress::raise(SettingsStore& store, std::string_view key, std::int32_t by) {
    // Held at the 32-bit limits rather than wrapping round on a hand-edited store.
    const std::int64_t raised = std::int64_t{store.getInt(key)} + by;
    const auto value = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(raised, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    store.setInt(key, value);
    return value;
}

std::int32_t SavedProgress::unlockAfter(SettingsStore& store, const ModeKeys& mode, std::int32_t wonLevel) {
    // With a last level of 9, winning 3 gives 4, winning 8 or 9 gives 9, and a negative level
    // counts as 0 and gives 1.
    const std::int32_t reached = std::min(std::max(wonLevel, 0), kLastLevel - 1) + 1;
    const std::int32_t progress = store.getInt(mode.progress);
    if (progress >= reached) return progress;
    store.setInt(mode.progress, reached);
    if (mode.setsUnlockFlags) unlockVehiclesAt(store, reached);
    return reached;
}

void SavedProgress::unlockVehiclesAt(SettingsStore& store, std::int32_t raisedLevel) {
    if (raisedLevel == 6) store.setInt(keys::bagi1, 1);
    if (raisedLevel == 9) store.setInt(keys::bagi2, 1);
}

}  // namespace yt
