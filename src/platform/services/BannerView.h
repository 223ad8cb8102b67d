// BannerView: one banner of the advertising service stand-in, placed at a
// position with a size. It loads when asked and reports through its events;
// the desktop front end draws the ones that are loaded and not destroyed.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Signal.h"
#include "platform/services/AdTypes.h"

namespace yt {

class AdService;

class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(AdService& service, std::string adUnitId, AdSize size, AdPosition position, AdFormat format)
        : service_(service), adUnitId_(std::move(adUnitId)), size_(std::move(size)), position_(position),
          format_(format) {}

    Signal<> loaded;
    Signal<const AdError&> loadFailed;
    Signal<> opened;
    Signal<> closed;

    void load(const AdRequest& request);
    void destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    const AdSize& size() const { return size_; }
    AdPosition position() const { return position_; }
    AdFormat format() const { return format_; }
    bool isLoaded() const { return loaded_; }
    bool isDestroyed() const { return destroyed_; }
    // On screen: loaded and not destroyed.
    bool visible() const { return loaded_ && !destroyed_; }

private:
    friend class AdService;
    AdService& service_;
    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    AdFormat format_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

}  // namespace yt
