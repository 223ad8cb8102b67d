// Every reader of outside input in the libraries, fed hostile input: scene
// files, the remote configuration document, cross-promotion data, addresses,
// downloaded pictures, values in the settings store and what lies at the place
// of the settings file. The outcome is always a clear error line (or a clear
// refusal) and an engine that goes on running. The readers that need the game
// (scenario scripts, the level keys) are in tests/content/hardening.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "ads/core/CSUtility.h"
#include "game/level/LevelTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/scenes/SceneBuilder.h"
#include "platform/scenes/SceneFile.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/Analytics.h"
#include "platform/services/Consent.h"
#include "platform/services/RemoteDefaults.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/RemoteValue.h"
#include "platform/services/WebDownload.h"
#include "render/ModelLibrary.h"
#include "support/AdLayerFixture.h"
#include "support/HostileInput.h"

namespace yt::test {
namespace {

// A scene of one object with one component of `type` whose fields are `fields`.
std::string sceneWith(const std::string& type, const std::string& fields) {
    // `fields` goes in as raw JSON after a comma, so it must hold at least one whole member,
    // quotes included. sceneWith("Text", "\"fontSize\": 12") gives a component {"type": "Text",
    // "fontSize": 12}; an empty `fields` would leave a trailing comma and fail as a syntax error
    // instead of reaching the field's own check.
    return R"({"objects": [{"name": "Probe", "components": [{"type": ")" + type + "\", " + fields + "}]}]}";
}

// `levels` objects each the only child of the one before, and a leaf under
// the last: `levels` + 1 levels in all.
std::string nestedObjects(int levels) {
    // The template rows in the table cut the first 13 characters and the last 2 off this text to
    // get the bare root object, so the wrapper here and the numbers there have to change together.
    return R"({"objects": [)" + repeat(R"({"name": "N", "children": [)", static_cast<std::size_t>(levels)) +
           R"({"name": "Leaf"})" + repeat("]}", static_cast<std::size_t>(levels)) + "]}";
}

// The first bytes of a PNG file whose header claims `width` by `height` pixels.
std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    // The lengths are given because a string built from a literal alone would stop at its first
    // zero byte. After the 8 byte signature come the chunk's length, 13, and its type, IHDR, then
    // the width and the height. Cutting the result to 20 bytes, as the truncated row does, keeps
    // the width and loses the height.
    std::string s("\x89PNG\r\n\x1a\n", 8);
    s += std::string("\0\0\0\x0dIHDR", 8);
    // PNG stores numbers high byte first: 100000 is written as 00 01 86 A0.
    for (const std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    // Eight bits a channel, colour with alpha, then the compression, filter and interlace methods,
    // all 0. With the two sizes these make up the 13 bytes the chunk declares, so nothing but the
    // claimed size or the missing image data can be the ground for refusal.
    s += std::string("\x08\x06\0\0\0", 5);
    s += std::string("\0\0\0\0", 4);  // the checksum, never reached
    return s;
}

// A JPEG start whose frame header claims `width` by `height` pixels.
std::string jpegClaiming(std::uint16_t width, std::uint16_t height) {
    // The start marker, then a baseline frame header of 17 bytes (0x11) with 8 bits a sample. The
    // length counts its own two bytes, the precision, both sizes, the component count and three
    // components of three bytes: 2 + 1 + 4 + 1 + 9.
    std::string s("\xff\xd8\xff\xc0\x00\x11\x08", 7);
    // A JPEG frame header names the height before the width, each high byte first. Sixteen bits
    // are all the format has for a size, so 65535 is the most it can claim.
    s += static_cast<char>(height >> 8);
    s += static_cast<char>(height & 0xff);
    s += static_cast<char>(width >> 8);
    s += static_cast<char>(width & 0xff);
    s += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return s;
}

// A model file: "gltf\n" then its JSON, or "glb\n" then its bytes.
using Json = nlohmann::json;

std::string base64(const std::string& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Each byte passes through unsigned char first: where char is signed, a byte of 0x80 or
        // more would otherwise widen to a negative number and set all the bits above its own.
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        // Three bytes give four digits, and a short last group is filled up with '='. The single
        // byte 0x66 becomes "Zg==", while the 36 bytes of one triangle give 48 digits and no
        // filling.
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// `count` float positions (each triangle a unit one), as bytes.
std::string positions(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) {
        // The comparisons turn into 0 or 1, so the corners repeat as (0,0,0), (1,0,0), (0,1,0). A
        // vertex takes 12 bytes and a triangle 36, the number that several expected error texts
        // quote.
        const float p[3] = {static_cast<float>(i % 3 == 1), static_cast<float>(i % 3 == 2), 0};
        bytes.append(reinterpret_cast<const char*>(p), sizeof p);
    }
    return bytes;
}

// A sound model of one triangle, its buffer embedded, changed by `change`.
std::string gltfModel(const std::function<void(Json&)>& change = {}) {
    const std::string bytes = positions(3);
    // The parts refer to each other by index: the scene places node 0, which shows mesh 0, whose
    // POSITION is accessor 0, read through buffer view 0 out of buffer 0. Component type 5126 is a
    // 32-bit float. There is one of each, so an index of 1 or more, or below 0, names something
    // that is not there.
    Json m = {
        {"asset", {{"version", "2.0"}}},
        {"scenes", Json::array({{{"nodes", {0}}}})},
        {"nodes", Json::array({{{"mesh", 0}}})},
        {"meshes", Json::array({{{"primitives", Json::array({{{"attributes", {{"POSITION", 0}}}}})}}})},
        {"accessors", Json::array({{{"bufferView", 0}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"}}})},
        {"bufferViews", Json::array({{{"buffer", 0}, {"byteLength", bytes.size()}}})},
        {"buffers", Json::array({{{"byteLength", bytes.size()},
                                  {"uri", "data:application/octet-stream;base64," + base64(bytes)}}})},
    };
    // The change comes last, on a model that is otherwise whole, so a row's refusal can be put
    // down to the one thing it altered.
    if (change) change(m);
    return "gltf\n" + m.dump();
}

// `levels` nodes, each the only child of the one before, and one under the
// last with the mesh: `levels` + 1 levels in all.
std::string nestedNodes(int levels) {
    return gltfModel([levels](Json& m) {
        m["nodes"] = Json::array();
        // Node i names node i + 1 as its child, and the node with the mesh comes last, at index
        // `levels`. The scene still starts from node 0, so the whole chain is walked:
        // nestedNodes(31) is 32 levels, which is taken, and nestedNodes(32) is 33, which is not.
        for (int i = 0; i < levels; ++i) m["nodes"].push_back({{"children", {i + 1}}});
        m["nodes"].push_back({{"mesh", 0}});
    });
}

std::string le32(std::uint32_t v) {
    std::string s;
    // Low byte first, as a binary glTF file stores its numbers: 2 becomes 02 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) s += static_cast<char>((v >> shift) & 0xff);
    return s;
}

// The sound model as a binary file; `length` and `jsonLength` as its header
// claims them (0: the true ones), cut to `keep` bytes (0: whole).
std::string glbModel(std::uint32_t length = 0, std::uint32_t jsonLength = 0, std::size_t keep = 0) {
    const std::string bin = positions(3);
    // Drops the five characters of "gltf\n" to get back to the JSON itself.
    Json m = Json::parse(gltfModel().substr(5));
    // In a binary file a first buffer without a uri stands for the BIN chunk, so the triangle is
    // read from there and not from embedded text.
    m["buffers"][0].erase("uri");
    std::string json = m.dump();
    while (json.size() % 4) json += ' ';
    // The size is taken after the padding above, since a chunk has to be a multiple of four bytes
    // long. The 36 bytes of positions are one already.
    std::string chunks = le32(static_cast<std::uint32_t>(json.size())) + "JSON" + json +
                         le32(static_cast<std::uint32_t>(bin.size())) + std::string("BIN\0", 4) + bin;
    // Twelve bytes of file header come before the chunks: the magic word, the version and the
    // length.
    const auto whole = static_cast<std::uint32_t>(12 + chunks.size());
    // Only the claimed number is overwritten; the chunk's bytes and the true total stay as they
    // were, so the claim is the sole thing wrong.
    if (jsonLength) chunks.replace(0, 4, le32(jsonLength));
    std::string file = "glTF" + le32(2) + le32(length ? length : whole) + chunks;
    // `keep` counts from the magic word on, without the "glb\n" line that is put in front
    // afterwards.
    if (keep) file.resize(keep);
    return "glb\n" + file;
}

// The sound model with its buffer in the file `uri` names.
std::string modelWithBuffer(const std::string& uri) {
    // The buffer still declares 36 bytes, so a named file has to hold that many to be taken, as
    // triangle.bin does. Capturing `uri` by reference is enough because gltfModel runs the change
    // before it returns.
    return gltfModel([&uri](Json& m) { m["buffers"][0]["uri"] = uri; });
}

// Chooses the method of HostileInput that a row's input goes to. A new reader needs a case in
// readerName and one in HostileInput::read; without them its tests would be named "?" and get an
// empty outcome.
enum class Reader { Scene, RemoteDocument, CrossPromotion, Address, Picture, StoredValue, StoreFile, Model, DataFile };

// The name becomes the first part of a test's name, where GoogleTest takes only letters, digits
// and underscores, hence "storedvalue" with no dash.
const char* readerName(Reader r) {
    switch (r) {
        case Reader::Scene: return "scene";
        case Reader::RemoteDocument: return "remote";
        case Reader::CrossPromotion: return "crosspromotion";
        case Reader::Address: return "address";
        case Reader::Picture: return "picture";
        case Reader::StoredValue: return "storedvalue";
        case Reader::StoreFile: return "storefile";
        case Reader::Model: return "model";
        case Reader::DataFile: return "datafile";
    }
    return "?";
}

using Hostile = HostileCase<Reader>;

const std::vector<Hostile>& cases() {
    using R = Reader;
    // A row gives the reader, its name within the suite, a function that makes the input, whether
    // the input should be taken, and a piece of text to expect among the errors. The input is a
    // function so that registering the tests builds none of the large texts; each is made when its
    // own test runs. The table is built once, at the first call.
    static const std::vector<Hostile> table = {
        // Scene files.
        {R::Scene, "json_nested_100k_deep", [] { return repeat("[", 100'000) + repeat("]", 100'000); }, false,
         "expected an object with \"objects\""},
        {R::Scene, "objects_nested_past_the_limit", [] { return nestedObjects(300); }, false,
         "objects nest deeper than 200 levels"},
        {R::Scene, "objects_nested_within_the_limit", [] { return nestedObjects(150); }, true, ""},
        // The limit exactly: 200 levels of objects are taken, 201 are not.
        {R::Scene, "objects_nested_200_levels", [] { return nestedObjects(199); }, true, ""},
        {R::Scene, "objects_nested_200_levels_through_a_template", [] {
             // A template of 100 levels, used 100 levels down.
             return R"({"templates": {"Deep": )" + nestedObjects(99).substr(13, nestedObjects(99).size() - 15) +
                    R"(}, "objects": [)" + repeat(R"({"name": "N", "children": [)", 99) + R"({"template": "Deep"})" +
                    repeat("]}", 99) + "]}";
         }, true, ""},
        {R::Scene, "objects_nested_201_levels_through_a_template_read_before", [] {
             // Read once at the root, then used a level too far down.
             const std::string deep = nestedObjects(99).substr(13, nestedObjects(99).size() - 15);
             // `deep` is nestedObjects without its wrapper: 13 characters of opening and 2 of
             // closing are gone, which leaves one object that can stand as a template's body. The
             // use at the root comes first, so the template has already been read once when the
             // deep use is met, and its depth must still be counted from the new place.
             return R"({"templates": {"Deep": )" + deep + R"(}, "objects": [{"template": "Deep"}, )" +
                    repeat(R"({"name": "N", "children": [)", 100) + R"({"template": "Deep"})" + repeat("]}", 100) + "]}";
         }, false, "objects nest deeper than 200 levels"},
        {R::Scene, "objects_nested_201_levels", [] { return nestedObjects(200); }, false,
         "objects nest deeper than 200 levels"},
        {R::Scene, "template_that_uses_itself", [] {
             // The template is its own child, so expanding it would never end. The expected text
             // shows the chain that closes the loop.
             return R"({"templates": {"Loop": {"name": "L", "children": [{"template": "Loop"}]}},
                        "objects": [{"template": "Loop"}]})";
         }, false, "template cycle: Loop -> Loop"},
        {R::Scene, "vector_of_a_million_numbers", [] {
             // The repeated part ends in a comma, so one more number closes the list: the JSON is
             // well formed and the refusal has to come from reading the position.
             return R"({"objects": [{"name": "P", "transform": {"position": [)" + repeat("1,", 1'000'000) + "1]}}]}";
         }, false, "position"},
        {R::Scene, "a_hundred_thousand_objects", [] {
             // The last object is written apart, without a comma, to keep the list valid. A
             // hundred thousand is under the limit of 250000 objects, so sheer length is no ground
             // for refusal.
             return R"({"objects": [)" + repeat(R"({"name": "O"},)", 99'999) + R"({"name": "O"}]})";
         }, true, ""},
        {R::Scene, "template_fan_out_of_a_billion", [] {
             // Nine templates, each holding ten instances of the next: 2 KB asking for 10^9 objects.
             std::string t = R"({"templates": {"T9": {"name": "Leaf"})";
             // T8 down to T0 each hold ten of the template one number higher, and T9 is a single
             // leaf. One T0 therefore asks for 10 T1, 100 T2 and so on up to 10^9 T9. No template
             // repeats along a chain, so the cycle check does not catch this; the limit on objects
             // must. Doubled braces are how fmt writes a literal one.
             for (int level = 8; level >= 0; --level) {
                 t += fmt::format(R"(, "T{}": {{"name": "N", "children": [)", level);
                 for (int i = 0; i < 10; ++i) t += fmt::format(R"({}{{"template": "T{}"}})", i ? "," : "", level + 1);
                 t += "]}";
             }
             return t + R"(}, "objects": [{"template": "T0"}]})";
         }, false, "more than 250000 objects (template chain: T0 -> T1 -> T2 -> T3 -> T4"},
        {R::Scene, "invalid_utf8_in_a_name", [] { return std::string(R"({"objects": [{"name": "Sle)") + "\xff\xfe" + R"("}]})"; },
         false, "syntax error"},
        {R::Scene, "integer_beyond_32_bits", [] { return sceneWith("Text", R"("fontSize": 4294967296)"); }, false,
         "fontSize"},
        {R::Scene, "integer_beyond_64_bits", [] { return sceneWith("Text", R"("fontSize": 18446744073709551616)"); },
         false, "fontSize"},
        {R::Scene, "number_beyond_double", [] { return sceneWith("SphereCollider", R"("radius": 1e999)"); }, false,
         "number overflow parsing '1e999'"},
        {R::Scene, "negative_integer_beyond_32_bits", [] { return sceneWith("Text", R"("fontSize": -2147483649)"); },
         false, "fontSize"},
        {R::Scene, "reference_to_a_missing_object", [] {
             return sceneWith("Button", R"("onClick": [{"target": "Nowhere/At/All", "operation": "play"}])");
         }, false, "Nowhere/At/All"},
        {R::Scene, "reference_by_a_huge_sibling_index", [] {
             // Twenty nines are about 10^20, beyond even an unsigned 64-bit integer, so the index
             // cannot be wrapped round to the Probe that does exist.
             return sceneWith("Button", R"("onClick": [{"target": "Probe#99999999999999999999", "operation": "play"}])");
         }, false, "Probe#99999999999999999999"},
        {R::Scene, "reference_path_of_a_million_segments", [] {
             // Each "Probe/../" goes down and comes back, so after 400000 steps the path still
             // ends at Probe. The object is found, and the refusal is about the operation, which
             // shows that the long path was followed to its end.
             return sceneWith("Button", R"("onClick": [{"target": ")" + repeat("Probe/../", 200'000) +
                                            R"(Probe", "operation": "play"}])");
         }, false, "no component of 'Probe' has an operation 'play'"},
        {R::Scene, "reference_path_between_twins_that_leads_nowhere", [] {
             // Each "Twin" could be either: trying every way would take 2^60 steps.
             return R"({"objects": [{"name": "Twin"}, {"name": "Twin"}, {"name": "Probe", "components": [
                        {"type": "Button", "onClick": [{"target": ")" +
                    repeat("Twin/../", 60) + R"(Twin/Nowhere", "operation": "play"}]}]}]})";
         }, false, "no object at 'Twin/../Twin/../"},
        {R::Scene, "override_path_of_a_million_segments", [] {
             // A "." stays where it is, so half a million of them still name the template's own
             // root and the override is taken.
             return R"({"templates": {"T": {"name": "T"}}, "objects": [{"template": "T", "set": {")" +
                    repeat("./", 500'000) + R"(": {"active": false}}}]})";
         }, true, ""},
        {R::Scene, "reference_range_too_long", [] {
             // The range asks for about five thousand references in a dozen characters; the limit
             // has to be checked on the numbers before any list is made.
             return R"({"objects": [{"name": "M", "components": [{"type": "GameManager",
                        "LevelAnimations": {"refs": "Levels/Level {0-5000}/Opening"}}]}]})";
         }, false, "at most 1000 entries"},
        {R::Scene, "reference_range_beyond_32_bits", [] {
             // The upper end does not fit in 32 bits, so the text is refused as no range at all, a
             // different error from that of a range which is merely too long.
             return R"({"objects": [{"name": "M", "components": [{"type": "GameManager",
                        "LevelAnimations": {"refs": "Levels/Level {0-99999999999}/Opening"}}]}]})";
         }, false, "\"refs\" must be a path with one range"},
        {R::Scene, "reference_range_counting_down", [] {
             return R"({"objects": [{"name": "M", "components": [{"type": "GameManager",
                        "LevelAnimations": {"refs": "Levels/Level {9-0}/Opening"}}]}]})";
         }, false, "must count up"},
        // The remote configuration document.
        {R::RemoteDocument, "not_an_object", [] { return std::string("[1, 2, 3]"); }, false, "object"},
        {R::RemoteDocument, "nested_100k_deep", [] {
             // The outermost value is an object under an ordinary key, so the check for an object
             // passes and only the limit on depth can refuse it.
             return R"({"SDK_CP_Data": )" + repeat("[", 100'000) + repeat("]", 100'000) + "}";
         }, false, "it nests deeper than 64 levels"},
        {R::RemoteDocument, "invalid_utf8", [] { return std::string("{\"AdsEnabled\": \"\xff\"}"); }, false, "syntax error"},
        {R::RemoteDocument, "number_beyond_double", [] { return std::string(R"({"InterstitialAdTimer": 1e999})"); },
         false, "number overflow parsing '1e999'"},
        {R::RemoteDocument, "numbers_beyond_32_and_64_bits", [] {
             // The first number is 2^32 and the second 2^64, and the third is text with twenty
             // digits. The document is taken as a whole; readRemote then checks how the first and
             // the third read as integers.
             return std::string(R"({"InterstitialAdTimer": 4294967296, "CrossPromoCount": 18446744073709551616,
                                    "UserReviewLevelNo": "-99999999999999999999"})");
         }, true, ""},
        {R::RemoteDocument, "a_hundred_thousand_keys", [] {
             // Every generated key ends in a comma, and the closing "last" key, which has none,
             // makes the object valid.
             std::string s = "{";
             for (int i = 0; i < 100'000; ++i) s += fmt::format("\"k{}\": {},", i, i);
             return s + "\"last\": 0}";
         }, true, ""},
        // Cross-promotion data, through the layer's own fetch.
        {R::CrossPromotion, "not_json", [] { return std::string("<html>502 Bad Gateway</html>"); }, false,
         "There is no CP Data to load. Check configurations."},
        {R::CrossPromotion, "invalid_utf8", [] {
             // The bytes C0 AF are an overlong form of "/", which UTF-8 forbids. They sit in an
             // ordinary literal between two raw ones because a raw literal would keep the
             // backslashes as text.
             return std::string(R"({"iconAdsdata": [{"package": "a)") + "\xc0\xaf" + R"(", "ImageLink": "x", "id": "1"}]})";
         }, false, "There is no CP Data to load. Check configurations."},
        {R::CrossPromotion, "a_hundred_thousand_records", [] {
             // The list is valid and has to be taken. What the row tests besides is the cap of 100
             // requests that readCrossPromotion checks after the run.
             std::string s = R"({"InterstatialAdsdata": [)";
             for (int i = 0; i < 100'000; ++i)
                 s += R"({"package": "com.example.game", "ImageLink": "https://cdn.yuletide-games.example/cp/inter/snowball-fight.png", "id": "1"},)";
             return s + R"({"package": "p"}]})";
         }, true, ""},
        {R::CrossPromotion, "picture_link_to_a_file", [] {
             // Taken, yet with an error: the data itself is sound and only the download of its
             // picture is refused. The two rows that follow work the same way.
             return std::string(R"({"iconAdsdata": [{"package": "p", "ImageLink": "file:///etc/passwd", "id": "1"}]})");
         }, true, "only http and https addresses can be downloaded"},
        {R::CrossPromotion, "picture_link_out_of_the_mirror", [] {
             // The path tries to climb out of the folder that stands in for the web, and the
             // answer is that of any address with no picture.
             return std::string(
                 R"({"iconAdsdata": [{"package": "p", "ImageLink": "https://cdn.example.com/../../../../etc/passwd", "id": "1"}]})");
         }, true, "404 Not Found"},
        {R::CrossPromotion, "picture_link_with_a_command", [] {
             return std::string(
                 R"({"iconAdsdata": [{"package": "p", "ImageLink": "https://cdn.example.com/$(reboot).png", "id": "1"}]})");
         }, true, "404 Not Found"},
        // Addresses handed to the browser.
        {R::Address, "javascript_scheme", [] { return std::string("javascript:alert(1)"); }, false, "Refused to open"},
        {R::Address, "file_scheme", [] { return std::string("file:///etc/passwd"); }, false, "Refused to open"},
        {R::Address, "no_scheme_a_command", [] { return std::string("; rm -rf ~"); }, false, "Refused to open"},
        {R::Address, "empty", [] { return std::string(); }, false, "Refused to open"},
        {R::Address, "no_host", [] { return std::string("https://"); }, false, "Refused to open"},
        {R::Address, "backquotes", [] { return std::string("https://example.com/`reboot`"); }, false, "Refused to open"},
        {R::Address, "pipe_and_redirect", [] { return std::string("https://example.com/x|sh>out"); }, false,
         "Refused to open"},
        {R::Address, "space_then_an_option", [] { return std::string("https://example.com/ --new-window"); }, false,
         "Refused to open"},
        {R::Address, "newline_then_a_command", [] { return std::string("https://example.com/\nreboot"); }, false,
         "Refused to open"},
        {R::Address, "non_ascii", [] { return std::string("https://ex\xc3\xa4mple.com/"); }, false, "Refused to open"},
        // Characters an address may hold: opened, as one argument.
        {R::Address, "dollar_and_parentheses", [] { return std::string("https://example.com/$(id);x=1&y='2'"); }, true, ""},
        {R::Address, "upper_case_scheme", [] { return std::string("HTTPS://PLAY.GOOGLE.COM/store?id=a%20b"); }, true, ""},
        // Downloaded pictures.
        {R::Picture, "png_claiming_a_huge_size", [] { return pngClaiming(100'000, 100'000); }, false,
         "claims 100000x100000 pixels"},
        {R::Picture, "png_claiming_the_largest_size", [] { return pngClaiming(0x7fffffff, 0x7fffffff); }, false,
         "claims 2147483647x2147483647 pixels"},
        {R::Picture, "jpeg_claiming_a_huge_size", [] { return jpegClaiming(65'535, 65'535); }, false,
         "claims 65535x65535 pixels"},
        {R::Picture, "png_claiming_no_pixels", [] { return pngClaiming(0, 0); }, false,
         "the picture claims 0x0 pixels: there is nothing to show"},
        {R::Picture, "truncated_png", [] { return pngClaiming(16, 16).substr(0, 20); }, false, "not a picture"},
        {R::Picture, "html_page", [] { return std::string("<html>404</html>"); }, false, "not a picture"},
        {R::Picture, "png_with_a_line_break_in_a_chunk_type", [] {
             // A critical chunk the decoder does not know, named "\nFAK": its
             // name goes into the decoder's failure text.
             return pngClaiming(16, 16) + std::string("\0\0\0\0\nFAK\0\0\0\0", 12);
         }, false, "\\x0aFAK PNG chunk not known"},
        // Values in the settings database that the game never wrote.
        {R::StoredValue, "integer_beyond_32_bits", [] { return std::string("i:4294967296"); }, true,
         "beyond a 32-bit integer"},
        {R::StoredValue, "negative_integer_beyond_32_bits", [] { return std::string("i:-9223372036854775808"); }, true,
         "beyond a 32-bit integer"},
        {R::StoredValue, "a_blob", [] { return std::string("b:\x01\x02"); }, true, ""},
        {R::StoredValue, "invalid_utf8_text", [] { return std::string("t:\xff\xfe"); }, true, ""},
        // What lies at the place of the settings file: anything but a regular
        // file (or a link to one) is moved aside, never read or written into.
        {R::StoreFile, "a_fifo", [] { return std::string("fifo"); }, true,
         "settings.db is a FIFO, not a regular file: moved it to"},
        {R::StoreFile, "a_socket", [] { return std::string("socket"); }, true,
         "settings.db is a socket, not a regular file: moved it to"},
        {R::StoreFile, "a_folder", [] { return std::string("folder"); }, true,
         "settings.db is a folder, not a regular file: moved it to"},
        {R::StoreFile, "a_link_to_dev_zero", [] { return std::string("link:/dev/zero"); }, true,
         "settings.db is a link to a character device, not a regular file: moved it to"},
        {R::StoreFile, "a_link_to_dev_null", [] { return std::string("link:/dev/null"); }, true,
         "settings.db is a link to a character device, not a regular file: moved it to"},
        {R::StoreFile, "a_link_to_nothing", [] { return std::string("link:nothing"); }, true,
         "settings.db is a link to nothing, not a regular file: moved it to"},
        {R::StoreFile, "a_journal_that_is_a_fifo", [] { return std::string("journal-fifo"); }, true,
         "settings.db-wal is a FIFO, not a regular file: moved it to"},
        {R::StoreFile, "a_link_to_a_store", [] { return std::string("link:store"); }, true, ""},
        {R::StoreFile, "a_journal_that_is_a_link", [] { return std::string("journal-link"); }, true,
         "settings.db-wal is a link, not a regular file: moved it to"},
        // Models, read by the library of the models folder; a refused one
        // is named with its reason.
        {R::Model, "a_sound_model", [] { return gltfModel(); }, true, ""},
        {R::Model, "a_sound_binary_model", [] { return glbModel(); }, true, ""},
        {R::Model, "position_naming_a_missing_buffer_view", [] {
             return gltfModel([](Json& m) { m["accessors"][0]["bufferView"] = 7; });
         }, false, "hostile.gltf: POSITION: accessor 0 names buffer view 7 of 1"},
        {R::Model, "buffer_view_naming_buffer_3_of_1", [] {
             return gltfModel([](Json& m) { m["bufferViews"][0]["buffer"] = 3; });
         }, false, "buffer view 0 names buffer 3 of 1"},
        {R::Model, "buffer_view_naming_buffer_minus_1", [] {
             // An index kept in an unsigned type would turn -1 into a huge number; the expected
             // text has -1 in it, so the sign must survive up to the message.
             return gltfModel([](Json& m) { m["bufferViews"][0]["buffer"] = -1; });
         }, false, "buffer view 0 names buffer -1 of 1"},
        {R::Model, "count_that_wraps_the_byte_range", [] {
             // At 12 bytes a vertex, 2^62 + 1 vertices take 3 * 2^64 + 12 bytes, which wraps to 12
             // in 64 bits and would seem to fit the view's 36. The range check must not rely on
             // that product.
             return gltfModel([](Json& m) { m["accessors"][0]["count"] = (1ull << 62) + 1; });
         }, false, "runs past its buffer view of 36 bytes"},
        {R::Model, "buffer_view_past_its_buffer", [] {
             // The offset is 2^32, which cut down to 32 bits would be 0 and make the view look as
             // if it fitted its buffer.
             return gltfModel([](Json& m) { m["bufferViews"][0]["byteOffset"] = 4294967296ull; });
         }, false, "buffer view 0 (36 bytes from byte 4294967296) runs past its buffer of 36 bytes"},
        {R::Model, "index_naming_a_missing_vertex", [] {
             return gltfModel([](Json& m) {
                 // Accessor 1 reads bytes 12 to 23, inside the 36 of the view, as three 32-bit
                 // indices. The first is the bit pattern of 1.0f, 0x3F800000, or vertex 1065353216
                 // out of 3. The byte range is in order, so only a check of each index against the
                 // vertex count can refuse it.
                 m["meshes"][0]["primitives"][0]["indices"] = 1;
                 // The second vertex's x, 1.0f, read as an index.
                 m["accessors"].push_back({{"bufferView", 0}, {"byteOffset", 12}, {"componentType", 5125}, {"count", 3},
                                           {"type", "SCALAR"}});
             });
         }, false, "indices: accessor 1 names vertex"},
        {R::Model, "node_that_is_its_own_child", [] {
             // A walk down the children would never end here; the rule that a node has one place
             // in the scene stops it at the second visit.
             return gltfModel([](Json& m) { m["nodes"][0]["children"] = {0}; });
         }, false, "node 0 is placed more than once"},
        {R::Model, "nodes_each_listing_their_child_twice", [] {
             // 20 levels, each child twice: 2^20 copies of the mesh.
             return gltfModel([](Json& m) {
                 // The tree is 21 levels deep, within the limit of 32, so depth does not refuse
                 // it. Going down first, the walk reaches node 20 through node 19 and then meets
                 // it again as the same parent's second child, which is why the error names node
                 // 20 and the doubling never unfolds.
                 m["nodes"] = Json::array();
                 for (int i = 0; i < 20; ++i) m["nodes"].push_back({{"mesh", 0}, {"children", {i + 1, i + 1}}});
                 m["nodes"].push_back({{"mesh", 0}});
             });
         }, false, "node 20 is placed more than once"},
        {R::Model, "nodes_nested_33_levels", [] { return nestedNodes(32); }, false, "nodes nest deeper than 32 levels"},
        {R::Model, "nodes_nested_32_levels", [] { return nestedNodes(31); }, true, ""},
        {R::Model, "a_mesh_placed_past_the_vertex_limit", [] {
             // 99999 vertices placed 21 times over.
             const std::string bytes = positions(99'999);
             return gltfModel([&bytes](Json& m) {
                 // The count, the view and the buffer are enlarged together, so each stays within
                 // the next and the model fails on its total alone.
                 m["accessors"][0]["count"] = 99'999;
                 m["bufferViews"][0]["byteLength"] = bytes.size();
                 m["buffers"][0] = {{"byteLength", bytes.size()}, {"uri", "data:application/octet-stream;base64," + base64(bytes)}};
                 // The scene's list starts afresh and node 0 is left out of it. The nodes added
                 // below have indices 1 to 21 and each is placed once, so the rule against placing
                 // a node twice is not what refuses them: 21 times 99999 is 2099979 vertices, just
                 // past 2097152, where 20 times would be 1999980.
                 m["scenes"][0]["nodes"] = Json::array();
                 for (int i = 0; i < 21; ++i) {
                     m["nodes"].push_back({{"mesh", 0}});
                     m["scenes"][0]["nodes"].push_back(i + 1);
                 }
             });
         }, false, "holds more than 2097152 vertices"},
        {R::Model, "huge_pictures_never_drawn", [] {
             // Pictures claiming 16000x16000 pixels, four times: not decoded at all.
             return gltfModel([](Json& m) {
                 // No material or texture refers to these pictures. At four bytes a pixel each
                 // would take about a gigabyte if decoded, so loading the model must not touch
                 // them.
                 for (int i = 0; i < 4; ++i)
                     m["images"].push_back({{"uri", "data:image/png;base64," + base64(pngClaiming(16'000, 16'000))}});
             });
         }, true, ""},
        {R::Model, "buffer_out_of_the_models_folder", [] { return modelWithBuffer("../../../../../../../../etc/passwd"); },
         false, "is outside the models folder"},
        {R::Model, "buffer_through_a_link_out_of_the_folder", [] { return modelWithBuffer("passwd.bin"); }, false,
         "is outside the models folder"},
        {R::Model, "buffer_that_is_a_fifo", [] { return modelWithBuffer("fifo.bin"); }, false,
         "'fifo.bin' is a FIFO, not a regular file"},
        {R::Model, "buffer_of_3_gb", [] { return modelWithBuffer("huge.bin"); }, false, "'huge.bin' is larger than"},
        {R::Model, "buffer_name_with_a_command", [] { return modelWithBuffer("$(touch pwned).bin"); }, false, "hostile.gltf"},
        {R::Model, "a_buffer_file_beside_the_model", [] { return modelWithBuffer("triangle.bin"); }, true, ""},
        {R::Model, "binary_claiming_more_bytes_than_it_holds", [] { return glbModel(1u << 30); }, false,
         "claims 1073741824 bytes but holds"},
        {R::Model, "binary_json_chunk_past_the_end", [] { return glbModel(0, 0xfffffff0u); }, false,
         "has no whole JSON chunk"},
        {R::Model, "binary_cut_short", [] {
             // The 4 is the "glb\n" line, which `keep` does not count, and the 10 are bytes cut
             // from the end. The header claims the shortened length, so it agrees with the file,
             // and the fault shows only in the BIN chunk, which declares 36 bytes and has 26 left.
             std::string whole = glbModel();
             return glbModel(static_cast<std::uint32_t>(whole.size() - 4 - 10), 0, whole.size() - 4 - 10);
         }, false, "has a chunk that runs past the end of the file"},
        // What lies at the place of each file the game reads whole: "READER:WHAT",
        // WHAT a FIFO (which would hang the read), a link to /dev/zero (which
        // would fill memory) or a file past the reader's size limit.
        {R::DataFile, "consent_answer_a_fifo", [] { return std::string("consent:fifo"); }, false,
         "consent.json cannot be read (it is a FIFO, not a regular file); the form will be shown again"},
        {R::DataFile, "consent_answer_dev_zero", [] { return std::string("consent:zero"); }, false,
         "consent.json cannot be read (it is a link to a character device, not a regular file)"},
        {R::DataFile, "consent_answer_too_large", [] { return std::string("consent:big"); }, false,
         "consent.json cannot be read (it is larger than 1048576 bytes)"},
        {R::DataFile, "remote_cache_a_fifo", [] { return std::string("remote-cache:fifo"); }, false,
         "remote-config.json cannot be read (it is a FIFO, not a regular file); starting without it"},
        {R::DataFile, "remote_cache_dev_zero", [] { return std::string("remote-cache:zero"); }, false,
         "remote-config.json cannot be read (it is a link to a character device, not a regular file)"},
        {R::DataFile, "remote_document_file_a_fifo", [] { return std::string("remote-source:fifo"); }, false,
         "remote.json (it is a FIFO, not a regular file)"},
        {R::DataFile, "remote_document_file_dev_zero", [] { return std::string("remote-source:zero"); }, false,
         "remote.json (it is a link to a character device, not a regular file)"},
        {R::DataFile, "remote_document_file_too_large", [] { return std::string("remote-source:big"); }, false,
         "remote.json (it is larger than 16777216 bytes)"},
        {R::DataFile, "mirror_picture_a_fifo", [] { return std::string("mirror:fifo"); }, false,
         "the mirror's p.png is a FIFO, not a regular file"},
        {R::DataFile, "mirror_picture_dev_zero", [] { return std::string("mirror:zero"); }, false,
         "the mirror's p.png is a link to a character device, not a regular file"},
        {R::DataFile, "scene_file_a_fifo", [] { return std::string("scene:fifo"); }, false,
         "is a FIFO, not a regular file"},
        {R::DataFile, "scene_file_dev_zero", [] { return std::string("scene:zero"); }, false,
         "is a link to a character device, not a regular file"},
        {R::DataFile, "scene_file_too_large", [] { return std::string("scene:big"); }, false,
         "is larger than 16777216 bytes"},
        {R::DataFile, "event_log_a_fifo", [] { return std::string("event-log:fifo"); }, false,
         "is a FIFO, not a regular file"},
        {R::DataFile, "event_log_dev_zero", [] { return std::string("event-log:zero"); }, false,
         "is a link to a character device, not a regular file"},
        {R::Model, "binary_of_garbage", [] { return std::string("glb\n") + repeat("\xff", 100); }, false,
         "is not a binary glTF file"},
    };
    return table;
}

// Runs one row of the table per test, on the engine and log that AdLayerTest sets up. Each reader
// has a method that brings the input to it the way the game would meet it and returns an Outcome:
// whether it was taken, and the error lines it caused. Rules that hold for every row of a reader
// are checked inside its method; the row's own expectations are checked by the test.
class HostileInput : public AdLayerTest, public ::testing::WithParamInterface<Hostile> {
protected:
    void SetUp() override {
        // The base comes first, since it prepares the engine and the log that the readers below
        // use.
        AdLayerTest::SetUp();
        // The scene cases name a collider and the level controller.
        registerPhysicsTypes(TypeRegistry::global());
        registerLevelTypes(TypeRegistry::global());
    }

    Outcome read(const Hostile& h, const std::string& input) {
        switch (h.reader) {
            case Reader::Scene: return readScene(input);
            case Reader::RemoteDocument: return readRemote(input);
            case Reader::CrossPromotion: return readCrossPromotion(input);
            case Reader::Address: return openAddress(input);
            case Reader::Picture: return decodePicture(input);
            case Reader::StoredValue: return readStoredValue(input);
            case Reader::StoreFile: return openStoreFile(input);
            case Reader::Model: return readModel(input);
            case Reader::DataFile: return readDataFile(input);
        }
        // Reached only by a value outside the enumeration, as every Reader has a case above.
        return {};
    }

    std::vector<std::string> logErrors() const { return log.errors(); }

    Outcome readScene(const std::string& text) {
        Outcome out;
        SceneErrors errors;
        // The builder below is kept by the scene list, so the document is moved into a shared_ptr,
        // which a copyable lambda can hold. A null document means the text was refused at parsing
        // and nothing gets registered.
        std::shared_ptr<SceneDocument> doc(SceneFile::parse(TypeRegistry::global(), text, "hostile.json", "Hostile", errors).release());
        if (doc) {
            // The lambda refers to the local `errors`, so "Hostile" may be loaded only while this
            // method is running.
            engine.scenes().registerScene("Hostile", [doc, &errors](Scene& s, std::string&) {
                return SceneBuilder::build(*doc, s, errors);
            });
            engine.scenes().load("Hostile");
            // Parsing is not enough to count as taken: the builder can still refuse the document,
            // and then "Hostile" does not become the active scene.
            out.accepted = engine.scenes().activeSceneName() == "Hostile";
            // A few frames let the components of a scene that was taken run, so trouble that shows
            // only after loading is met inside this test.
            if (out.accepted) frames(3);
        }
        // Problems found in the document are in `errors`, those met while loading or running are
        // in the log; a row's text may turn up in either.
        for (const SceneError& e : errors) out.errors.push_back(e.toString());
        for (const std::string& e : logErrors()) out.errors.push_back(e);
        return out;
    }

    static Outcome readRemote(const std::string& text) {
        Outcome out;
        RemoteConfig::Values values;
        std::string error;
        out.accepted = RemoteConfig::parseDocument(text, values, error);
        if (!error.empty()) out.errors.push_back(error);
        // Every value reads as a number or nothing, never as a crash or a wrap.
        for (const auto& [key, value] : values) {
            const RemoteValue v(value, RemoteValue::Source::Remote);
            // An overflowing number must not come out as infinity. The two reads after this one
            // have no expected value, they only have to return.
            EXPECT_TRUE(std::isfinite(v.doubleValue())) << key;
            (void)v.longValue();
            (void)v.booleanValue();
        }
        // Any document that is taken with this key is held to the numbers below, so a new row that
        // uses InterstitialAdTimer must carry the same values or this condition has to be
        // narrowed.
        if (values.count("InterstitialAdTimer")) {  // the row of numbers beyond 32 and 64 bits
            // 2^32 must come back whole; passed through a 32-bit integer it would read as 0.
            EXPECT_EQ(RemoteValue(values["InterstitialAdTimer"], RemoteValue::Source::Remote).longValue(), 4294967296);
            EXPECT_EQ(RemoteValue(values["UserReviewLevelNo"], RemoteValue::Source::Remote).longValue(), 0)
                << "a number beyond 64 bits reads as 0";
        }
        return out;
    }

    // The data is the facade's value when the splash starts the layer, as a
    // scene or the remote configuration cache would give it.
    Outcome readCrossPromotion(const std::string& text) {
        CSUtility& f = loadSplash();
        // Set before any time passes, since the layer looks at the value while the splash runs.
        f.SDK_CP_Data = text;
        // Eight seconds leave the layer time to read the data and to finish the picture downloads
        // that it starts.
        runSeconds(8);
        Outcome out;
        // The layer returns no result to ask for, so acceptance is judged by the absence of its
        // one line about missing data.
        out.accepted = !log.containsSubstring("There is no CP Data to load.");
        // The layer writes a failed picture's download error as its line.
        static const char* kFailures[] = {"CP Data", "addresses can be downloaded", "Not Found", "picture"};
        // Not every failure is written on the error channel, so lines on the others are picked out
        // by the words they contain.
        for (const LogLine& l : log.lines())
            if (l.channel == LogChannel::Error ||
                std::any_of(std::begin(kFailures), std::end(kFailures),
                            [&l](const char* failure) { return l.text.find(failure) != std::string::npos; }))
                out.errors.push_back(l.text);
        // Data taken with an error line is the case of a sound record whose picture link failed,
        // and then no icon may be on offer.
        if (out.accepted && !out.errors.empty()) {
            EXPECT_EQ(f.getIconCPData(), nullptr) << "no picture from a refused link";
        }
        // However long the list, the layer asks for a bounded number of pictures.
        EXPECT_LE(WebDownload::of(engine).requests().size(), 100u);
        return out;
    }

    Outcome openAddress(const std::string& address) {
        AddressOpener& opener = AddressOpener::of(engine);
        Outcome out;
        out.accepted = opener.open(address);
        // An address that is taken must reach the opener exactly once and unchanged, and a refused
        // one must not reach it at all. The second half matters as much as the error line, which
        // could be written after the address had already gone out.
        if (out.accepted)
            EXPECT_THAT(opener.opened(), ::testing::ElementsAre(address)) << "handed over whole, as one argument";
        else
            EXPECT_TRUE(opener.opened().empty());
        out.errors = logErrors();
        return out;
    }

    static Outcome decodePicture(const std::string& bytes) {
        Outcome out;
        std::string error;
        // A null picture is the refusal, and the reason comes separately in `error`. No engine is
        // involved, so the decoder's answer is seen directly rather than through the log.
        out.accepted = WebDownload::decode(bytes, "hostile.png", error) != nullptr;
        if (!error.empty()) out.errors.push_back(error);
        return out;
    }

    // "i:N", "b:BYTES" or "t:TEXT" written under "SL" by another program; the
    // store is then opened on that file.
    Outcome readStoredValue(const std::string& input) {
        const auto file = data.path() / "hostile.db";
        { SettingsStore create(file, engine.log()); create.setInt("currency", 5); }
        // The store above is closed by its own block before SQLite opens the file directly. By
        // then it has created the settings table, which the statement below needs, and put in a
        // currency of 5 to be checked later.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings(key, value) VALUES ('SL', ?1)", -1, &st, nullptr),
                  SQLITE_OK);
        // Skips the kind letter and its colon: "i:4294967296" leaves the number as text.
        const std::string payload = input.substr(2);
        // The bind call decides which SQLite type the value goes in with. SQLITE_TRANSIENT has
        // SQLite take its own copy of the bytes, and the explicit length lets a payload hold any
        // byte, zero included.
        if (input[0] == 'i') sqlite3_bind_int64(st, 1, std::stoll(payload));
        else if (input[0] == 'b') sqlite3_bind_blob(st, 1, payload.data(), static_cast<int>(payload.size()), SQLITE_TRANSIENT);
        else sqlite3_bind_text(st, 1, payload.data(), static_cast<int>(payload.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        // The statement has to be finalized before the close, because sqlite3_close refuses to
        // close a connection that still has one open.
        sqlite3_finalize(st);
        sqlite3_close(db);

        SettingsStore store(file, engine.log());
        Outcome out;
        out.accepted = store.persistent();
        // The default of -1 is what tells "absent" from a value that was cut down to 32 bits:
        // 4294967296 would come out as 0.
        EXPECT_EQ(store.getInt("SL", -1), -1) << "a value the game never wrote reads as absent";
        EXPECT_EQ(store.getInt("currency"), 5) << "the other values are untouched";
        if (input[0] == 't') {
            EXPECT_EQ(store.getString("SL"), payload) << "a text comes back byte for byte";
        }
        store.setInt("SL", 3);
        EXPECT_EQ(store.getInt("SL"), 3) << "and it can be written over";
        out.errors = logErrors();
        return out;
    }

    // What lies at the place of settings.db: "fifo", "socket", "folder",
    // "link:TARGET" (a path, "store" for a sound store file holding currency 5,
    // "nothing" for a path where nothing is), or "journal-fifo" (that sound
    // store, whose journal is a FIFO). The store is then opened on it.
    Outcome openStoreFile(const std::string& input) {
        const auto folder = data.path() / "store-file";
        std::filesystem::create_directories(folder);
        const auto file = folder / "settings.db";
        // The sound store lies outside the folder under test, so whatever is moved aside there
        // cannot touch the original. It is a temporary, closed at the end of its statement, and
        // can then be copied or linked to.
        const auto sound = data.path() / "sound.db";
        { SettingsStore(sound, engine.log()).setInt("currency", 5); }
        if (input == "fifo") {
            EXPECT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else if (input == "socket") {
            // Binding is what creates the socket's entry in the folder, and closing the descriptor
            // does not remove it, so the store finds a socket with nobody listening.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            // The structure starts zeroed and one byte is held back, so the name stays terminated.
            // A Unix socket's path is short, about a hundred bytes; a longer temporary path would
            // be cut and the socket made under another name.
            std::strncpy(address.sun_path, file.c_str(), sizeof address.sun_path - 1);
            EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
            ::close(fd);
        } else if (input == "folder") {
            std::filesystem::create_directory(file);
        } else if (input == "journal-fifo") {
            std::filesystem::copy_file(sound, file);
            EXPECT_EQ(::mkfifo((folder / "settings.db-wal").c_str(), 0600), 0);
        } else if (input == "journal-link") {
            std::filesystem::copy_file(sound, file);
            // The link's target is made first, as an empty file, so the journal is a working link
            // and is refused for being a link, not for leading nowhere.
            std::ofstream(data.path() / "elsewhere-wal") << "";
            std::filesystem::create_symlink(data.path() / "elsewhere-wal", folder / "settings.db-wal");
        } else {
            // All remaining inputs are links. The part after the colon is one of two words or a
            // path used as it stands: "link:/dev/zero" links to /dev/zero.
            const std::string target = input.substr(input.find(':') + 1);
            std::filesystem::create_symlink(target == "store"     ? sound
                                            : target == "nothing" ? data.path() / "nowhere"
                                                                  : std::filesystem::path(target),
                                            file);
        }
        SettingsStore store(file, engine.log());
        Outcome out;
        out.accepted = store.persistent();
        // In these three cases the database itself is sound, directly or through a link, so moving
        // a bad journal aside must not cost its values.
        if (input == "link:store" || input == "journal-fifo" || input == "journal-link") {
            EXPECT_EQ(store.getInt("currency"), 5) << "the values of a sound store are read";
        }
        store.setInt("SL", 3);
        EXPECT_EQ(store.getInt("SL"), 3);
        if (input == "journal-link") {
            EXPECT_TRUE(store.persistent()) << "the journal moved aside, the store is written";
        }
        // Skips the five characters of "link:". The check follows a write through the store, so it
        // shows that moving the link aside did not replace or remove the device it led to.
        if (input.rfind("link:/dev/", 0) == 0) {
            EXPECT_TRUE(std::filesystem::is_character_file(input.substr(5))) << "the device is left alone";
        }
        out.errors = logErrors();
        // A link to a sound store gives no line at all; the other rows are to give one, not one
        // for each later call.
        EXPECT_LE(out.errors.size(), 1u) << "one error line";
        return out;
    }

    // The model, as "hostile.gltf" or "hostile.glb", the only one of a models
    // folder that also holds the files its hostile buffers name.
    Outcome readModel(const std::string& input) {
        const auto folder = data.path() / "content" / "models";
        std::filesystem::create_directories(folder);
        // Only the first line break divides kind from content. The bytes of a binary model may
        // hold more of them, and those belong to the file.
        const std::string kind = input.substr(0, input.find('\n'));
        std::ofstream(folder / ("hostile." + kind), std::ios::binary) << input.substr(kind.size() + 1);
        std::ofstream(folder / "triangle.bin", std::ios::binary) << positions(3);
        // Opening a FIFO for reading waits until someone writes to it, so the library must look at
        // what the entry is before opening it, or this test would hang.
        EXPECT_EQ(::mkfifo((folder / "fifo.bin").c_str(), 0600), 0);
        // The name itself lies inside the folder and only its target is outside, so comparing the
        // text of paths is not enough to refuse it.
        std::filesystem::create_symlink("/etc/passwd", folder / "passwd.bin");
        {
            // The block closes the empty file before it is enlarged by name.
            std::ofstream huge(folder / "huge.bin");
        }
        std::filesystem::resize_file(folder / "huge.bin", 3ull << 30);  // sparse: costs no disk
        const auto cwd = std::filesystem::current_path();
        // A command hidden in a buffer's name would run in the current folder. Moving there for
        // the load means that a "touch pwned" would leave its file exactly where the check below
        // looks, and the old folder is restored right after the library has read everything.
        std::filesystem::current_path(folder);
        std::vector<std::string> problems;
        const render::ModelLibrary models(folder, &problems);
        std::filesystem::current_path(cwd);
        EXPECT_FALSE(std::filesystem::exists(folder / "pwned")) << "a name in a model runs no command";
        Outcome out;
        // A negative index is the library's answer for a model it does not hold, which is what
        // becomes of a refused one.
        out.accepted = models.find("hostile") >= 0;
        if (out.accepted) {
            // Whatever was taken must be made of whole triangles.
            EXPECT_EQ(models.entry(models.find("hostile")).mesh.indices.size() % 3, 0u);
        }
        EXPECT_EQ(models.problems(), problems);
        out.errors = problems;
        return out;
    }


    // "READER:WHAT": WHAT ("fifo", "zero", "big") put at the place of the
    // file READER reads, then read by it.
    Outcome readDataFile(const std::string& input) {
        const std::string which = input.substr(0, input.find(':')), what = input.substr(input.find(':') + 1);
        const auto folder = data.path() / "hostile-files";
        std::filesystem::create_directories(folder);
        const std::map<std::string, std::string> names = {{"consent", "consent.json"}, {"remote-cache", "remote-config.json"},
                                                          {"remote-source", "remote.json"}, {"mirror", "p.png"},
                                                          {"scene", "Hostile.json"}, {"event-log", "analytics.jsonl"}};
        // `at` throws for a reader that is not in the map, so a misspelt row fails here rather
        // than testing nothing.
        const auto file = folder / names.at(which);
        if (what == "fifo") {
            EXPECT_EQ(::mkfifo(file.c_str(), 0600), 0);
        } else if (what == "zero") {
            std::filesystem::create_symlink("/dev/zero", file);
        } else {
            { std::ofstream big(file); }
            // One byte past 16777216, the limit quoted for scenes and remote documents, and so
            // also past the consent answer's 1048576.
            std::filesystem::resize_file(file, (16u << 20) + 1);  // sparse, past every limit but the event log's
        }
        Outcome out;
        // Lines from the set-up are dropped, so that the errors gathered at the end come from this
        // read alone.
        log.clear();
        if (which == "consent") {
            // This reader and the two remote ones return nothing to judge by. `accepted` stays as
            // it began, and the row is decided by the line they write to the log.
            Consent::of(engine).setAnswerFile(file);
        } else if (which == "remote-cache") {
            // The cache file is named before the defaults are set, so the configuration already
            // knows where to look.
            RemoteConfig::of(engine).setFolders(data.path(), file);
            RemoteConfig::of(engine).setDefaults(RemoteDefaults{}, nullptr);
        } else if (which == "remote-source") {
            RemoteConfig& remote = RemoteConfig::of(engine);
            // The cache is pointed at a file that does not exist, so an error line can only come
            // from the source document.
            remote.setFolders(data.path(), folder / "no-cache.json");
            remote.settings().source = file.string();
            remote.settings().fetchResult = "success";
            remote.fetch(std::chrono::seconds(0), nullptr);
        } else if (which == "mirror") {
            WebDownload& web = WebDownload::of(engine);
            web.settings().mirror = folder.string();
            web.settings().failMatching.clear();
            std::string error;
            // The callback writes into locals of this block, so the two seconds run below must
            // stay inside it: the answer has to arrive while they still exist. The address has
            // p.png as its host and no path, and is answered by the file of that name in the
            // mirror.
            web.getPicture("https://p.png", [&out, &error](const std::shared_ptr<Picture>& picture, const std::string& e) {
                out.accepted = picture != nullptr;
                error = e;
            });
            runSeconds(2);
            if (!error.empty()) out.errors.push_back(error);
        } else if (which == "scene") {
            SceneErrors errors;
            // The file is only read, not built into a scene, since the refusal has to come before
            // any of its content is looked at.
            out.accepted = SceneFile::read(TypeRegistry::global(), file, errors) != nullptr;
            for (const SceneError& e : errors) out.errors.push_back(e.toString());
        } else {
            std::size_t damaged = 0;
            std::string why;
            // A log counts as read when at least one event came out of it; the reason is passed on
            // even when it is empty.
            out.accepted = !Analytics::readLog(file, damaged, why).empty();
            out.errors.push_back(why);
        }
        // The frames come before the log is collected, so an error that is written late is still
        // counted.
        frames(2);
        for (const std::string& e : logErrors()) out.errors.push_back(e);
        return out;
    }
};

TEST_P(HostileInput, IsRefusedOrTakenSafelyWithAClearErrorLine) {
    const Hostile& h = GetParam();
    // The input is made here, inside the running test, and goes straight to the row's reader; the
    // outcome is then held against what the row expects.
    expectTakenSafely(h, read(h, h.input()));
    // Whatever came in, the engine still runs frames.
    frames(2);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, HostileInput, ::testing::ValuesIn(cases()),
                         [](const auto& p) {
                             // Joins reader and row, as in "scene_json_nested_100k_deep".
                             // GoogleTest wants each name once in a suite, so a row's name may
                             // repeat only under a different reader.
                             return std::string(readerName(p.param.reader)) + "_" + p.param.name;
                         });

}  // namespace
}  // namespace yt::test
