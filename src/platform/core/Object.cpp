/*
 * Keeps the process-wide table behind object handles. A freed slot is reused, last freed first,
 * under a new generation. If the object in slot 5, generation 1 is destroyed, the slot moves to
 * generation 2, and the old handle resolves to null even after another object takes slot 5.
 */
#include "platform/core/Object.h"

namespace yt {

ObjectTable& ObjectTable::table() noexcept {
    static ObjectTable instance;
    return instance;
}

std::size_t ObjectTable::liveCount() noexcept { return table().live_; }

ObjectId ObjectTable::acquire(Object* object) {
    ObjectTable& t = table();
    std::uint32_t slot;
    if (!t.free_.empty()) {
        slot = t.free_.back();
        t.free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(t.entries_.size());
        t.entries_.emplace_back();
    }
    Entry& e = t.entries_[slot];
    e.object = object;
    ++t.live_;
    return ObjectId{slot, e.generation};
}

void ObjectTable::release(ObjectId id) noexcept {
    ObjectTable& t = table();
    Entry& e = t.entries_[id.slot];
    e.object = nullptr;
    // Generation 0 is never handed out, so a default ObjectId never matches.
    if (++e.generation == 0) e.generation = 1;
    t.free_.push_back(id.slot);
    --t.live_;
}

}  // namespace yt
