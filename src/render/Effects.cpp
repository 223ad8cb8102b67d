/*
 * Works out where each snowflake and emitter particle is at a given moment and adds it to the
 * DrawList as one mesh instance. Both entry points loop over particle indices, draw fixed random
 * numbers for each index from hash(), and put them with the clock into closed formulas for place,
 * size and opacity. The results go through spark(), which makes discs facing the eye, or chip(),
 * which makes tumbling confetti. Nothing is stored between calls, so calls may come in any order,
 * but every number a particle keeps for its life must come from its index and not from a running
 * generator.
 */
#include "render/Effects.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneObject.h"
#include "platform/kits/DrivingController.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Emitter.h"
#include "platform/ui/Model.h"
#include "render/SceneMath.h"

namespace yt::render {

namespace {
constexpr float kTau = 6.2831853f;

// Colours are written as sRGB and blended as linear light; the power 2.2 approximates that
// conversion.
glm::vec3 linear(glm::vec3 srgb) { return glm::pow(srgb, glm::vec3(2.2f)); }
glm::vec3 hex(unsigned rgb) {
    return linear(glm::vec3(static_cast<float>((rgb >> 16) & 0xFF), static_cast<float>((rgb >> 8) & 0xFF),
                            static_cast<float>(rgb & 0xFF)) /
                  255.0f);
}
// Brings v into the range from 0 up to span. Using floor rather than fmod keeps negative values
// right: wrap(-1, 18) is -1 + 18 = 17.
float wrap(float v, float span) { return v - span * std::floor(v / span); }

// Position and rotation only. The object's scale is left out, so the matrix's axes have unit
// length and offsets given in the object's frame stay in metres.
glm::mat4 placementOf(const SceneObject& o) {
    const Quaternion q = o.transform().rotation();
    return glm::translate(glm::mat4(1), vec(o.transform().position())) * glm::mat4_cast(quat(q));
}
}  // namespace

// The mesh numbers are looked up once here. The library is held by reference, so it must outlive
// this object.
Effects::Effects(const ModelLibrary& models) : models_(models), spark_(models.find("@spark")), chip_(models.find("@chip")) {}

// Mixes index and seed by unsigned multiplications, which wrap by definition, and shifts. The seed
// picks an independent stream: two properties of a particle that shared one would rise and fall
// together, so a new property needs a number its loop does not use yet.
float Effects::hash(std::uint32_t n, std::uint32_t seed) {
    std::uint32_t x = n * 0x9E3779B9u ^ (seed + 0x7F4A7C15u) * 0x85EBCA6Bu;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // The top 24 bits over 2^24 fit a float exactly, so the result never rounds up to 1.
    return static_cast<float>(x >> 8) / 16777216.0f;
}

void Effects::spark(DrawList& list, const CameraView& camera, glm::vec3 at, float radius, glm::vec3 color, float alpha) const {
    // A soft disc turned to the eye.
    glm::vec3 toEye = camera.eye - at;
    const float d = glm::length(toEye);
    // At the eye itself there is no direction to face, and dividing by d would fail. An alpha this
    // low is under one step of an 8-bit channel (1/255 is about 0.0039), so faded particles cost
    // no instance.
    if (d < 1e-3f || alpha <= 0.003f) return;
    toEye /= d;
    // Near the vertical the cross product with the up axis shrinks to nothing and could not be
    // normalized, so a fixed axis stands in.
    const glm::vec3 side = glm::normalize(std::abs(toEye.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::cross(toEye, {0, 1, 0}));
    const glm::vec3 other = glm::cross(side, toEye);
    glm::mat4 m(1);
    // The disc lies flat in its mesh's x and z, with y as its normal: x and z carry the radius,
    // and y points at the eye.
    m[0] = glm::vec4(side * radius, 0);
    m[1] = glm::vec4(toEye, 0);
    m[2] = glm::vec4(other * radius, 0);
    m[3] = glm::vec4(at, 1);
    list.add(Pass::Particle, spark_, m, glm::vec4(color, std::min(alpha, 1.0f)));
}

// Placed in the world but drawn in the pass over the interface; the angle is in radians.
void Effects::chip(DrawList& list, glm::vec3 at, glm::vec3 axis, float angle, glm::vec3 color) const {
    list.add(Pass::OverInterface, chip_, glm::rotate(glm::translate(glm::mat4(1), at), angle, axis), glm::vec4(color, 1));
}

void Effects::addSnow(const CameraView& camera, double realTime, float snowfall, DrawList& list) const {
    // Each flake has its place in a box that repeats every kSnowBox metres, so
    // flakes stay where they are in the world as the camera moves through them.
    glm::vec3 ahead = camera.target - camera.eye;
    // Only the level heading moves the box, so looking up or down does not lift or sink it.
    // Looking straight down leaves almost no offset.
    ahead.y = 0;
    if (glm::length(ahead) > 1e-3f) ahead = glm::normalize(ahead);
    const glm::vec3 centre = camera.eye + ahead * (kSnowBox * 0.35f) + glm::vec3(0, 2, 0);
    // Folding the time each hour keeps it fine enough as a float: just under 3600 its steps are
    // 1/4096 s.
    const float t = static_cast<float>(std::fmod(realTime, 3600.0));
    const glm::vec3 white = hex(0xEEF3FB);
    // A value that is not finite counts as normal snowfall, since clamp lets NaN through and
    // lround has no meaningful result for it. A share of 0.5 gives 450 flakes, and the limit of 4
    // gives 3600.
    const float share = std::isfinite(snowfall) ? std::clamp(snowfall, 0.0f, 4.0f) : 1.0f;
    const int flakes = static_cast<int>(std::lround(share * kSnowFlakes));
    // Flake i has the same path whatever the count, so a change in snowfall adds or drops flakes
    // at the end without moving the rest.
    for (int i = 0; i < flakes; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        const float fall = 0.55f + 0.5f * hash(n, 4);
        glm::vec3 p(hash(n, 1) * kSnowBox, hash(n, 2) * kSnowBox, hash(n, 3) * kSnowBox);
        p += glm::vec3(0.35f * t + 0.5f * std::sin(t * 0.6f + kTau * hash(n, 5)), -fall * t,
                       0.4f * std::cos(t * 0.45f + kTau * hash(n, 6)));
        const glm::vec3 from = centre - glm::vec3(kSnowBox / 2);
        // Moves the flake by whole boxes into the one round the camera. With from.x = 10 and p.x =
        // 5, wrap(-5, 18) is 13 and the flake lands at 23, which is 5 + 18. It jumps only on
        // crossing a face of the box.
        p = from + glm::vec3(wrap(p.x - from.x, kSnowBox), wrap(p.y - from.y, kSnowBox), wrap(p.z - from.z, kSnowBox));
        if (p.y < 0) continue;
        const float d = glm::length(p - camera.eye);
        if (d < 0.6f || !camera.seesSphere(p, 0.1f)) continue;
        // Flakes fade in between 0.6 m and 2.1 m from the eye, so none fills the view, and fade
        // out from 8.1 m to 13.5 m, which softens the jumps at the box's distant faces.
        const float near = std::clamp((d - 0.6f) / 1.5f, 0.0f, 1.0f);
        const float far = 1 - std::clamp((d - kSnowBox * 0.45f) / (kSnowBox * 0.3f), 0.0f, 1.0f);
        // Flakes 2 to 5 cm across, drawn no smaller than a pixel or so far off.
        const float radius = (0.014f + 0.016f * hash(n, 7)) * (1 + d * 0.08f);
        spark(list, camera, p, radius, white, 0.9f * near * far);
    }
}

// Adds what one emitter shows now, or nothing once its life is over or it is out of view. Only
// Stars needs `followed`, which may be null. Emitters of one kind share the same random numbers
// and differ by place, clock and tint.
void Effects::addEmitter(const Emitter& e, const SceneObject& o, const SceneObject* followed, const CameraView& camera,
                         Clocks now, DrawList& list) const {
    const float t = static_cast<float>(std::fmod(now.game, 3600.0));
    // Subtracted as doubles before narrowing, so a short age stays exact late in a long game.
    const float age = static_cast<float>(now.game - e.since());
    const glm::vec3 tint(e.color.r, e.color.g, e.color.b);
    const glm::vec3 at = vec(o.transform().position());
    switch (e.kind) {
    case EmitterKind::Sparkle: {
        if (!camera.seesSphere(at, 1.5f)) return;
        const glm::vec3 gold = hex(0xFFE89A) * tint;
        for (int i = 0; i < 4; ++i) {
            const float a = t * 1.7f + static_cast<float>(i) * kTau / 4;
            // Cubing keeps a glint dim for most of its swing with a brief flash: halfway up, 0.5
            // becomes 0.125.
            const float twinkle = std::pow(0.5f + 0.5f * std::sin(t * 7.0f + static_cast<float>(i) * 2.3f), 3.0f);
            const glm::vec3 p = at + glm::vec3(std::cos(a) * 0.55f, 0.35f * std::sin(t * 2.1f + static_cast<float>(i)), std::sin(a) * 0.55f);
            spark(list, camera, p, 0.05f + 0.09f * twinkle, gold, 0.25f + 0.75f * twinkle);
        }
        break;
    }
    case EmitterKind::Burst: {
        constexpr float kLife = 0.6f;
        // The ring is at most 0.3 + 0.6 * 5.5 = 3.6 m wide from its middle, which the radius of 4
        // covers; raise it if the sparks are made faster or longer lived.
        if (age < 0 || age > kLife || !camera.seesSphere(at, 4)) return;
        const float fade = 1 - age / kLife;
        for (int i = 0; i < 16; ++i) {
            const auto n = static_cast<std::uint32_t>(i);
            // The shift is under 0.4 of the gap between sparks, so the ring looks uneven but
            // neighbours never swap or meet.
            const float a = kTau * (static_cast<float>(i) + 0.4f * hash(n, 11)) / 16;
            const float r = 0.3f + age * (4.5f + hash(n, 12));
            const glm::vec3 p = at + glm::vec3(std::cos(a) * r, age * 2.2f - 4 * age * age, std::sin(a) * r);
            spark(list, camera, p, 0.09f * fade + 0.03f, (i % 2 ? hex(0xFFE89A) : hex(0xF5C542)) * tint, fade);
        }
        break;
    }
    case EmitterKind::Stars: {
        constexpr float kLife = 2.2f;
        if (!followed || age < 0 || age > kLife) return;
        const glm::vec3 from = vec(followed->transform().position()) + glm::vec3(0, 1.6f, 0);
        for (int i = 0; i < 48; ++i) {
            const auto n = static_cast<std::uint32_t>(i);
            const float a = kTau * hash(n, 21), up = 0.35f + 0.65f * hash(n, 22), speed = 3.5f + 3.5f * hash(n, 23);
            // The level part is scaled by sqrt(1 - up * up) so that d has length 1 and `speed` is
            // the true starting speed.
            const glm::vec3 d(std::cos(a) * std::sqrt(1 - up * up), up, std::sin(a) * std::sqrt(1 - up * up));
            const float late = hash(n, 24) * 0.5f;  // not all at once
            const float s = age - late;
            if (s < 0) continue;
            // The factor slows a star until its outward motion would stop at s = 2.2, while the
            // last term pulls it down ever faster.
            const glm::vec3 p = from + d * speed * s * (1 - s / (kLife * 2)) - glm::vec3(0, 1.2f * s * s, 0);
            // A late star has a shorter life, so all fade out together at age 2.2: one that starts
            // at 0.5 fades over 1.7 s.
            const float fade = 1 - s / (kLife - late);
            const float twinkle = 0.7f + 0.3f * std::sin(t * 11 + static_cast<float>(i));
            spark(list, camera, p, (0.13f + 0.12f * hash(n, 25)) * twinkle, (i % 3 ? hex(0xFFE89A) : hex(0xFFFFFF)) * tint, fade);
        }
        break;
    }
    case EmitterKind::Spray:
    case EmitterKind::Exhaust: {
        if (!camera.seesSphere(at, 8)) return;
        const PhysicsBody* body = o.getComponent<PhysicsBody>();
        glm::vec3 velocity = body ? vec(body->velocity) : glm::vec3(0);
        // Only level motion counts, so a fall or a jump throws up no snow. Without a body the
        // speed is 0: no spray, while exhaust still rises.
        velocity.y = 0;
        const float speed = glm::length(velocity);
        // The back of the object's model, else a vehicle's size.
        Bounds b{{-1, 0, -2}, {1, 1.6f, 2}};
        if (const Model* model = o.getComponent<Model>(); model && models_.find(model->name) >= 0)
            b = models_.entry(models_.find(model->name)).bounds;
        const glm::mat4 m = placementOf(o);
        const glm::vec3 side = glm::normalize(glm::vec3(m[0]));
        if (e.kind == EmitterKind::Spray) {
            // Off the road the runners plough deep snow: more of it, thrown higher and wider.
            const DrivingController* driving = o.getComponent<DrivingController>();
            const float deep = driving && driving->offRoad() ? 1.0f : 0.0f;
            // Full strength comes at 13.5 m/s on the road but at 7.5 off it. At 4.5 m/s that gives
            // 0.25 and 0.5.
            const float strength = std::clamp((speed - 1.5f) / (12 - 6 * deep), 0.0f, 1.0f);
            if (strength <= 0) return;
            // Deep snow in the shade of the vehicle, so it shows against the lit snow round it.
            const glm::vec3 snow = hex(deep > 0 ? 0xB4C2DA : 0xEEF3FB) * tint;
            const float halfWidth = (b.max.x - b.min.x) * 0.45f;
            const int count = deep > 0 ? 180 : 72;
            for (int i = 0; i < count; ++i) {
                const auto n = static_cast<std::uint32_t>(i);
                // Each grain repeats its flight from its own starting point in the cycle. In 3600
                // s there are 8280 whole cycles, so the hourly fold of t does not show.
                const float phase = wrap(t * 2.3f + hash(n, 31), 1);
                const float s = phase * (0.45f + 0.35f * deep);  // seconds since it was thrown
                const float outward = (i % 2 ? 1.0f : -1.0f);
                // Taken from where the vehicle is now, not where it was at the throw, so the
                // grain's lag is subtracted below: at 10 m/s, 0.2 s after the throw, it trails by
                // 0.6 m.
                const glm::vec3 start = glm::vec3(m * glm::vec4(outward * halfWidth, 0.1f, b.min.z + 0.5f + 0.6f * hash(n, 34), 1));
                // Thrown up and out, carried on with most of the runner's speed.
                const glm::vec3 p = start - velocity * s * 0.3f + side * outward * (0.8f + 1.6f * hash(n, 32)) * (1 + deep) * s +
                                    glm::vec3(0, (2.0f + 1.5f * hash(n, 33)) * (1 + 0.8f * deep) * s - 4.9f * s * s, 0);
                if (p.y < 0) continue;
                spark(list, camera, p, (0.1f + 0.45f * s) * (1 + 0.5f * deep), snow,
                      std::min(1.0f, 0.6f * (1 - phase) * strength * (1 + 0.4f * deep)));
            }
        } else {
            const glm::vec3 smoke = hex(0x8E98AE) * tint;
            for (int i = 0; i < 12; ++i) {
                const auto n = static_cast<std::uint32_t>(i);
                // Twelve puffs spaced evenly through the cycle make a steady stream.
                const float phase = wrap(t * 0.8f + static_cast<float>(i) / 12, 1);
                const float s = phase * 1.5f;
                const glm::vec3 start = glm::vec3(m * glm::vec4(b.max.x * 0.55f, 0.45f, b.min.z - 0.1f, 1));
                const glm::vec3 back = -glm::normalize(glm::vec3(m[2]));
                // Smoke keeps only a tenth of the vehicle's speed, so it is left behind as a
                // trail.
                const glm::vec3 p = start - velocity * s * 0.9f + back * 0.5f * s + side * (hash(n, 41) - 0.5f) * s +
                                    glm::vec3(0, 0.8f * s, 0);
                // Rises from nothing over the first eighth of the cycle, then thins out, so a puff
                // does not pop in at the pipe.
                spark(list, camera, p, 0.15f + 0.55f * s, smoke, 0.6f * (1 - phase) * std::min(1.0f, phase * 8));
            }
        }
        break;
    }
    case EmitterKind::Confetti: {
        // Runs on the real clock, because the game's stands still at the win.
        const float shown = static_cast<float>(now.real - e.sinceOnRealClock());
        if (shown < 0) return;
        // Falling through the view, a few metres in front of the camera.
        glm::vec3 forward = camera.target - camera.eye;
        if (glm::length(forward) < 1e-3f) return;
        forward = glm::normalize(forward);
        const glm::vec3 right = glm::normalize(std::abs(forward.y) > 0.99f ? glm::vec3(1, 0, 0) : glm::cross(forward, {0, 1, 0}));
        const glm::vec3 up = glm::cross(right, forward);
        constexpr unsigned kColours[] = {0xC8252C, 0x2E9E5B, 0xE8B23A, 0x3A6FD8, 0xF4F4F4};
        constexpr float kSpan = 9;
        for (int i = 0; i < 110; ++i) {
            const auto n = static_cast<std::uint32_t>(i);
            const float ahead = 4 + 7 * hash(n, 51);
            const float fall = 1.8f + 1.2f * hash(n, 52);
            // Spread over the view at once, then falling round and round.
            const float y = kSpan / 2 - wrap(fall * shown + hash(n, 53) * kSpan, kSpan);
            const float across = (hash(n, 54) - 0.5f) * ahead * 1.5f + 0.3f * std::sin(shown * 2.5f + kTau * hash(n, 55));
            // Height and spread grow with the distance ahead, so near and far chips fill the same
            // share of the view: the fall spans 9 m at 7 m away.
            const glm::vec3 p = camera.eye + forward * ahead + right * across + up * (y * ahead / 7);
            // The fixed 0.5 in y keeps the axis from being zero, which could not be normalized.
            const glm::vec3 axis = glm::normalize(glm::vec3(hash(n, 56) - 0.5f, 0.5f, hash(n, 57) - 0.5f));
            chip(list, p, axis, shown * (4 + 3 * hash(n, 58)), hex(kColours[i % 5]) * tint);
        }
        break;
    }
    case EmitterKind::Beacon: {
        // A column of warm light from the ground to well above the goal,
        // pulses running up it, and a ring turning round the goal. The discs
        // grow with distance, so the beam still reads from far off.
        const float top = std::max(at.y + kBeaconAbove, kBeaconLowest);
        const glm::vec3 foot(at.x, 0, at.z);
        // One sphere round the whole column, with 3 m to spare for the width of its discs.
        if (!camera.seesSphere(foot + glm::vec3(0, top / 2, 0), top / 2 + 3)) return;
        const glm::vec3 warm = hex(0xFFA532) * tint;
        // The 1.6 m step is less than a disc's width, so the discs overlap into an unbroken beam.
        for (float y = 0.5f; y < top; y += 1.6f) {
            const glm::vec3 p = foot + glm::vec3(0, y, 0);
            const float d = glm::length(p - camera.eye);
            // Subtracting the height makes the crests climb, at 3 / 0.25 = 12 m/s.
            const float pulse = 0.5f + 0.5f * std::sin(t * 3.0f - y * 0.25f);
            const float fade = 1 - std::clamp((y - (top - 12)) / 12, 0.0f, 1.0f);  // soft at the top
            spark(list, camera, p, 1.5f * (1 + d / 100), warm, (0.22f + 0.18f * pulse) * fade);
        }
        const glm::vec3 bright = hex(0xFFD36B) * tint;
        for (int i = 0; i < 20; ++i) {
            const float a = t * 0.8f + static_cast<float>(i) * kTau / 20;
            const glm::vec3 p = at + glm::vec3(std::cos(a) * kBeaconRing, 0.6f, std::sin(a) * kBeaconRing);
            spark(list, camera, p, 0.35f * (1 + glm::length(p - camera.eye) / 120), bright, 0.85f);
        }
        break;
    }
    }
}

}  // namespace yt::render
