/*
 * Builds simple shapes as triangle meshes in code, and measures and joins meshes. Each shape adds
 * its vertices first and then indices counted from those already there. Triangles wind
 * counterclockwise as seen from the side they face, and new faces must keep to that. The shapes
 * stand or lie on y = 0, centred in x and z.
 */
#include "render/MeshData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include <glm/geometric.hpp>

namespace yt::render {

namespace {
Vertex vertex(glm::vec3 p, glm::vec3 n, Rgb c, std::uint8_t alpha = 255, bool tinted = false) {
    return {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, alpha}, {static_cast<std::uint8_t>(tinted ? 255 : 0), 0, 0, 0}};
}

// The corners go round counterclockwise as seen from the front, since the normal comes from that
// order. a, b and c must not lie in one line, or the normal has no length to divide by. The four
// vertices are shared with no other face, which keeps the edges sharp.
void quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, Rgb color, bool tinted) {
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (glm::vec3 p : {a, b, c, d}) m.vertices.push_back(vertex(p, n, color, 255, tinted));
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
}
}  // namespace

// Half the box's diagonal, so a sphere of this radius about its middle encloses the box: 2 by 2 by
// 1 gives 1.5.
float Bounds::radius() const { return glm::length(max - min) * 0.5f; }

Bounds MeshData::bounds() const {
    if (vertices.empty()) return {};
    // Starts from a real vertex, not from zero, so that the origin is not drawn into the bounds of
    // a mesh that lies away from it.
    Bounds b{glm::vec3(vertices[0].position[0], vertices[0].position[1], vertices[0].position[2]), {}};
    b.max = b.min;
    for (const Vertex& v : vertices) {
        const glm::vec3 p(v.position[0], v.position[1], v.position[2]);
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void MeshData::append(const MeshData& other, glm::vec3 offset) {
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (Vertex v : other.vertices) {
        v.position[0] += offset.x;
        v.position[1] += offset.y;
        v.position[2] += offset.z;
        vertices.push_back(v);
    }
    for (std::uint32_t i : other.indices) indices.push_back(base + i);
}

namespace shapes {

MeshData box(glm::vec3 size, Rgb color, bool tinted) {
    MeshData m;
    const float x = size.x / 2, y = size.y, z = size.z / 2;
    const glm::vec3 c[8] = {{-x, 0, -z}, {x, 0, -z}, {x, y, -z}, {-x, y, -z},
                            {-x, 0, z},  {x, 0, z},  {x, y, z},  {-x, y, z}};
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 4, 7, 3}, {1, 2, 6, 5}, {3, 7, 6, 2}, {0, 1, 5, 4}};
    for (const auto& f : faces) quad(m, c[f[0]], c[f[1]], c[f[2]], c[f[3]], color, tinted);
    return m;
}

// Open underneath: each side gets a wall quad and a wedge of the top, 7 vertices together, so 8
// sides make 56.
MeshData cylinder(float radius, float height, int sides, Rgb color, bool tinted) {
    MeshData m;
    const auto at = [&](int i, float y) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        return glm::vec3(radius * std::cos(a), y, radius * std::sin(a));
    };
    for (int i = 0; i < sides; ++i) {
        quad(m, at(i, 0), at(i, height), at(i + 1, height), at(i + 1, 0), color, tinted);
        const glm::vec3 top(0, height, 0);
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (glm::vec3 p : {top, at(i + 1, height), at(i, height)}) m.vertices.push_back(vertex(p, {0, 1, 0}, color, 255, tinted));
        for (std::uint32_t k : {0u, 1u, 2u}) m.indices.push_back(base + k);
    }
    return m;
}

// A fan from an opaque centre to a rim of alpha 0, so that interpolation fades it outward.
MeshData disc(float radius, int sides) {
    MeshData m;
    m.vertices.push_back(vertex({0, 0, 0}, {0, 1, 0}, {255, 255, 255}, 255));
    for (int i = 0; i < sides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
        m.vertices.push_back(vertex({radius * std::cos(a), 0, radius * std::sin(a)}, {0, 1, 0}, {255, 255, 255}, 0));
    }
    for (int i = 0; i < sides; ++i) {
        m.indices.push_back(0);
        // The modulo closes the fan: with 8 sides the last triangle is 0, 1, 8.
        m.indices.push_back(1 + static_cast<std::uint32_t>((i + 1) % sides));
        m.indices.push_back(1 + static_cast<std::uint32_t>(i));
    }
    return m;
}

