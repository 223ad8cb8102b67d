#include "menus/PlayerSettings.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "platform/core/Engine.h"

namespace yt {

namespace {
// A stored value as the error line names it; a text is quoted and escaped, so
// that it cannot forge a line of its own.
std::string shown(const SettingsStore::Stored& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) return fmt::format("{}", *d);
    // A few hundred characters of it: a value can be as long as the store allows.
    constexpr std::size_t kShown = 200;
    const std::string& text = std::get<std::string>(value);
    if (text.size() <= kShown) return fmt::format("the text {:?}", text);
    return fmt::format("the text {:?}... ({} bytes)", text.substr(0, kShown), text.size());
}
}  // namespace

PlayerSettings& PlayerSettings::of(Engine& engine) { return engine.module<PlayerSettings>(); }

std::int32_t PlayerSettings::get(const Setting& setting) {
    // The window reads its settings every frame: the store is asked again
    // only once something in it has changed.
    SettingsStore& store = SettingsStore::of(engine_);
    if (&store != readFrom_ || store.version() != readAt_) {
        read_.clear();
        readFrom_ = &store;
        readAt_ = store.version();
    }
    if (const auto it = read_.find(setting.key); it != read_.end()) return it->second;
    const std::int32_t v = readStored(setting, store);
    read_.emplace(std::string(setting.key), v);
    return v;
}

std::int32_t PlayerSettings::readStored(const Setting& setting, SettingsStore& store) {
    const std::optional<SettingsStore::Stored> value = store.stored(setting.key);
    if (!value) return setting.fallback;
    if (const auto* i = std::get_if<std::int64_t>(&*value); i && *i >= setting.lowest && *i <= setting.highest)
        return static_cast<std::int32_t>(*i);
    reportOnce(setting, *value);
    return setting.fallback;
}

void PlayerSettings::set(const Setting& setting, std::int32_t value) {
    SettingsStore::of(engine_).setInt(setting.key, std::clamp(value, setting.lowest, setting.highest));
}

void PlayerSettings::reportOnce(const Setting& setting, const SettingsStore::Stored& value) {
    auto it = reported_.find(setting.key);
    // Only the last bad value of each key is remembered: 101 read repeatedly is logged once, and a
    // change to 102 is logged again.
    if (it != reported_.end() && it->second == value) return;
    reported_.insert_or_assign(std::string(setting.key), value);
    engine_.log().error(fmt::format("Settings: \"{}\" is {}, not a whole number from {} to {}: {} is used",
                                    setting.key, shown(value), setting.lowest, setting.highest, setting.fallback));
}

}  // namespace yt
