/*
 * Checks how a draw list turns instances added in any order into batches, one for each pair of
 * pass and mesh. Instances go in through add(), and sort() has to run before batches() and
 * sortedInstances() are read, since each batch is a range of first and count into the sorted
 * instances. The instance's x translation serves as its label, so a test can tell where each one
 * ended up.
 */
#include <gtest/gtest.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "render/DrawList.h"

namespace yt::render {
namespace {

// Column 3 of the matrix holds the translation, so the tests read x back as model[3].x.
glm::mat4 at(float x) { return glm::translate(glm::mat4(1), {x, 0, 0}); }

TEST(DrawList, EveryMeshOfAPassBecomesOneBatchInDrawingOrder) {
    DrawList list;
    // Added as a scene walk would: meshes and passes interleaved.
    list.add(Pass::Glow, 1, at(0), glm::vec4(1));
    list.add(Pass::Opaque, 7, at(1), glm::vec4(1));
    list.add(Pass::Opaque, 3, at(2), glm::vec4(1));
    list.add(Pass::Shadow, 1, at(3), glm::vec4(1));
    list.add(Pass::Opaque, 7, at(4), glm::vec4(1));
    list.add(Pass::Opaque, 3, at(5), glm::vec4(1));
    list.add(Pass::Opaque, 7, at(6), glm::vec4(1));
    list.add(Pass::Opaque, -1, at(7), glm::vec4(1));  // no mesh: nothing to draw
    list.sort();
    ASSERT_EQ(list.batches().size(), 4u);
    const struct {
        Pass pass;
        int mesh;
        std::uint32_t first, count;
    } want[] = {{Pass::Opaque, 3, 0, 2}, {Pass::Opaque, 7, 2, 3}, {Pass::Shadow, 1, 5, 1}, {Pass::Glow, 1, 6, 1}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.batches()[i].pass, want[i].pass);
        EXPECT_EQ(list.batches()[i].mesh, want[i].mesh);
        EXPECT_EQ(list.batches()[i].first, want[i].first);
        EXPECT_EQ(list.batches()[i].count, want[i].count);
    }
    // Within a batch, the order they were added in.
    const auto& sorted = list.sortedInstances();
    ASSERT_EQ(sorted.size(), 7u);
    // Mesh 7 starts at index 2; its instances were added at x 1, 4 and 6 with others between them,
    // and sorting without an eye position keeps that order.
    EXPECT_EQ(sorted[2].model[3].x, 1);
    EXPECT_EQ(sorted[3].model[3].x, 4);
    EXPECT_EQ(sorted[4].model[3].x, 6);
}

TEST(DrawList, AFrameLikeTheLastReusesItsMemory) {
    DrawList list;
    const auto frame = [&] {
        list.clear();
        // The pass repeats every 3 and the mesh every 40, so the pairs repeat every 120 instances:
        // 5000 of them cover all 120 pairs, hence 120 batches.
        for (int i = 0; i < 5000; ++i) list.add(static_cast<Pass>(i % 3), i % 40, at(static_cast<float>(i)), glm::vec4(1));
        list.sort();
    };
    frame();
    // Taken after the first frame has grown the storage; the same addresses after three more
    // frames mean that clear() and sort() did not reallocate it.
    const Instance* instances = list.sortedInstances().data();
    const DrawList::Batch* batches = list.batches().data();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(list.sortedInstances().data(), instances);
    EXPECT_EQ(list.batches().data(), batches);
    EXPECT_EQ(list.batches().size(), 120u);
}

TEST(DrawList, OpaqueInstancesGoNearestFirstAndBlendedOnesFurthestFirst) {
    DrawList list;
    for (const float x : {5.0f, 1.0f, 9.0f, 3.0f}) {
        list.add(Pass::Opaque, 2, at(x), glm::vec4(1));
        list.add(Pass::Particle, 4, at(x), glm::vec4(1));
    }
    // With the eye at the origin, x is the distance itself.
    list.sort(glm::vec3(0));
    ASSERT_EQ(list.batches().size(), 2u);
    const auto xs = [&](const DrawList::Batch& b) {
        std::vector<float> out;
        for (std::uint32_t i = b.first; i < b.first + b.count; ++i) out.push_back(list.sortedInstances()[i].model[3].x);
        return out;
    };
    EXPECT_EQ(xs(list.batches()[0]), (std::vector<float>{1, 3, 5, 9}));  // the depth test hides the far ones' pixels
    EXPECT_EQ(xs(list.batches()[1]), (std::vector<float>{9, 5, 3, 1}));  // blended back to front
}

}  // namespace
}  // namespace yt::render