MeshData ground(float cell, int cells, int fineCells, float reach, Rgb color) {
    MeshData m;
    const float h = cell * static_cast<float>(cells) / 2;
    // Lattice points by their place in cells from the corner, each made once.
    std::map<std::pair<int, int>, std::uint32_t> made;
    const auto at = [&](int x, int z) {
        const auto [it, fresh] = made.try_emplace({x, z}, static_cast<std::uint32_t>(m.vertices.size()));
        if (fresh)
            m.vertices.push_back(vertex({-h + cell * static_cast<float>(x), 0, -h + cell * static_cast<float>(z)}, {0, 1, 0}, color));
        return it->second;
    };
    const auto triangle = [&](std::pair<int, int> a, std::pair<int, int> b, std::pair<int, int> c) {
        for (const auto& p : {a, b, c}) m.indices.push_back(at(p.first, p.second));
    };
    // The core runs from lo up to but not including hi: 8 cells with 4 fine ones give 2 and 6. lo
    // and fineCells must both be even, or the squares two cells wide would not line up with the
    // core's edge.
    const int lo = (cells - fineCells) / 2, hi = lo + fineCells;
    const auto inCore = [&](int x, int z) { return x >= lo && x < hi && z >= lo && z < hi; };
    for (int z = lo; z < hi; ++z)
        for (int x = lo; x < hi; ++x) {
            triangle({x, z}, {x, z + 1}, {x + 1, z + 1});
            triangle({x, z}, {x + 1, z + 1}, {x + 1, z});
        }
    // Round the core, squares twice as wide; where one meets the core, its
    // side has the core's point in its middle too, so no crack opens there.
    for (int z = 0; z < cells; z += 2)
        for (int x = 0; x < cells; x += 2) {
            if (inCore(x, z)) continue;
            std::pair<int, int> loop[8];
            int n = 0;
            loop[n++] = {x, z};
            if (inCore(x - 1, z)) loop[n++] = {x, z + 1};
            loop[n++] = {x, z + 2};
            if (inCore(x, z + 2)) loop[n++] = {x + 1, z + 2};
            loop[n++] = {x + 2, z + 2};
            if (inCore(x + 2, z)) loop[n++] = {x + 2, z + 1};
            loop[n++] = {x + 2, z};
            if (inCore(x, z - 1)) loop[n++] = {x + 1, z};
            // Four points mean that no side touches the core. Otherwise the square is fanned from
            // its middle, as a fan from a corner could give flat triangles along a side with three
            // points. With 8 cells and 4 fine ones, the square at (0, 2) has 5 points and so 5
            // triangles.
            if (n == 4) {
                triangle(loop[0], loop[1], loop[2]);
                triangle(loop[0], loop[2], loop[3]);
            } else {
                for (int i = 0; i < n; ++i) triangle({x + 1, z + 1}, loop[i], loop[(i + 1) % n]);
            }
        }
    // The far field: four strips round the lattice, out to `reach`.
    const float r = reach;
    // The first two strips span the full width and the other two only the stretch from -h to h, so
    // none overlap; `reach` must be larger than h.
    quad(m, {-r, 0, -r}, {-r, 0, -h}, {r, 0, -h}, {r, 0, -r}, color, false);
    quad(m, {-r, 0, h}, {-r, 0, r}, {r, 0, r}, {r, 0, h}, color, false);
    quad(m, {-r, 0, -h}, {-r, 0, h}, {-h, 0, h}, {-h, 0, -h}, color, false);
    quad(m, {h, 0, -h}, {h, 0, h}, {r, 0, h}, {r, 0, -h}, color, false);
    return m;
}

}  // namespace shapes

}  // namespace yt::render
