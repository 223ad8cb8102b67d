/*
 * Turns remote JSON text into two lists of cross-promotion records, tolerating bad entries one by
 * one and refusing only text that is not an object.
 */
#include "ads/core/CPData.h"

#include <nlohmann/json.hpp>

namespace yt {

namespace {
// Each record is a picture to download: remote data may not ask for thousands.
constexpr std::size_t kMaxRecords = 50;

std::vector<CPData> records(const nlohmann::json& root, const char* key) {
    std::vector<CPData> out;
    auto it = root.find(key);
    if (it == root.end() || !it->is_array()) return out;
    for (const auto& r : *it) {
        // Counts records kept, not entries seen: three numbers followed by 50 objects still give
        // 50 records.
        if (out.size() == kMaxRecords) break;
        if (!r.is_object()) continue;
        CPData d;
        auto text = [&r](const char* k) {
            auto f = r.find(k);
            return f != r.end() && f->is_string() ? f->get<std::string>() : std::string();
        };
        d.package = text("package");
        d.ImageLink = text("ImageLink");
        d.id = text("id");
        out.push_back(std::move(d));
    }
    return out;
}
}  // namespace

std::optional<CrossPomotoinData> CrossPomotoinData::fromJson(const std::string& text) {
    // With exceptions off, malformed text yields a discarded value, which the next line turns into
    // nullopt.
    nlohmann::json root = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded() || !root.is_object()) return std::nullopt;
    CrossPomotoinData data;
    data.iconAdsdata = records(root, "iconAdsdata");
    data.InterstatialAdsdata = records(root, "InterstatialAdsdata");
    return data;
}

}  // namespace yt
