// ModelLibrary: the meshes the renderer can draw, by name: every model of
// the models folder (content/models/NAME.glb or .gltf) and the plain shapes
// it makes itself ("@box", "@cylinder", "@disc", "@ground", the town's roads
// in pieces "@roads/0" to "@roads/63", and for
// particles "@spark", a soft disc, and "@chip", a piece of confetti), with
// their bounds and the points their glowing parts light (a window lights
// the snow in front of it). Everything is read when the library is made.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/MeshData.h"

namespace yt::render {

class ModelLibrary {
public:
    // "@ground" is a lattice of squares this wide, 78 m across in its middle
    // and twice as wide round that, out to 75 m from its middle: placed on
    // whole wide squares, its corners stay put as it follows the camera.
    static constexpr float kGroundCell = 3;
    static constexpr int kGroundCells = 50, kGroundFineCells = 26;  // across the lattice, and its middle
    // The town's roads are laid in this many pieces, one after the other,
    // each culled on its own (FrameBuilder).
    static constexpr int kRoadPieces = 64;

    // A part of a model that swings as its object moves (GltfReader), drawn
    // as a mesh of its own turned about its pivot.
    struct Part {
        int mesh;
        glm::vec3 pivot;
        float degrees, phase, stride;
    };
    struct Entry {
        std::string name;
        MeshData mesh;
        Bounds bounds;                   // the parts' too
        std::vector<glm::vec4> lights;  // model space position, strength
        int version = 0;                 // raised when the mesh is replaced
        std::vector<Part> parts;         // each its own entry, "santa/leg_left"
        // Closed, each face wound alike: 1 when its front is the side its
        // normals face, -1 when the other; 0 for an open mesh (a roof's
        // overhang, a plane), whose back shows. Only a closed one is drawn
        // with its back faces culled.
        int closed = 0;
    };

    // Reads every model of `folder`; `problems` gets a line for each that
    // cannot be read ("FILE: why"), as problems() keeps them.
    explicit ModelLibrary(const std::filesystem::path& folder, std::vector<std::string>* problems = nullptr);
    const std::vector<std::string>& problems() const { return problems_; }

    // The names of the models of a folder (without extension), sorted.
    static std::vector<std::string> modelNames(const std::filesystem::path& folder);

    // The index of a mesh, or -1.
    int find(std::string_view name) const;
    const Entry& entry(int index) const { return entries_[static_cast<std::size_t>(index)]; }
    std::size_t size() const { return entries_.size(); }
    // Replaces a mesh the renderer makes itself (the roads of the town).
    void replace(int index, MeshData mesh);
    // Reads a model file of the folder again (edited while the game runs)
    // in place of the model of its name and its swinging parts; false with
    // why when it cannot be read or was not there at start, the old one kept.
    bool reread(const std::filesystem::path& file, std::string& why);

private:
    int add(std::string name, MeshData mesh);
    std::vector<Entry> entries_;
    std::map<std::string, int, std::less<>> byName_;
    std::vector<std::string> problems_;
};

}  // namespace yt::render
