#include "render/DrawList.h"

#include <algorithm>

namespace yt::render {

DrawList::DrawList() {
    // Room for a busy gameplay frame, so the first frames do not grow it either.
    items_.reserve(4096);
    instances_.reserve(4096);
    sorted_.reserve(4096);
    batches_.reserve(256);
}

void DrawList::clear() {
    items_.clear();
    instances_.clear();
    sorted_.clear();
    batches_.clear();
}

void DrawList::add(Pass pass, int mesh, const glm::mat4& model, const glm::vec4& tint) {
    if (mesh < 0) return;
    const auto key = (static_cast<std::uint32_t>(pass) << 24) | (static_cast<std::uint32_t>(mesh) & 0xFFFFFFu);
    items_.push_back({key, static_cast<std::uint32_t>(instances_.size()), 0});
    instances_.push_back({model, tint});
}

void DrawList::sort(glm::vec3 eye) {
    for (Item& item : items_) {
        const glm::vec3 d = glm::vec3(instances_[item.instance].model[3]) - eye;
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
        item.depth = static_cast<Pass>(item.key >> 24) == Pass::Opaque ? squared : -squared;
    }
    // Stable, so instances at the same depth keep the order they were added
    // in (the same scene draws the same picture).
    std::stable_sort(items_.begin(), items_.end(),
                     [](const Item& a, const Item& b) { return a.key != b.key ? a.key < b.key : a.depth < b.depth; });
    sorted_.clear();
    batches_.clear();
    for (const Item& item : items_) {
        const auto pass = static_cast<Pass>(item.key >> 24);
        const auto mesh = static_cast<int>(item.key & 0xFFFFFFu);
        if (batches_.empty() || batches_.back().pass != pass || batches_.back().mesh != mesh)
            batches_.push_back({pass, mesh, static_cast<std::uint32_t>(sorted_.size()), 0});
        ++batches_.back().count;
        sorted_.push_back(instances_[item.instance]);
    }
}

}  // namespace yt::render
