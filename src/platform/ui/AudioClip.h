// AudioClip: a sound asset, named as in the scene files. An empty name is no clip.
#pragma once

#include <string>

#include "platform/reflect/FieldCodec.h"

namespace yt {

struct AudioClip {
    std::string name;
    bool empty() const { return name.empty(); }
    friend bool operator==(const AudioClip&, const AudioClip&) = default;
};

template <>
struct FieldCodec<AudioClip> {
    static FieldType type() { return FieldType::of(Value::Kind::String); }
    static Value get(const AudioClip& c) { return c.name; }
    static std::string set(AudioClip& c, const Value& in) {
        if (in.isNone()) {
            c = {};
            return {};
        }
        const std::string* name = in.asString();
        if (!name) return "an audio clip's asset name in double quotes";
        c.name = *name;
        return {};
    }
};

}  // namespace yt
