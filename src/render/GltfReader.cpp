/*
 * Loads a glTF file with tinygltf and flattens it into triangles in the game's own space. The walk
 * goes down the scene's nodes, multiplying transforms on the way, and turns each usable primitive
 * into vertices with a packed colour and flags. Primitives that cannot be used are skipped, not
 * treated as errors, so a read fails only when loading fails or no triangle reaches `out`. x is
 * negated in positions, normals and pivots alike, and the three must stay in step.
 */
#include "render/GltfReader.h"

#include <tiny_gltf.h>  // for: reading glTF (Debian's shared build)

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

namespace yt::render {

namespace {

std::uint8_t toSrgbByte(double linear) {
    const double c = std::clamp(linear, 0.0, 1.0);
    const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255));
}

// A node carries either a whole matrix, column by column as glm stores it, or separate parts
// combined as translation * rotation * scale, so that scale acts first. Absent parts leave the
// identity.
glm::mat4 nodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    glm::mat4 m(1);
    if (node.translation.size() == 3)
        m = glm::translate(m, glm::vec3(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                        static_cast<float>(node.translation[2])));
    // glTF stores a quaternion as x, y, z, w, while glm's constructor wants w first.
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3)
        m = glm::scale(m, glm::vec3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                                    static_cast<float>(node.scale[2])));
    return m;
}

// Element `i` of a float VEC3 accessor; false when it does not hold one.
struct Vec3Reader {
    const unsigned char* data = nullptr;
    std::size_t stride = 0, count = 0;
    // `at` does no checks of its own: call it only after this has returned true, and with `i`
    // below count.
    bool open(const tinygltf::Model& model, int accessorIndex) {
        if (accessorIndex < 0 || static_cast<std::size_t>(accessorIndex) >= model.accessors.size()) return false;
        const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(accessorIndex)];
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.type != TINYGLTF_TYPE_VEC3 || a.bufferView < 0) return false;
        const tinygltf::BufferView& v = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
        const tinygltf::Buffer& b = model.buffers[static_cast<std::size_t>(v.buffer)];
        stride = v.byteStride ? v.byteStride : 12;
        count = a.count;
        const std::size_t start = v.byteOffset + a.byteOffset;
        // The last element needs only its own 12 bytes, not a full stride: 3 elements at stride 24
        // take 60 bytes, not 72. Testing count first keeps count - 1 from wrapping round at zero.
        if (count && start + stride * (count - 1) + 12 > b.data.size()) return false;
        data = b.data.data() + start;
        return true;
    }
    glm::vec3 at(std::size_t i) const {
        float f[3];
        std::memcpy(f, data + i * stride, sizeof f);
        return {f[0], f[1], f[2]};
    }
};

// Fills `out` with indices relative to the primitive's own vertices. With no accessor the vertices
// are taken in order: 0, 1, 2 and so on. On false `out` may be partly filled, so the caller must
// drop the primitive.
bool readIndices(const tinygltf::Model& model, int accessorIndex, std::size_t vertexCount, std::vector<std::uint32_t>& out) {
    out.clear();
    if (accessorIndex < 0) {
        for (std::size_t i = 0; i < vertexCount; ++i) out.push_back(static_cast<std::uint32_t>(i));
        return true;
    }
    if (static_cast<std::size_t>(accessorIndex) >= model.accessors.size()) return false;
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(accessorIndex)];
    if (a.bufferView < 0 || a.type != TINYGLTF_TYPE_SCALAR) return false;
    const tinygltf::BufferView& v = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const tinygltf::Buffer& b = model.buffers[static_cast<std::size_t>(v.buffer)];
    const std::size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT     ? 4
                             : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                             : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE  ? 1
                                                                                         : 0;
    if (!size) return false;
    const std::size_t stride = v.byteStride ? v.byteStride : size;
    const std::size_t start = v.byteOffset + a.byteOffset;
    if (a.count && start + stride * (a.count - 1) + size > b.data.size()) return false;
    for (std::size_t i = 0; i < a.count; ++i) {
        // Zeroed first because an index of 1 or 2 bytes fills only the low ones.
        std::uint32_t index = 0;
        std::memcpy(&index, b.data.data() + start + i * stride, size);  // little-endian, as glTF
        // A larger index would, once the base is added, point into another primitive's vertices or
        // past the end.
        if (index >= vertexCount) return false;
        out.push_back(index);
    }
    return out.size() % 3 == 0;
}

}  // namespace

namespace {
double number(const tinygltf::Value& v, const char* key, double otherwise) {
    if (!v.Has(key)) return otherwise;
    const tinygltf::Value& n = v.Get(key);
    return n.IsNumber() ? n.GetNumberAsDouble() : otherwise;
}
}  // namespace

