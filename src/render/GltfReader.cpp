/*
 * Turns a glTF file into flat vertex and index lists in model space. The file's bytes are read
 * under a byte budget and, for the binary form, its chunk lengths are checked before tinygltf
 * parses them; callbacks handed to the library route its own file access through the same budget
 * and folder rule. A recursive walk then goes down the scene's nodes, multiplying transforms, and
 * copies each triangle primitive through accessor readers that prove their ranges first. Failures
 * travel as a text in `why`, and the first one ends the walk and empties the results.
 */
#include "render/GltfReader.h"

#include <fmt/format.h>
#include <tiny_gltf.h>  // for: reading glTF (Debian's shared build)

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <system_error>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/FileReader.h"

namespace yt::render {

namespace {

std::uint8_t toSrgbByte(double linear) {
    const double c = std::clamp(linear, 0.0, 1.0);
    const double s = c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
    return static_cast<std::uint8_t>(std::lround(s * 255));
}

glm::mat4 nodeMatrix(const tinygltf::Node& node) {
    // A full matrix wins over separate translation, rotation and scale. Both glTF and glm store
    // columns first, so the sixteen numbers copy straight across.
    if (node.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(node.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    // Each step multiplies on the right, giving translation * rotation * scale, so a vertex is
    // scaled first and moved last. A missing property leaves its step out, and a node with none of
    // them gets the identity.
    glm::mat4 m(1);
    if (node.translation.size() == 3)
        m = glm::translate(m, glm::vec3(static_cast<float>(node.translation[0]), static_cast<float>(node.translation[1]),
                                        static_cast<float>(node.translation[2])));
    // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first, hence
    // index 3 in front.
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                      static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
    if (node.scale.size() == 3)
        m = glm::scale(m, glm::vec3(static_cast<float>(node.scale[0]), static_cast<float>(node.scale[1]),
                                    static_cast<float>(node.scale[2])));
    return m;
}

// Whether [offset, offset + length) lies within `size` bytes, without a sum that can wrap.
bool within(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
    // The subtraction cannot go below zero because the first test has already passed. With offset
    // 20, length 5 and size 24, 5 is more than the 4 bytes left, so the answer is false.
    return offset <= size && length <= size - offset;
}

// The bytes `count` elements of `element` bytes, `stride` apart, span; false when that is past 64 bits.
bool spanOf(std::uint64_t count, std::uint64_t stride, std::uint64_t element, std::uint64_t& bytes) {
    // Handled apart because `count - 1` would wrap round for an unsigned zero.
    if (count == 0) {
        bytes = 0;
        return true;
    }
    std::uint64_t steps = 0;
    // The last element needs only its own bytes, not a whole stride: 3 elements of 12 bytes, 16
    // apart, span 2 * 16 + 12 = 44 bytes, not 48. Interleaved data may end right there.
    if (__builtin_mul_overflow(count - 1, stride, &steps) || __builtin_add_overflow(steps, element, &bytes)) return false;
    return true;
}

// The elements of one accessor, every index and byte range checked before anything is read.
struct AccessorBytes {
    const unsigned char* data = nullptr;
    std::size_t stride = 0, count = 0;

    // Follows accessor to buffer view to buffer, testing each index before it is used. The view
    // must lie in the buffer and the elements in the view, and together these keep the final
    // pointer and each element after it inside the buffer. The fields are set only on success; on
    // failure `why` names the link that broke.
    bool open(const tinygltf::Model& model, int accessorIndex, std::size_t element, std::string& why) {
        if (accessorIndex < 0 || static_cast<std::size_t>(accessorIndex) >= model.accessors.size()) {
            why = fmt::format("accessor {} does not exist", accessorIndex);
            return false;
        }
        const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(accessorIndex)];
        // An accessor with no buffer view carries -1 here and is refused too.
        if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= model.bufferViews.size()) {
            why = fmt::format("accessor {} names buffer view {} of {}", accessorIndex, a.bufferView, model.bufferViews.size());
            return false;
        }
        const tinygltf::BufferView& v = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
        if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= model.buffers.size()) {
            why = fmt::format("buffer view {} names buffer {} of {}", a.bufferView, v.buffer, model.buffers.size());
            return false;
        }
        const tinygltf::Buffer& b = model.buffers[static_cast<std::size_t>(v.buffer)];
        if (!within(v.byteOffset, v.byteLength, b.data.size())) {
            why = fmt::format("buffer view {} ({} bytes from byte {}) runs past its buffer of {} bytes", a.bufferView,
                              v.byteLength, v.byteOffset, b.data.size());
            return false;
        }
        // A stride of 0 means the elements are packed tightly, so the step is then the element's
        // own size.
        const std::uint64_t stepBytes = v.byteStride ? v.byteStride : element;
        std::uint64_t bytes = 0;
        // The order matters: `bytes` is a usable length only once spanOf has returned true. A
        // stride shorter than the element would make neighbours overlap and is refused.
        if (stepBytes < element || !spanOf(a.count, stepBytes, element, bytes) || !within(a.byteOffset, bytes, v.byteLength)) {
            why = fmt::format("accessor {} ({} elements) runs past its buffer view of {} bytes", accessorIndex, a.count,
                              v.byteLength);
            return false;
        }
        data = b.data.data() + v.byteOffset + a.byteOffset;
        stride = static_cast<std::size_t>(stepBytes);
        count = a.count;
        return true;
    }
};

// Element `i` of a float VEC3 accessor.
struct Vec3Reader : AccessorBytes {
    bool open(const tinygltf::Model& model, int accessorIndex, std::string& why) {
        // The type is looked at only when the index is in range; a bad index falls through to the
        // base open, which words that error.
        if (accessorIndex >= 0 && static_cast<std::size_t>(accessorIndex) < model.accessors.size()) {
            const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(accessorIndex)];
            if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || a.type != TINYGLTF_TYPE_VEC3) {
                why = fmt::format("accessor {} is not of float triples", accessorIndex);
                return false;
            }
        }
        // Three 4-byte floats make the 12 bytes, the same amount at() copies out.
        return AccessorBytes::open(model, accessorIndex, 12, why);
    }
    glm::vec3 at(std::size_t i) const {
        float f[3];
        // Copied rather than cast, since the file's offsets need not suit a float's alignment.
        // There is no range test here: callers keep `i` below `count`.
        std::memcpy(f, data + i * stride, sizeof f);
        return {f[0], f[1], f[2]};
    }
};

