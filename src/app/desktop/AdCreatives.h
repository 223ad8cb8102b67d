// AdCreatives: the pictures the stand-in ad network shows, ads for games of
// our own made by scripts/make-ad-creatives.py into content/ads/: for each
// game a landscape and a portrait picture for the full-screen formats, and
// one for each banner size. Read once each, when first shown; a picture that
// is missing or unreadable is reported once and that ad shows without one.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/core/Picture.h"
#include "platform/services/AdTypes.h"

namespace yt {

class Engine;

class AdCreatives {
public:
    static constexpr int kGames = 3;

    // The picture of game `game` (any number: taken round the games) for a
    // full-screen ad on a screen of `landscape` shape, or for a banner.
    std::shared_ptr<const Picture> fullScreen(Engine& engine, int game, bool landscape);
    std::shared_ptr<const Picture> banner(Engine& engine, int game, AdFormat format);
    // Width over height of a banner's pictures: they are made at the banner's size.
    static float bannerAspect(AdFormat format) { return format == AdFormat::BigBanner ? 3.2f : 6.4f; }

private:
    std::shared_ptr<const Picture> load(Engine& engine, int game, const std::string& kind);
    std::map<std::string, std::shared_ptr<const Picture>> loaded_;  // null: tried and failed
};

}  // namespace yt
