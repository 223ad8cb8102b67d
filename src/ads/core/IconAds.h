// IconAds: a cross-promotion icon. Each activation shows the next icon picture
// in turn (the turn is shared by every icon of the run); a click opens the
// promoted application's store page. The icon pulses while it is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "ads/core/CPTexture.h"
#include "platform/core/Component.h"
#include "platform/core/RunStatic.h"
#include "platform/reflect/TypeBuilder.h"

namespace yt {

class Image;

class IconAds final : public Component {
public:
    Ref<Image> CPImage;
    CPTexture mData;
    float scale = 1;
    bool tempFlag = false;

    static RunStatic<std::int32_t> cpIconIndex;
    static RunStatic<std::optional<std::vector<CPTexture>>> mList;

    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onAdClicked();

    static void describe(TypeBuilder<IconAds>& t);
};

}  // namespace yt
