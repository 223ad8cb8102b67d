// MeshData: a mesh in memory, ready to upload: vertices (position, normal,
// colour, and per vertex how much the instance's tint and glow apply) and
// triangle indices, with its bounds. Also the plain shapes the renderer
// makes itself (boxes, cylinders, discs, the ground), in model space: y up,
// z forward, standing on y = 0.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace yt::render {

struct Vertex {
    float position[3];
    float normal[3];
    std::uint8_t color[4];  // sRGB
    std::uint8_t flags[4];  // tint weight, glow, unused, unused (0..255)
};
static_assert(sizeof(Vertex) == 32);

struct Bounds {
    glm::vec3 min{0}, max{0};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    float radius() const;  // of the sphere round center() holding the box
};

struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    Bounds bounds() const;
    // Appends `other`, every vertex moved by `offset`.
    void append(const MeshData& other, glm::vec3 offset = glm::vec3(0));
};

struct Rgb {
    std::uint8_t r, g, b;
};

namespace shapes {
// An axis-aligned box, its base centred on the origin.
MeshData box(glm::vec3 size, Rgb color, bool tinted = false);
// An upright cylinder of `sides` faces, its base on the origin.
MeshData cylinder(float radius, float height, int sides, Rgb color, bool tinted = false);
// A flat disc on y = 0 facing up, its vertex colour's alpha fading from the
// centre (for blob shadows and glows).
MeshData disc(float radius, int sides);
// The snow on y = 0 facing up, centred on the origin: a lattice `cells`
// squares of `cell` across (so lights lit at its corners make pools on the
// snow), the middle `fineCells` x `fineCells` of them as they are, round them
// squares twice as wide (fewer to draw where the snow is further off), then
// plain strips out to `reach` each way. `cells` less `fineCells` is a
// multiple of four.
MeshData ground(float cell, int cells, int fineCells, float reach, Rgb color);
}  // namespace shapes

}  // namespace yt::render
