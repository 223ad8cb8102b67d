// ClearanceGrid: the ground kept clear while a town is planned (round the
// roads, the marked places and what is already placed), filed by square cells
// so that a candidate is tested only against what stands near it, not against
// the whole town. Each entry is filed in every cell its kept ground may reach;
// a query visits the cells round its own circle, so it meets every entry
// whose kept ground could touch that circle (and some that cannot: the caller
// makes the exact test).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace yt {

class ClearanceGrid {
public:
    enum class Kind : std::uint8_t { Road, Mark, Placement };
    struct Entry {
        Kind kind;
        std::uint32_t index;  // in the caller's list of that kind
    };

    explicit ClearanceGrid(float cellSize = 16) : cellSize_(cellSize) {}

    // Files `entry` as keeping `reach` clear round the segment from `a` to `b`
    // (round a point when they are the same).
    void add(Entry entry, glm::vec2 a, glm::vec2 b, float reach);
    void add(Entry entry, glm::vec2 at, float reach) { add(entry, at, at, reach); }

    // Calls `hit(entry)` for the entries near the circle of `radius` round
    // `at` until one returns true; whether one did. An entry filed in several
    // of the cells visited may be offered more than once.
    template <class F>
    bool any(glm::vec2 at, float radius, F&& hit) const {
        const glm::ivec2 lo = cellOf(at - (radius + kSlack)), hi = cellOf(at + (radius + kSlack));
        for (int x = lo.x; x <= hi.x; ++x)
            for (int z = lo.y; z <= hi.y; ++z) {
                const auto cell = cells_.find(key(x, z));
                if (cell == cells_.end()) continue;
                for (const Entry& e : cell->second)
                    if (hit(e)) return true;
            }
        return false;
    }

private:
    // Taken on both sides of every test, so rounding never leaves a touching pair apart.
    static constexpr float kSlack = 0.5f;
    glm::ivec2 cellOf(glm::vec2 p) const;
    static std::uint64_t key(int x, int z) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) | static_cast<std::uint32_t>(z);
    }

    float cellSize_;
    std::unordered_map<std::uint64_t, std::vector<Entry>> cells_;
};

}  // namespace yt