// Fills `out` with indices that are all below `vertexCount`, so callers may index the vertices
// without asking again. On failure `out` may be partly filled and must not be used.
bool readIndices(const tinygltf::Model& model, int accessorIndex, std::size_t vertexCount, std::vector<std::uint32_t>& out,
                 std::string& why) {
    out.clear();
    // A primitive without indices uses its vertices in order, so the list is 0, 1, 2 and so on.
    // Its length need not be a multiple of three; the triangle loop in read() leaves out an
    // unfinished last one.
    if (accessorIndex < 0) {
        for (std::size_t i = 0; i < vertexCount; ++i) out.push_back(static_cast<std::uint32_t>(i));
        return true;
    }
    if (static_cast<std::size_t>(accessorIndex) >= model.accessors.size()) {
        why = fmt::format("accessor {} does not exist", accessorIndex);
        return false;
    }
    const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(accessorIndex)];
    // The byte width of one index, with 0 marking a component type that cannot hold indices.
    const std::size_t size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT     ? 4
                             : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                             : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE  ? 1
                                                                                         : 0;
    if (!size || a.type != TINYGLTF_TYPE_SCALAR) {
        why = fmt::format("accessor {} is not of unsigned indices", accessorIndex);
        return false;
    }
    AccessorBytes bytes;
    if (!bytes.open(model, accessorIndex, size, why)) return false;
    if (bytes.count % 3 != 0) {
        why = fmt::format("accessor {} holds {} indices, not whole triangles", accessorIndex, bytes.count);
        return false;
    }
    out.reserve(bytes.count);
    for (std::size_t i = 0; i < bytes.count; ++i) {
        // Starts at zero because a 1- or 2-byte index overwrites only the low bytes.
        std::uint32_t index = 0;
        std::memcpy(&index, bytes.data + i * bytes.stride, size);  // little-endian, as glTF
        if (index >= vertexCount) {
            why = fmt::format("accessor {} names vertex {} of {}", accessorIndex, index, vertexCount);
            return false;
        }
        out.push_back(index);
    }
    return true;
}

}  // namespace

namespace {
// A missing key and a value that is not a number both give `otherwise`, so a badly typed setting
// does not fail the whole model.
double number(const tinygltf::Value& v, const char* key, double otherwise) {
    if (!v.Has(key)) return otherwise;
    const tinygltf::Value& n = v.Get(key);
    return n.IsNumber() ? n.GetNumberAsDouble() : otherwise;
}
}  // namespace

