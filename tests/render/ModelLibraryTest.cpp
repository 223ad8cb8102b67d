#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "platform/kits/SolidMap.h"
#include "render/GltfReader.h"
#include "render/ModelLibrary.h"
#include "support/TempDir.h"

namespace yt::render {
namespace {

const std::filesystem::path kModels = std::filesystem::path(YT_SOURCE_DIR) / "content" / "models";

const ModelLibrary& library() {
    static const ModelLibrary models(kModels);
    return models;
}

TEST(ModelLibrary, TheModelsHaveTheSizesOfTheArtDirection) {
    // Metres: height (y) and length (z) from the bounds.
    const struct {
        const char* name;
        float minHeight, maxHeight, minLength, maxLength;
    } cases[] = {
        {"santa", 1.7f, 1.85f, 0.3f, 1.0f},      {"sledge", 2.0f, 3.0f, 5.5f, 8.5f},   // with its team ahead
        {"sledge_holly", 2.0f, 3.0f, 5.5f, 8.5f}, {"sledge_glider", 2.0f, 3.0f, 5.5f, 8.5f},
        {"sledge_aurora", 2.0f, 3.0f, 5.5f, 8.5f},  // two pairs of reindeer
        {"truck", 2.6f, 3.4f, 5.6f, 6.6f},       {"gift", 0.9f, 1.1f, 0.85f, 1.0f},
        {"house", 6.0f, 8.0f, 6.0f, 8.0f},
        {"tree", 5.5f, 7.0f, 3.5f, 4.2f},        {"reindeer", 2.3f, 2.6f, 1.5f, 2.6f},  // antlers over 1.6 at the shoulder
        {"street_lamp", 4.6f, 5.2f, 0.3f, 0.8f}, {"child", 1.1f, 1.4f, 0.3f, 0.6f},
    };
    for (const auto& c : cases) {
        const int i = library().find(c.name);
        ASSERT_GE(i, 0) << c.name;
        const Bounds& b = library().entry(i).bounds;
        EXPECT_GE(b.max.y, c.minHeight) << c.name;
        EXPECT_LE(b.max.y, c.maxHeight) << c.name;
        EXPECT_NEAR(b.min.y, 0, 0.05f) << c.name << " stands on the ground";
        EXPECT_GE(b.max.z - b.min.z, c.minLength) << c.name;
        EXPECT_LE(b.max.z - b.min.z, c.maxLength) << c.name;
    }
}

TEST(ModelLibrary, TheSolidHousesStandOnTheGroundTheirModelsCover) {
    // Vehicles stop at the walls the player sees: the ground boxes the kits
    // know the houses by are the models' own.
    for (const SolidMap::ModelBox& box : SolidMap::solidModels()) {
        const std::string name(box.model);
        const int i = library().find(name);
        ASSERT_GE(i, 0) << name;
        const Bounds& b = library().entry(i).bounds;
        EXPECT_NEAR(box.minX, b.min.x, 0.01f) << name;
        EXPECT_NEAR(box.maxX, b.max.x, 0.01f) << name;
        EXPECT_NEAR(box.minZ, b.min.z, 0.01f) << name;
        EXPECT_NEAR(box.maxZ, b.max.z, 0.01f) << name;
    }
}

TEST(ModelLibrary, LegsAndArmsAreMeshesOfTheirOwnThatSwingAboutTheirHipsAndShoulders) {
    const struct {
        const char* name;
        std::size_t parts;
        float pivotAbove, pivotBelow;  // where the pivots are, metres over the ground
    } cases[] = {
        {"santa", 4, 0.55f, 1.2f},     // hips and shoulders
        {"reindeer", 4, 0.85f, 0.95f},  // the tops of its legs
        {"sledge", 8, 0.85f, 0.95f},    // its team's
        {"santa_seated", 0, 0, 0},      {"flying_sleigh", 0, 0, 0},  // no walking there
    };
    for (const auto& c : cases) {
        const ModelLibrary::Entry& e = library().entry(library().find(c.name));
        ASSERT_EQ(e.parts.size(), c.parts) << c.name;
        for (const ModelLibrary::Part& p : e.parts) {
            EXPECT_GE(p.pivot.y, c.pivotAbove) << c.name;
            EXPECT_LE(p.pivot.y, c.pivotBelow) << c.name;
            EXPECT_GT(p.degrees, 10) << c.name;
            EXPECT_GT(p.stride, 0.5f) << c.name;
            // The part hangs from its pivot, and its mesh is not in the body's too.
            const Bounds b = library().entry(p.mesh).mesh.bounds();
            EXPECT_LT(b.min.y, p.pivot.y) << c.name;
            EXPECT_NEAR(b.max.y, p.pivot.y, 0.12f) << c.name;
            EXPECT_GE(e.bounds.max.y, b.max.y) << c.name << ": the bounds hold the parts";
        }
    }
    // Santa's legs swing against each other, each arm with the other leg.
    const auto& santa = library().entry(library().find("santa")).parts;
    float left = -1, right = -1;
    for (const ModelLibrary::Part& p : santa)
        if (p.pivot.y < 0.7f) (p.pivot.x < 0 ? left : right) = p.phase;
    EXPECT_NEAR(std::abs(left - right), 0.5f, 1e-4f);
}

TEST(ModelLibrary, ACoinIsCentredOnItsObjectSoItFloatsAndTurnsWhereTheObjectIs) {
    const Bounds& b = library().entry(library().find("coin")).bounds;
    EXPECT_NEAR(b.min.y, -0.4f, 0.02f);
    EXPECT_NEAR(b.max.y, 0.4f, 0.02f);  // 0.8 across
    EXPECT_NEAR(b.center().x, 0, 0.01f);
}

// The snow's lattice is fine in its middle and twice as coarse round it:
// where the two meet, every edge inside is shared by two triangles (no
// crack for the sky to show through), and every triangle faces up.
TEST(ModelLibrary, TheGroundIsWholeWhereItsFineMiddleMeetsItsCoarserRing) {
    const MeshData& ground = library().entry(library().find("@ground")).mesh;
    const float half = ModelLibrary::kGroundCell * ModelLibrary::kGroundCells / 2;
    const auto point = [&](std::uint32_t i) {
        const Vertex& v = ground.vertices[i];
        return std::pair<int, int>(static_cast<int>(std::lround(v.position[0])), static_cast<int>(std::lround(v.position[2])));
    };
    const auto inside = [&](std::pair<int, int> p) { return std::abs(p.first) < half && std::abs(p.second) < half; };
    std::map<std::pair<std::pair<int, int>, std::pair<int, int>>, int> edges;
    std::set<std::pair<int, int>> points;
    for (std::size_t t = 0; t + 2 < ground.indices.size(); t += 3) {
        std::pair<int, int> p[3];
        for (int k = 0; k < 3; ++k) p[k] = point(ground.indices[t + static_cast<std::size_t>(k)]);
        const int up = (p[1].second - p[0].second) * (p[2].first - p[0].first) - (p[1].first - p[0].first) * (p[2].second - p[0].second);
        EXPECT_GT(up, 0) << "a triangle at " << p[0].first << ", " << p[0].second << " facing down";
        for (int k = 0; k < 3; ++k) {
            points.insert(p[k]);
            const std::pair<int, int> a = p[k], b = p[(k + 1) % 3];
            // Edges inside the lattice, or along it but not on its rim.
            const bool rim = (std::abs(a.first) >= half && a.first == b.first) || (std::abs(a.second) >= half && a.second == b.second);
            if ((inside(a) || inside(b)) && !rim) ++edges[std::minmax(a, b)];
        }
    }
    int open = 0;
    for (const auto& [edge, count] : edges) open += count != 2 ? 1 : 0;
    EXPECT_EQ(open, 0) << "edges not shared by two triangles";
    // 3 m squares in the middle, 6 m ones further out.
    EXPECT_TRUE(points.count({0, 0}) && points.count({3, 0}) && points.count({0, 3}));
    EXPECT_TRUE(points.count({-69, -69}));
    EXPECT_FALSE(points.count({-72, -72}));
}

// A closed mesh is drawn with its back faces culled; one with an open side
// (a roof's overhang seen from under it, the snow) never is.
TEST(ModelLibrary, ClosedModelsAreKnownByTheirFacesAndOpenOnesAreDrawnFromBothSides) {
    struct Case {
        const char* name;
        int closed;
    };
    for (const Case& c : {Case{"tree", 1}, Case{"street_lamp", 1}, Case{"snowman", 1}, Case{"fence", 1}, Case{"sledge", 1},
                          Case{"truck", 1}, Case{"flying_sleigh", 1}, Case{"santa", 1}, Case{"@box", 1}, Case{"house", 0},
                          Case{"@ground", 0}, Case{"@disc", 0}, Case{"@cylinder", 0}})
        EXPECT_EQ(library().entry(library().find(c.name)).closed, c.closed) << c.name;
    // A box turned inside out is closed the other way round.
    MeshData inside = shapes::box({1, 1, 1}, {255, 255, 255});
    for (std::size_t i = 0; i + 2 < inside.indices.size(); i += 3) std::swap(inside.indices[i + 1], inside.indices[i + 2]);
    ModelLibrary models(kModels);
    models.replace(models.find("@box"), inside);
    EXPECT_EQ(models.entry(models.find("@box")).closed, -1);
    // One face missing opens it.
    MeshData open = shapes::box({1, 1, 1}, {255, 255, 255});
    open.indices.resize(open.indices.size() - 6);
    models.replace(models.find("@box"), open);
    EXPECT_EQ(models.entry(models.find("@box")).closed, 0);
}

TEST(ModelLibrary, GlowingPartsLightTheWorldAndTintedPartsAreMarked) {
    const auto lights = [](const char* name) { return library().entry(library().find(name)).lights.size(); };
    EXPECT_GE(lights("house"), 3u);  // windows on the front, the sides and the back
    EXPECT_EQ(lights("street_lamp"), 1u);
    EXPECT_EQ(lights("tree"), 0u);
    EXPECT_EQ(lights("reindeer"), 0u);  // a red nose lights nothing
    const auto tinted = [](const char* name) {
        for (const Vertex& v : library().entry(library().find(name)).mesh.vertices)
            if (v.flags[0]) return true;
        return false;
    };
    EXPECT_TRUE(tinted("sledge"));
    EXPECT_TRUE(tinted("house"));
    EXPECT_FALSE(tinted("tree"));
}

TEST(GltfReader, TheModelsRightIsTheGamesRight) {
    // make-models.py puts the deer change's bales at x -7.2 and 7.5, and the
    // sledge's lead reindeer (Rudolph, with the red nose) on the left.
    MeshData mesh;
    std::string why;
    ASSERT_TRUE(GltfReader::read(kModels / "deer_change.glb", mesh, why)) << why;
    // Hay bales at x -7.2 and 7.5, 1.2 wide: mirrored, the range would be -8.1 to 7.8.
    EXPECT_NEAR(mesh.bounds().min.x, -7.8f, 0.01f);
    EXPECT_NEAR(mesh.bounds().max.x, 8.1f, 0.01f);
    ASSERT_TRUE(GltfReader::read(kModels / "sledge.glb", mesh, why)) << why;
    bool nose = false;
    for (const Vertex& v : mesh.vertices)
        if (v.flags[1] && v.color[0] > 200 && v.color[1] < 100) nose = v.position[0] < 0;
    EXPECT_TRUE(nose);
}

TEST(GltfReader, AFileThatIsNotAModelIsRefusedWithItsReason) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "yt-models-test";
    std::filesystem::create_directories(folder);
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"garbage.glb", "not a model at all"},
        {"empty.gltf", R"({"asset": {"version": "2.0"}})"},
        {"badindex.gltf",
         R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
             "meshes": [{"primitives": [{"attributes": {"POSITION": 7}}]}]})"},
    };
    for (const auto& c : cases) {
        std::ofstream(folder / c.file) << c.text;
        MeshData mesh;
        std::string why;
        EXPECT_FALSE(GltfReader::read(folder / c.file, mesh, why)) << c.file;
        EXPECT_FALSE(why.empty()) << c.file;
    }
    std::vector<std::string> problems;
    const ModelLibrary models(folder, &problems);
    EXPECT_EQ(problems.size(), 3u);
    EXPECT_EQ(models.find("garbage"), -1);
    EXPECT_GE(models.find("@box"), 0);  // the plain shapes are always there
    std::filesystem::remove_all(folder);
}

