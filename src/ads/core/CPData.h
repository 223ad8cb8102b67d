// CPData and CrossPomotoinData: the cross-promotion records as they arrive in
// JSON ("package", "ImageLink", "id"; "iconAdsdata" and "InterstatialAdsdata").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace yt {

class CPData {
public:
    std::string package;
    std::string ImageLink;
    std::string id;
};

class CrossPomotoinData {
public:
    std::vector<CPData> iconAdsdata;
    std::vector<CPData> InterstatialAdsdata;

    // Maps the JSON text to the records, as the engine's JSON mapping of records
    // does: missing keys stay empty, keys of other types are skipped. Nothing
    // when the text is not a JSON object.
    static std::optional<CrossPomotoinData> fromJson(const std::string& text);
};

}  // namespace yt