namespace {
// What a model may read besides its own file: the buffers its `uri`s name,
// only regular files inside the model's folder, all within one budget.
struct FileAccess {
    std::filesystem::path folder;  // canonical
    std::uint64_t budget = GltfReader::kMaxBytes;
};

bool inside(const std::filesystem::path& folder, const std::filesystem::path& file) {
    // Compares whole path components, not characters: for folder /a/models, the file
    // /a/models2/x.bin differs at the third name and is outside. The folder itself does not count
    // as inside, since something must remain after it.
    const auto [f, p] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
    return f == folder.end() && p != file.end();
}

// Why `file` may not be read for the model; "" when it may.
std::string refusal(const std::string& file, const FileAccess& access) {
    std::error_code ec;
    // Resolves `..` and symbolic links before comparing, so a link in the folder that leads
    // elsewhere is judged by its target.
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    if (ec || !inside(access.folder, real)) return "is outside the models folder";
    return FileReader::notARegularFile(real);
}

// Anything there counts, so that reading it says why it is refused.
bool fileExists(const std::string& file, void*) {
    std::error_code ec;
    // symlink_status does not follow the link, so even one whose target is gone counts as there.
    return std::filesystem::exists(std::filesystem::symlink_status(file, ec));
}

// A path is taken as it is written: the library's own expansion runs the
// shell's word expansion over a name from the file.
std::string samePath(const std::string& file, void*) { return file; }

// Called by the library for each external buffer, with `user` pointing at the FileAccess that
// read() set up. The budget shrinks by what each buffer took, so many files share one limit rather
// than having one each.
bool readBuffer(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
    auto& access = *static_cast<FileAccess*>(user);
    std::string why = refusal(file, access);
    if (why.empty() && FileReader::read(file, access.budget, *out, why)) {
        access.budget -= out->size();
        return true;
    }
    // Only the file's name goes into the message, not the whole path.
    if (err) *err += fmt::format("'{}' {}", FileReader::quoted(std::filesystem::path(file).filename().string(), 120), why);
    return false;
}

bool writeNothing(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are never written";
    return false;
}

// Pictures are never drawn: they are not decoded (a small file can claim a
// huge one), and the model reads as if it had none.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Returning true reports success; false would make the library reject the whole model.
    return true;
}

std::uint32_t le32(const unsigned char* p) {
    // Built byte by byte, so neither the host's byte order nor alignment matters. Each byte is
    // widened before shifting, as a high byte shifted by 24 would not fit a signed int. The caller
    // makes sure four bytes are there.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The binary container's header and chunk lengths, checked before the
// library trusts them.
std::string badContainer(const std::vector<unsigned char>& bytes) {
    // Twenty bytes cover the 12-byte file header and the first chunk's 8-byte header, so the
    // fixed-offset reads below stay in range.
    if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0) return "is not a binary glTF file";
    if (le32(bytes.data() + 4) != 2) return fmt::format("is binary glTF version {}, not 2", le32(bytes.data() + 4));
    const std::uint64_t length = le32(bytes.data() + 8), json = le32(bytes.data() + 12);
    // Once the claimed length equals the real one, testing a range against `length` is testing it
    // against the data itself.
    if (length != bytes.size()) return fmt::format("claims {} bytes but holds {}", length, bytes.size());
    if (le32(bytes.data() + 16) != 0x4E4F534A || json == 0 || !within(20, json, length))
        return "has no whole JSON chunk";
    // Where the JSON chunk ends. With 100 bytes of JSON this is 120: a file of 120 bytes has no
    // further chunk, while one of 124 has only 4 of the 8 header bytes and is refused.
    const std::uint64_t bin = 20 + json;
    if (bin < length) {
        if (!within(bin, 8, length)) return "has a cut chunk header";
        if (!within(bin + 8, le32(bytes.data() + bin), length)) return "has a chunk that runs past the end of the file";
    }
    return {};
}

// The library's texts may hold line breaks and the file's own text.
std::string oneLine(const std::string& text) {
    std::string out = text;
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    // Trailing breaks are already gone, so "a\nb\n" becomes "a; b" with no separator left at the
    // end.
    for (std::size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at)) out.replace(at, 1, "; ");
    return FileReader::quoted(out);
}
}  // namespace

