/*
 * Moves its object to the player each time it is enabled: it finds the player through GameManager,
 * switches off the child it replaces, then takes over position and heading. The replacement comes
 * before the reach test, so that child goes off even when the object stays where it is. Without a
 * player nothing changes, and the error is logged once.
 */
#include "game/interactions/StandAtPlayer.h"

#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "game/level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"

namespace yt {

namespace {
// The object at `path` ("A/B") below `from`, by the children's names.
SceneObject* below(SceneObject& from, std::string_view path) {
    SceneObject* at = &from;
    while (at && !path.empty()) {
        const std::size_t cut = path.find('/');
        const std::string_view name = path.substr(0, cut);
        SceneObject* next = nullptr;
        for (const auto& child : at->children())
            if (child->name() == name) {
                next = child.get();
                break;
            }
        at = next;
        // For "A/B" the first pass looks for "A" and leaves "B"; the second finds no slash and
        // leaves an empty path, which ends the loop.
        path = cut == std::string_view::npos ? std::string_view{} : path.substr(cut + 1);
    }
    return at == &from ? nullptr : at;
}
}  // namespace

void StandAtPlayer::onEnable() {
    const GameManager* gm = GameManager::instance();
    SceneObject* player = gm ? gm->player.get() : nullptr;
    if (!player) {
        if (!reported_)
            engine().log().error(fmt::format("StandAtPlayer on {}: no player to stand at; it stays where it is", object().path()));
        reported_ = true;
        return;
    }
    if (!replaces.empty()) {
        if (SceneObject* seated = below(*player, replaces)) seated->setActive(false);
        else engine().log().error(fmt::format("StandAtPlayer on {}: the player has no '{}' to replace", object().path(), replaces));
    }
    const Transform& at = player->transform();
    Transform& self = object().transform();
    if (reach > 0 && (at.position() - self.position()).magnitude() > reach) return;
    Vector3 ahead = at.forward();
    ahead.y = 0;
    // A vehicle pointing straight up or down has no heading to normalize, so world forward stands
    // in.
    if (ahead.sqrMagnitude() < 1e-6f) ahead = Vector3::forward();
    ahead = ahead.normalized();
    const Vector3 right{ahead.z, 0, -ahead.x};
    // Radians to degrees: facing +x, ahead is (1, 0, 0), right is (0, 0, -1) and yaw is 90.
    const float yaw = std::atan2(ahead.x, ahead.z) * 57.2957795f;
    self.setPosition(at.position() + right * offset.x + Vector3{0, offset.y, 0} + ahead * offset.z);
    self.setRotation(Quaternion::euler({0, yaw, 0}));
}

void StandAtPlayer::describe(TypeBuilder<StandAtPlayer>& t) {
    t.field("offset", &StandAtPlayer::offset).field("reach", &StandAtPlayer::reach).field("replaces", &StandAtPlayer::replaces);
}

}  // namespace yt
