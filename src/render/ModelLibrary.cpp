/*
 * Builds a list of named meshes, from built-in shapes and from the model files of a folder, and
 * works out for each its bounds, the points where it gives light and whether its back faces may be
 * culled. Entries are only ever appended, so an index stays valid for the library's life, and the
 * order of adding is the order of drawing. Swinging parts become entries of their own that the
 * whole model refers to by index. Later changes go through replace(), which swaps a mesh in place
 * and raises its version.
 */
#include "render/ModelLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>
#include <string>

#include <glm/geometric.hpp>

#include "render/GltfReader.h"

namespace yt::render {

namespace {
// Where a model's glowing faces light the world: a point a little in front
// of each glowing face, merged with its neighbours within a few metres.
std::vector<glm::vec4> lightPoints(const MeshData& mesh) {
    std::vector<glm::vec4> out;  // xyz, weight
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        // GltfReader gives all vertices of a primitive the same glow flag, so the first corner
        // speaks for the triangle.
        if (!a.flags[1]) continue;
        const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 pa(a.position[0], a.position[1], a.position[2]);
        const glm::vec3 pb(b.position[0], b.position[1], b.position[2]);
        const glm::vec3 pc(c.position[0], c.position[1], c.position[2]);
        // Half the cross product's length is the triangle's area, which serves as its weight when
        // merging. Slivers are skipped.
        const float area = glm::length(glm::cross(pb - pa, pc - pa)) / 2;
        if (area < 1e-4f) continue;
        const glm::vec3 at = (pa + pb + pc) / 3.0f + glm::vec3(a.normal[0], a.normal[1], a.normal[2]) * 1.4f;
        // Takes the first point within reach, not the nearest, so the result depends on the order
        // of the triangles.
        auto near = std::find_if(out.begin(), out.end(), [&](const glm::vec4& l) { return glm::length(glm::vec3(l) - at) < 2.5f; });
        if (near == out.end()) {
            out.emplace_back(at, area);
        } else {
            // An average weighted by area: area 1 at x = 0 joined by area 3 at x = 2 gives weight
            // 4 at x = 1.5.
            const float w = near->w + area;
            *near = glm::vec4((glm::vec3(*near) * near->w + at * area) / w, w);
        }
    }
    // Small glows (a nose, a buckle) light nothing.
    std::erase_if(out, [](const glm::vec4& l) { return l.w < 0.15f; });
    for (glm::vec4& l : out) l.w = std::min(1.0f, l.w);
    return out;
}
// Whether every edge, by position, runs once each way (closed, wound
// alike), and then which way round the faces are to their normals.
int closedWinding(const MeshData& mesh) {
    if (mesh.indices.empty()) return 0;
    using Point = std::array<std::int64_t, 3>;
    const auto point = [&](std::uint32_t i) {
        const Vertex& v = mesh.vertices[i];
        // Rounded to a ten-thousandth of a unit so that vertices split for their normals or by
        // rounding errors meet again: 0.50001 and 0.50002 both become 5000.
        return Point{std::llround(v.position[0] * 1e4f), std::llround(v.position[1] * 1e4f), std::llround(v.position[2] * 1e4f)};
    };
    std::map<std::pair<Point, Point>, int> edges;
    double agree = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        Point p[3];
        for (int k = 0; k < 3; ++k) p[k] = point(mesh.indices[i + static_cast<std::size_t>(k)]);
        // Edges are counted with their direction. Two neighbours wound alike run along their
        // shared edge in opposite directions, one as (A, B) and the other as (B, A).
        for (int k = 0; k < 3; ++k) ++edges[{p[k], p[(k + 1) % 3]}];
        const Vertex& a = mesh.vertices[mesh.indices[i]];
        const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
        const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 pa(a.position[0], a.position[1], a.position[2]);
        const glm::vec3 pb(b.position[0], b.position[1], b.position[2]);
        const glm::vec3 pc(c.position[0], c.position[1], c.position[2]);
        // The cross product grows with the face's area, so large faces weigh more and a few odd
        // normals do not decide the sign.
        agree += static_cast<double>(glm::dot(glm::cross(pb - pa, pc - pa), glm::vec3(a.normal[0], a.normal[1], a.normal[2])));
    }
    for (const auto& [edge, count] : edges) {
        if (edge.first == edge.second) continue;  // a degenerate face
        const auto back = edges.find({edge.second, edge.first});
        // An edge with no partner is a border, and a count above 1 means faces wound against each
        // other or more than two meeting there. Either way the mesh counts as open.
        if (count != 1 || back == edges.end() || back->second != 1) return 0;
    }
    return agree > 0 ? 1 : -1;
}
}  // namespace

std::vector<std::string> ModelLibrary::modelNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        if (e.is_regular_file(ec) && (e.path().extension() == ".glb" || e.path().extension() == ".gltf"))
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    // NAME.glb and NAME.gltf share one stem and must give one name; unique() drops only
    // neighbours, hence the sort before it.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

