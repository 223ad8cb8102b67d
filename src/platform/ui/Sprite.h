// Sprite: a displayable part of a picture: a rectangle in picture pixels and a
// pivot (0 to 1 within the rectangle). Scene files name sprites by asset name;
// sprites made at run time carry their picture.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Picture.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/FieldCodec.h"

namespace yt {

struct Sprite {
    std::shared_ptr<const Picture> picture;
    Vector2 rectPosition;
    Vector2 rectSize;
    Vector2 pivot{0.5f, 0.5f};
    std::string name;

    // The whole picture, pivot at its centre.
    static Sprite fromPicture(std::shared_ptr<const Picture> picture);
    bool empty() const { return !picture && name.empty(); }
};

template <>
struct FieldCodec<Sprite> {
    static FieldType type() { return FieldType::of(Value::Kind::String); }
    static Value get(const Sprite& s) { return s.name; }
    static std::string set(Sprite& s, const Value& in) {
        const std::string* name = in.asString();
        if (!name) return "a sprite's asset name in double quotes";
        s = Sprite{};
        s.name = *name;
        return {};
    }
};

}  // namespace yt
