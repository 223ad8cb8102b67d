// MotionSound: how a looping sound follows what it is on. The sleigh bells
// ring louder and a little quicker with the sledge's speed and are silent at
// rest; the truck's engine idles while it is driven and its pitch climbs with
// speed and throttle; the wind of flight swells with speed; the steps in the
// snow sound while Santa walks, quicker as he goes faster; the snow thrown up
// off the road hisses only while a vehicle runs off it, louder as it goes faster. The scene is only
// read: the velocity of the nearest physics body at or above the sound's
// object, its controller's top speed, and the throttle while the body is
// driven. With game time stopped (paused, won) nothing moves and these loops
// are silent. Any other loop, or one on an object without a body (the
// menu's showroom bells), plays as it is.
#pragma once

#include <string_view>

namespace yt {

class Engine;
class SceneObject;

struct SoundShape {
    float volume = 1;  // a factor on the source's volume
    float pitch = 1;   // 1 plays the clip as recorded; 2 an octave up and twice as fast
    friend bool operator==(const SoundShape&, const SoundShape&) = default;
};

class MotionSound {
public:
    enum class Kind { Plain, Bells, Engine, Wind, Steps, Plough };
    // By clip name, as the scenes name them.
    static Kind kindOf(std::string_view clip);

    // How the loop `clip` on `object` sounds now.
    static SoundShape shape(std::string_view clip, SceneObject& object, Engine& engine);

    // The shapes, from the body's speed as a share of its top speed (0 to 1)
    // and the throttle (0 to 1); `running` is the engine on: the vehicle
    // driven or still rolling.
    static SoundShape bells(float speed);
    static SoundShape engine(bool running, float speed, float throttle);
    static SoundShape wind(float speed);
    static SoundShape steps(float speed);
    static SoundShape plough(bool offRoad, float speed);
};

}  // namespace yt
