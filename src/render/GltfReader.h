// GltfReader: reads a glTF model (.glb or .gltf) into one MeshData: every
// triangle primitive of the default scene's nodes, placed by the node
// transforms, its material's base colour as the vertex colour. A material
// whose extras hold "tint": true takes the instance's tint; an emissive one
// glows. glTF's x axis points left of the model's front, the game's right,
// so x is mirrored on reading.
//
// A node whose extras hold "swing" ({"degrees", "phase", "stride"}) is a part
// that swings as the object moves (a leg, an arm): with `parts` given, it
// and the nodes under it are read into a part of their own, its pivot the
// node's origin, in place of being merged into `out`.
//
// The file is outside input: every index and byte range is checked before it
// is read; a buffer's `uri` may name only a regular file in the model's own
// folder; pictures are not decoded (nothing draws them).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "render/MeshData.h"

namespace yt::render {

struct SwingingPart {
    std::string name;
    MeshData mesh;  // in the model's space, as it stands
    glm::vec3 pivot{0};
    float degrees = 0;  // either way, at full pace
    float phase = 0;    // of a stride, 0 to 1
    float stride = 1;   // metres
};

class GltfReader {
public:
    // A model and the buffers it names read at most this many bytes
    // together; its nodes nest this many levels (the scene's own the first)
    // and its meshes place this many vertices at most.
    static constexpr std::uint64_t kMaxBytes = 64u << 20;
    static constexpr int kMaxDepth = 32;
    static constexpr std::size_t kMaxVertices = 1u << 21;

    // False, with why, when the file cannot be read or holds no triangles.
    static bool read(const std::filesystem::path& file, MeshData& out, std::string& why,
                     std::vector<SwingingPart>* parts = nullptr);
};

}  // namespace yt::render
