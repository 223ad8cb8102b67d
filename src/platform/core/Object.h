// Object: the common base of scene objects and components, and the handle
// table that lets a Ref<T> tell whether its target still exists.
//
// Every Object takes a slot in a process-wide table when it is made and gives
// it back when it is destroyed; giving a slot back bumps its generation, so a
// stale handle is detected instead of followed. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

namespace yt {

struct ObjectId {
    std::uint32_t slot = 0;        // 0 is the null slot
    std::uint32_t generation = 0;

    friend bool operator==(ObjectId, ObjectId) = default;
    // One number for maps and sets: the slot and its generation.
    std::uint64_t key() const { return (static_cast<std::uint64_t>(slot) << 32) | generation; }
};

class Object;

class ObjectTable {
public:
    // The object in this slot, or nullptr when it has been destroyed.
    static Object* resolve(ObjectId id) noexcept {
        auto& entries = table().entries_;
        if (id.slot == 0 || id.slot >= entries.size()) return nullptr;
        const Entry& e = entries[id.slot];
        return e.generation == id.generation ? e.object : nullptr;
    }
    static std::size_t liveCount() noexcept;

private:
    friend class Object;
    struct Entry {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    static ObjectTable& table() noexcept;
    static ObjectId acquire(Object* object);
    static void release(ObjectId id) noexcept;

    std::vector<Entry> entries_{Entry{}};  // slot 0 stays null
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

class Object {
public:
    Object() : id_(ObjectTable::acquire(this)) {}
    virtual ~Object() { ObjectTable::release(id_); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const noexcept { return id_; }

private:
    ObjectId id_;
};

}  // namespace yt
