/*
 * Turns a game number and an ad shape into the name of a PNG and loads that picture through one
 * cache keyed by the name. The two public methods only choose the kind of picture; load does the
 * rest for both.
 */
#include "app/desktop/AdCreatives.h"

#include <fstream>
#include <iterator>

#include "platform/core/Engine.h"
#include "platform/services/WebDownload.h"

namespace yt {

namespace {
constexpr const char* kGameNames[AdCreatives::kGames] = {"reindeer-rush", "snowball-fight", "ice-tower"};
constexpr std::streamsize kMaxBytes = 1 << 20;  // a creative is a few kilobytes
}  // namespace

std::shared_ptr<const Picture> AdCreatives::fullScreen(Engine& engine, int game, bool landscape) {
    return load(engine, game, landscape ? "landscape" : "portrait");
}

std::shared_ptr<const Picture> AdCreatives::banner(Engine& engine, int game, AdFormat format) {
    return load(engine, game, format == AdFormat::BigBanner ? "large-banner" : "banner");
}

std::shared_ptr<const Picture> AdCreatives::load(Engine& engine, int game, const std::string& kind) {
    // The remainder is taken twice so that a negative number still gives a valid index: -1 % 3 is
    // -1, plus 3 is 2, so game -1 is "ice-tower".
    const std::string name = std::string(kGameNames[((game % kGames) + kGames) % kGames]) + "-" + kind + ".png";
    if (const auto it = loaded_.find(name); it != loaded_.end()) return it->second;
    // The null entry goes in before the file is read, so a failure is remembered too: later calls
    // return null from the cache, with no second read or log line.
    std::shared_ptr<const Picture>& picture = loaded_[name];
    const std::filesystem::path file = WebDownload::of(engine).contentFolder() / "ads" / name;
    std::ifstream in(file, std::ios::binary);
    std::string bytes;
    if (in) {
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (static_cast<std::streamsize>(bytes.size()) > kMaxBytes) bytes.clear();
    }
    std::string error = bytes.empty() ? "missing, empty or too large" : "";
    if (!bytes.empty()) picture = WebDownload::decode(bytes, name, error);
    if (!picture) engine.log().error("ads: the stand-in creative " + file.string() + " cannot be shown: " + error);
    return picture;
}

}  // namespace yt