bool GltfReader::read(const std::filesystem::path& file, MeshData& out, std::string& why, std::vector<SwingingPart>* parts) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    const bool binary = file.extension() == ".glb";
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, file.string())
                           : loader.LoadASCIIFromFile(&model, &error, &warning, file.string());
    if (!ok) {
        why = error.empty() ? "cannot be read as glTF" : error;
        return false;
    }
    // Cleared only once the file has loaded: a load failure leaves the caller's `out` and `parts`
    // as they were.
    out = {};
    if (parts) parts->clear();
    std::vector<std::uint32_t> indices;
    // A node graph with a cycle would never end: nodes nest 32 deep at most.
    const std::function<void(int, const glm::mat4&, int, MeshData&)> visit = [&](int nodeIndex, const glm::mat4& parent,
                                                                                  int depth, MeshData& into) {
        if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= model.nodes.size() || depth > 32) return;
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(nodeIndex)];
        const glm::mat4 world = parent * nodeMatrix(node);
        if (parts && node.extras.Has("swing") && node.extras.Get("swing").IsObject()) {
            const tinygltf::Value& swing = node.extras.Get("swing");
            SwingingPart part;
            part.name = node.name;
            // The node's origin is the translation column, mirrored like the vertices: an origin
            // at x 0.3 has its pivot at x -0.3.
            part.pivot = glm::vec3(-world[3].x, world[3].y, world[3].z);
            part.degrees = static_cast<float>(number(swing, "degrees", 0));
            part.phase = static_cast<float>(number(swing, "phase", 0));
            // Keeps the stride above zero even when the file says 0 or less.
            part.stride = std::max(0.05f, static_cast<float>(number(swing, "stride", 1)));
            // The copy without extras replaces the node before it is visited again; otherwise the
            // second visit would come back to this branch without end, as depth does not grow
            // here. The children keep their extras, so a swinging node under this one becomes a
            // part of its own, pushed before this one and left out of its mesh.
            tinygltf::Node plain = node;
            plain.extras = tinygltf::Value();
            // Read as a plain node into the part's own mesh.
            model.nodes[static_cast<std::size_t>(nodeIndex)] = plain;
            visit(nodeIndex, parent, depth, part.mesh);
            if (!part.mesh.indices.empty()) parts->push_back(std::move(part));
            return;
        }
        // The inverse transpose keeps normals square to the surface under uneven scale: with x
        // doubled, the direction (1, 1, 0) becomes (0.5, 1, 0).
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
        if (node.mesh >= 0 && static_cast<std::size_t>(node.mesh) < model.meshes.size()) {
            for (const tinygltf::Primitive& p : model.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
                if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;
                Vec3Reader positions, normals;
                const auto pos = p.attributes.find("POSITION");
                if (pos == p.attributes.end() || !positions.open(model, pos->second)) continue;
                const auto nor = p.attributes.find("NORMAL");
                // Normals are used only when there is one for each position, as the loop below
                // reads both with the same `i`.
                const bool hasNormals = nor != p.attributes.end() && normals.open(model, nor->second) &&
                                        normals.count == positions.count;
                if (!readIndices(model, p.indices, positions.count, indices)) continue;
                Rgb color{255, 255, 255};
                bool tinted = false, glows = false;
                if (p.material >= 0 && static_cast<std::size_t>(p.material) < model.materials.size()) {
                    const tinygltf::Material& m = model.materials[static_cast<std::size_t>(p.material)];
                    const std::vector<double>& c = m.pbrMetallicRoughness.baseColorFactor;
                    if (c.size() >= 3) color = {toSrgbByte(c[0]), toSrgbByte(c[1]), toSrgbByte(c[2])};
                    tinted = m.extras.Has("tint") && m.extras.Get("tint").IsBool() && m.extras.Get("tint").Get<bool>();
                    glows = std::any_of(m.emissiveFactor.begin(), m.emissiveFactor.end(), [](double e) { return e > 0; });
                }
                // Indices in the file start at 0 for each primitive, so they are shifted by the
                // number of vertices already in the mesh.
                const auto base = static_cast<std::uint32_t>(into.vertices.size());
                for (std::size_t i = 0; i < positions.count; ++i) {
                    glm::vec3 at = glm::vec3(world * glm::vec4(positions.at(i), 1));
                    glm::vec3 n = hasNormals ? glm::normalize(normalMatrix * normals.at(i)) : glm::vec3(0, 1, 0);
                    into.vertices.push_back({{-at.x, at.y, at.z},
                                            {-n.x, n.y, n.z},
                                            {color.r, color.g, color.b, 255},
                                            {static_cast<std::uint8_t>(tinted ? 255 : 0),
                                             static_cast<std::uint8_t>(glows ? 255 : 0), 0, 0}});
                }
                // Mirroring turns the winding: put it back.
                for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
                    // With base 24, the file's triangle 0, 1, 2 is written as 24, 26, 25. The
                    // loop's bound drops one or two vertices left over, which a primitive without
                    // indices can have.
                    into.indices.push_back(base + indices[i]);
                    into.indices.push_back(base + indices[i + 2]);
                    into.indices.push_back(base + indices[i + 1]);
                }
            }
        }
        for (int child : node.children) visit(child, world, depth + 1, into);
    };
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (static_cast<std::size_t>(sceneIndex) < model.scenes.size())
        for (int n : model.scenes[static_cast<std::size_t>(sceneIndex)].nodes) visit(n, glm::mat4(1), 0, out);
    // Only the merged mesh counts here: a model whose triangles all went into `parts` is refused
    // too.
    if (out.indices.empty()) {
        why = "holds no triangles";
        return false;
    }
    return true;
}

}  // namespace yt::render
