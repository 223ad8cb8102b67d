// GltfReader: reads a glTF model (.glb or .gltf) into one MeshData: every
// triangle primitive of the default scene's nodes, placed by the node
// transforms, its material's base colour as the vertex colour. A material
// whose extras hold "tint": true takes the instance's tint; an emissive one
// glows. glTF's x axis points left of the model's front, the game's right,
// so x is mirrored on reading.
#pragma once

#include <filesystem>
#include <string>

#include "render/MeshData.h"

namespace yt::render {

class GltfReader {
public:
    // False, with why, when the file cannot be read or holds no triangles.
    static bool read(const std::filesystem::path& file, MeshData& out, std::string& why);
};

}  // namespace yt::render
