// DrawList: what one frame draws, built from the scene and the town each
// frame: per item a pass, a mesh and its instance (placement and tint).
// Sorting by pass then mesh puts every instance of a mesh side by side, so
// each run becomes one instanced draw call and state changes only between
// runs. Its arrays keep their capacity from frame to frame: once warm, a
// frame allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace yt::render {

// In drawing order: the opaque world, then blob shadows over the ground,
// then glows added on top, then the particles blended over it all; last,
// over the interface, what celebrates (confetti over the win panel).
enum class Pass : std::uint8_t { Opaque = 0, Shadow = 1, Glow = 2, Particle = 3, OverInterface = 4 };

struct Instance {
    glm::mat4 model;
    glm::vec4 tint;  // rgb multiplies the tinted parts (linear); a scales shadows and glows
};
static_assert(sizeof(Instance) == 80);

class DrawList {
public:
    struct Batch {
        Pass pass;
        int mesh;
        std::uint32_t first, count;  // a range of sortedInstances()
    };

    DrawList();
    void clear();
    void add(Pass pass, int mesh, const glm::mat4& model, const glm::vec4& tint);
    // Orders the items and makes the batches. Seen from `eye`, a mesh's
    // opaque instances go nearest first (the depth test then spares working
    // out what they hide) and blended ones furthest first (they blend right).
    void sort(glm::vec3 eye = glm::vec3(0));

    std::size_t size() const { return items_.size(); }
    const std::vector<Batch>& batches() const { return batches_; }
    const std::vector<Instance>& sortedInstances() const { return sorted_; }

private:
    struct Item {
        std::uint32_t key;  // pass, then mesh
        std::uint32_t instance;
        float depth;  // the order within a batch
    };
    std::vector<Item> items_;
    std::vector<Instance> instances_, sorted_;
    std::vector<Batch> batches_;
};

}  // namespace yt::render