ModelLibrary::ModelLibrary(const std::filesystem::path& folder, std::vector<std::string>* problems) {
    add("@box", shapes::box({1, 1, 1}, {255, 255, 255}, true));
    add("@cylinder", shapes::cylinder(0.5f, 1, 10, {255, 255, 255}, true));
    add("@disc", shapes::disc(1, 16));
    MeshData spark = shapes::disc(1, 8);
    for (Vertex& v : spark.vertices) v.flags[0] = 255;  // takes the particle's colour
    add("@spark", std::move(spark));
    add("@chip", shapes::box({0.12f, 0.004f, 0.08f}, {255, 255, 255}, true));
    for (const std::string& name : modelNames(folder)) {
        MeshData mesh;
        std::vector<SwingingPart> parts;
        std::string why;
        const std::filesystem::path glb = folder / (name + ".glb");
        // The .glb is preferred when both forms are there.
        const std::filesystem::path file = std::filesystem::exists(glb) ? glb : folder / (name + ".gltf");
        if (!GltfReader::read(file, mesh, why, &parts)) {
            // A model that cannot be read costs only itself; the loop goes on with the next name.
            problems_.push_back(file.string() + ": " + why);
            if (problems) problems->push_back(problems_.back());
            continue;
        }
        const int whole = add(name, std::move(mesh));
        for (SwingingPart& p : parts) {
            // Looked up afresh on each round, and again after add(), because add() may move the
            // entries and leave a held reference dangling.
            Bounds& b = entries_[static_cast<std::size_t>(whole)].bounds;
            const Bounds pb = p.mesh.bounds();
            b.min = glm::min(b.min, pb.min);
            b.max = glm::max(b.max, pb.max);
            const int partMesh = add(name + "/" + p.name, std::move(p.mesh));
            entries_[static_cast<std::size_t>(whole)].parts.push_back({partMesh, p.pivot, p.degrees, p.phase, p.stride});
        }
    }
    // Drawn in the order they are added: the roads, then the snow, last of
    // the opaque world, so the depth test spares working out the ground
    // under everything that stands on it (on a CPU renderer, most of a frame).
    for (int i = 0; i < kRoadPieces; ++i) add("@roads/" + std::to_string(i), {});
    add("@ground", shapes::ground(kGroundCell, kGroundCells, kGroundFineCells, 1200, {0xEE, 0xF3, 0xFB}));
}

int ModelLibrary::add(std::string name, MeshData mesh) {
    // The name is copied here because it is moved into the map below. A repeated name makes the
    // map point at the newer entry; the older one stays reachable by index.
    Entry e{name, std::move(mesh), {}, {}, 0, {}};
    e.bounds = e.mesh.bounds();
    e.lights = lightPoints(e.mesh);
    e.closed = closedWinding(e.mesh);
    entries_.push_back(std::move(e));
    byName_[std::move(name)] = static_cast<int>(entries_.size() - 1);
    return static_cast<int>(entries_.size() - 1);
}

int ModelLibrary::find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? -1 : it->second;
}

bool ModelLibrary::reread(const std::filesystem::path& file, std::string& why) {
    const int whole = find(file.stem().string());
    // Names starting with '@' belong to the built-in shapes, which a file must not overwrite.
    if (whole < 0 || file.stem().string().front() == '@') {
        why = "not a model the game read at start (a new model is read at the next start)";
        return false;
    }
    MeshData mesh;
    std::vector<SwingingPart> parts;
    // Read into locals first, so a failure leaves the entry untouched.
    if (!GltfReader::read(file, mesh, why, &parts)) return false;
    Entry& e = entries_[static_cast<std::size_t>(whole)];
    replace(whole, std::move(mesh));
    // replace() does not work out the lights, so it is done here from the new mesh.
    e.lights = lightPoints(e.mesh);
    for (SwingingPart& p : parts) {
        const int part = find(e.name + "/" + p.name);
        if (part < 0) continue;  // a part the model did not have at start stays out
        // replace() has reset the bounds to the body alone, so each part's box is merged in again,
        // as the constructor did.
        const Bounds pb = p.mesh.bounds();
        e.bounds.min = glm::min(e.bounds.min, pb.min);
        e.bounds.max = glm::max(e.bounds.max, pb.max);
        replace(part, std::move(p.mesh));
    }
    return true;
}

// Leaves the name, lights and parts as they are. `index` must be a valid one, as there is no test
// for the -1 that find() can return.
void ModelLibrary::replace(int index, MeshData mesh) {
    Entry& e = entries_[static_cast<std::size_t>(index)];
    e.mesh = std::move(mesh);
    e.bounds = e.mesh.bounds();
    e.closed = closedWinding(e.mesh);
    ++e.version;
}

}  // namespace yt::render
