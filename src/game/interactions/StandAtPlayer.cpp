/*
 * Places the object each time it is enabled, using the transform of GameManager's player. The
 * player's facing is flattened to a heading, offset is laid out along it, and the object gets that
 * position and a rotation about the vertical only. GameManager must have chosen the player by
 * then.
 */
#include "game/interactions/StandAtPlayer.h"

#include <cmath>

#include <fmt/format.h>

#include "game/level/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/math/Quaternion.h"

namespace yt {

void StandAtPlayer::onEnable() {
    const GameManager* gm = GameManager::instance();
    const SceneObject* player = gm ? gm->player.get() : nullptr;
    if (!player) {
        if (!reported_)
            engine().log().error(fmt::format("StandAtPlayer on {}: no player to stand at; it stays where it is", object().path()));
        reported_ = true;
        return;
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
    // Ahead (0, 0, 1) gives right (1, 0, 0) and yaw 0; ahead (1, 0, 0) gives right (0, 0, -1) and
    // yaw 90.
    const Vector3 right{ahead.z, 0, -ahead.x};
    const float yaw = std::atan2(ahead.x, ahead.z) * 57.2957795f;
    self.setPosition(at.position() + right * offset.x + Vector3{0, offset.y, 0} + ahead * offset.z);
    self.setRotation(Quaternion::euler({0, yaw, 0}));
}

void StandAtPlayer::describe(TypeBuilder<StandAtPlayer>& t) {
    t.field("offset", &StandAtPlayer::offset).field("reach", &StandAtPlayer::reach);
}

}  // namespace yt