// Clears the outputs, loads and parses the file, then walks the scene. Whatever a caller had in
// `out` and `parts` is lost even when the read fails.
bool GltfReader::read(const std::filesystem::path& file, MeshData& out, std::string& why, std::vector<SwingingPart>* parts) {
    out = {};
    if (parts) parts->clear();
    std::vector<unsigned char> bytes;
    if (!FileReader::read(file, kMaxBytes, bytes, why)) return false;
    const bool binary = file.extension() == ".glb";
    if (binary) {
        why = badContainer(bytes);
        if (!why.empty()) return false;
    }
    std::error_code ec;
    // Made absolute first, since a bare file name has an empty parent path. The canonical form is
    // needed because inside() compares it with resolved paths. The budget starts at what the model
    // file itself left over: 10 MiB read leaves 54 of the 64.
    FileAccess access{std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec).parent_path(), ec),
                      kMaxBytes - bytes.size()};
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(&skipImage, nullptr);
    // The library keeps the address of `access` and passes it back to readBuffer, so both this and
    // the image loader must be set before loading, and `access` must outlive it.
    loader.SetFsCallbacks({&fileExists, &samePath, &readBuffer, &writeNothing, &access});
    tinygltf::Model model;
    std::string error, warning;
    const std::string folder = file.parent_path().string();
    // Taken before the padding is added, so the library is told the file's true size.
    const auto length = static_cast<unsigned int>(bytes.size());
    // The library reads the chunk the header points at; a few bytes of
    // zeros past the end keep a wrong guess of its own a read of nothing.
    bytes.resize(bytes.size() + 16, 0);
    const bool ok = binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), length, folder)
                           : loader.LoadASCIIFromString(&model, &error, &warning, reinterpret_cast<const char*>(bytes.data()),
                                                        length, folder);
    bytes = {};
    if (!ok) {
        why = error.empty() ? "cannot be read as glTF" : oneLine(error);
        return false;
    }
    // Scratch space reused for each primitive; readIndices clears it.
    std::vector<std::uint32_t> indices;
    // glTF's nodes form a tree: a node placed twice (a cycle, or a child
    // listed over and over) would multiply the work without end.
    std::vector<bool> placed(model.nodes.size(), false);
    std::size_t vertices = 0;
    bool failed = false;
    // Keeps the first reason only. Once `failed` is set, further visits return at once, so the
    // recursion unwinds without touching more data.
    const auto fail = [&](std::string reason) {
        if (!failed) why = std::move(reason);
        failed = true;
    };
    // A std::function so that the lambda can call itself by name. `into` chooses the mesh that
    // receives the triangles: the model's own or that of a swinging part.
    const std::function<void(int, const glm::mat4&, int, MeshData&)> visit = [&](int nodeIndex, const glm::mat4& parent,
                                                                                  int depth, MeshData& into) {
        if (failed) return;
        if (nodeIndex < 0 || static_cast<std::size_t>(nodeIndex) >= model.nodes.size())
            return fail(fmt::format("node {} does not exist", nodeIndex));
        // The scene's own nodes have depth 0, so 31 is the deepest level accepted.
        if (depth >= kMaxDepth) return fail(fmt::format("nodes nest deeper than {} levels", kMaxDepth));
        if (placed[static_cast<std::size_t>(nodeIndex)]) return fail(fmt::format("node {} is placed more than once", nodeIndex));
        const tinygltf::Node& node = model.nodes[static_cast<std::size_t>(nodeIndex)];
        const glm::mat4 world = parent * nodeMatrix(node);
        if (parts && node.extras.Has("swing") && node.extras.Get("swing").IsObject()) {
            const tinygltf::Value& swing = node.extras.Get("swing");
            SwingingPart part;
            part.name = node.name;
            // The fourth column holds the node's origin. Its x is negated like the vertices' so
            // that the pivot stays with its mesh: an origin at (2, 1, 0) gives (-2, 1, 0).
            part.pivot = glm::vec3(-world[3].x, world[3].y, world[3].z);
            part.degrees = static_cast<float>(number(swing, "degrees", 0));
            part.phase = static_cast<float>(number(swing, "phase", 0));
            // A missing stride is 1, and zero or a negative one becomes 0.05, so the value stays
            // above zero.
            part.stride = std::max(0.05f, static_cast<float>(number(swing, "stride", 1)));
            // The node is put back without its extras so that the second visit does not take this
            // branch again and recurse for ever. `swing` refers into those extras, so its values
            // must be read before this point.
            tinygltf::Node plain = node;
            plain.extras = tinygltf::Value();
            // Read as a plain node into the part's own mesh.
            model.nodes[static_cast<std::size_t>(nodeIndex)] = plain;
            // Same parent and depth, as it is the same node again. It has not been marked as
            // placed yet; this inner visit does that.
            visit(nodeIndex, parent, depth, part.mesh);
            // A part without triangles is dropped. A swinging node beneath another one finishes
            // first, so it comes earlier in `parts`.
            if (!part.mesh.indices.empty()) parts->push_back(std::move(part));
            return;
        }
        placed[static_cast<std::size_t>(nodeIndex)] = true;
    // The inverse transpose keeps normals at right angles to their surface under uneven scaling:
    // with a scale of (2, 1, 1), the normal (1, 1, 0) turns into (0.5, 1, 0) before normalizing.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(world)));
        if (node.mesh >= 0 && static_cast<std::size_t>(node.mesh) < model.meshes.size()) {
            for (const tinygltf::Primitive& p : model.meshes[static_cast<std::size_t>(node.mesh)].primitives) {
                // Points, lines, strips and fans are passed over without an error, as is a
                // primitive without positions.
                if (p.mode != TINYGLTF_MODE_TRIANGLES) continue;
                Vec3Reader positions, normals;
                std::string reason;
                const auto pos = p.attributes.find("POSITION");
                if (pos == p.attributes.end()) continue;
                if (!positions.open(model, pos->second, reason)) return fail("POSITION: " + reason);
                const auto nor = p.attributes.find("NORMAL");
                if (nor != p.attributes.end() && !normals.open(model, nor->second, reason)) return fail("NORMAL: " + reason);
                // Normals count only when there is one for each position; otherwise all vertices
                // of the primitive point straight up.
                const bool hasNormals = nor != p.attributes.end() && normals.count == positions.count;
                if (!readIndices(model, p.indices, positions.count, indices, reason)) return fail("indices: " + reason);
                // The total runs over the whole walk, parts included, and a mesh used by several
                // nodes counts once per use. It is tested before anything is appended, and the
                // limit keeps `base + index` well within 32 bits.
                vertices += positions.count;
                if (vertices > kMaxVertices) return fail(fmt::format("holds more than {} vertices", kMaxVertices));
                Rgb color{255, 255, 255};
                bool tinted = false, glows = false;
                if (p.material >= 0 && static_cast<std::size_t>(p.material) < model.materials.size()) {
                    const tinygltf::Material& m = model.materials[static_cast<std::size_t>(p.material)];
                    const std::vector<double>& c = m.pbrMetallicRoughness.baseColorFactor;
                    if (c.size() >= 3) color = {toSrgbByte(c[0]), toSrgbByte(c[1]), toSrgbByte(c[2])};
                    // Only a real boolean true tints; a number or a string does not.
                    tinted = m.extras.Has("tint") && m.extras.Get("tint").IsBool() && m.extras.Get("tint").Get<bool>();
                    glows = std::any_of(m.emissiveFactor.begin(), m.emissiveFactor.end(), [](double e) { return e > 0; });
                }
                // File indices start from 0 in each primitive, so they are shifted by what the
                // mesh already holds: with 24 vertices there, index 2 becomes 26.
                const auto base = static_cast<std::uint32_t>(into.vertices.size());
                for (std::size_t i = 0; i < positions.count; ++i) {
                    // The fourth coordinate of 1 lets the node's translation apply to positions;
                    // normals go through a 3x3 matrix and are not moved.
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
                    // The last two corners swap, so (0, 1, 2) is stored as (0, 2, 1).
                    into.indices.push_back(base + indices[i]);
                    into.indices.push_back(base + indices[i + 2]);
                    into.indices.push_back(base + indices[i + 1]);
                }
            }
        }
        // Children inherit both the transform and the target mesh, so whatever hangs under a
        // swinging node lands in its part unless it swings itself.
        for (int child : node.children) visit(child, world, depth + 1, into);
    };
    // A file that names no default scene uses its first. With no scenes at all nothing is visited,
    // and the read ends as holding no triangles.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (static_cast<std::size_t>(sceneIndex) < model.scenes.size())
        for (int n : model.scenes[static_cast<std::size_t>(sceneIndex)].nodes) visit(n, glm::mat4(1), 0, out);
    if (failed) {
        // The walk may have stopped halfway, so the partial mesh and parts are thrown away.
        out = {};
        if (parts) parts->clear();
        return false;
    }
    if (out.indices.empty()) {
        why = "holds no triangles";
        return false;
    }
    return true;
}

}  // namespace yt::render
