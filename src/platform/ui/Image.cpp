/*
 * Builds sprites from shared pictures and registers Image's fields.
 */
#include "platform/ui/Image.h"

namespace yt {

Sprite Sprite::fromPicture(std::shared_ptr<const Picture> picture) {
    Sprite s;
    // A null picture leaves the name and size at Sprite's defaults.
    if (picture) {
        s.rectSize = {static_cast<float>(picture->width), static_cast<float>(picture->height)};
        s.name = picture->name;
    }
    s.picture = std::move(picture);
    return s;
}

void Image::describe(TypeBuilder<Image>& t) { t.field("sprite", &Image::sprite).field("color", &Image::color); }

}  // namespace yt