// A model edited while the game runs (--watch) is read again in its place;
// a file that cannot be read leaves the old one.
TEST(ModelLibrary, AModelReadAgainTakesThePlaceOfTheOldOneAndABadFileLeavesIt) {
    const yt::test::TempDir temp;
    const std::filesystem::path& folder = temp.path();
    std::filesystem::copy_file(kModels / "coin.glb", folder / "coin.glb");
    ModelLibrary models(folder);
    const int coin = models.find("coin");
    ASSERT_GE(coin, 0);
    const Bounds before = models.entry(coin).bounds;
    std::string why;

    std::filesystem::copy_file(kModels / "tree.glb", folder / "coin.glb", std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(models.reread(folder / "coin.glb", why)) << why;
    EXPECT_EQ(models.entry(coin).version, 1);
    EXPECT_GT(models.entry(coin).bounds.max.y, before.max.y * 2);  // a tree stands taller than a coin

    std::ofstream(folder / "coin.glb") << "not a model";
    EXPECT_FALSE(models.reread(folder / "coin.glb", why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(models.entry(coin).version, 1);

    std::filesystem::copy_file(kModels / "tree.glb", folder / "tree.glb");
    EXPECT_FALSE(models.reread(folder / "tree.glb", why));
    EXPECT_EQ(models.find("tree"), -1);
}

}  // namespace
}  // namespace yt::render
