#include "platform/services/WebDownload.h"

#include <fmt/format.h>
#include <stb/stb_image.h>

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"
#include "platform/services/AddressOpener.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ServiceSettings.h"

namespace yt {

WebDownload& WebDownload::of(Engine& engine) { return engine.module<WebDownload>(); }

void WebDownload::registerSettings(ServiceSettings& s) {
    s.bind("web.latency", settings_.latency);
    s.bind("web.mirror", settings_.mirror);
    s.bind("web.failMatching", settings_.failMatching);
    s.bind("web.slowMatching", settings_.slowMatching);
    s.bind("web.slowLatency", settings_.slowLatency);
    s.bindLimit("web.timeout", settings_.timeout, 600);
}

namespace {

// How much longer than its own timeout a headless run waits for a download
// before it gives up on the worker.
constexpr double kDownloadGraceSeconds = 2;

// The width and height a PNG's header claims, when the bytes start like a PNG.
std::optional<std::pair<std::int64_t, std::int64_t>> pngClaim(const std::string& bytes) {
    static const std::string kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || bytes.compare(0, 8, kSignature) != 0 || bytes.compare(12, 4, "IHDR") != 0) return std::nullopt;
    const auto be32 = [&bytes](std::size_t at) {
        std::int64_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return std::pair{be32(16), be32(20)};
}

std::shared_ptr<Picture> refuseSize(std::int64_t w, std::int64_t h, std::string& error) {
    error = w <= 0 || h <= 0 ? fmt::format("the picture claims {}x{} pixels: there is nothing to show", w, h)
                             : fmt::format("the picture claims {}x{} pixels, more than {}x{}", w, h, WebDownload::kMaxSide,
                                           WebDownload::kMaxSide);
    return nullptr;
}

}  // namespace

std::shared_ptr<Picture> WebDownload::decode(const std::string& bytes, const std::string& name, std::string& error) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "the answer is not a picture";
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // Ask for the size first: a picture that claims a huge size is not decoded at all.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) {
        // The decoder refuses a PNG it finds too large without telling its
        // size; the header says what it claims.
        if (const auto claim = pngClaim(bytes)) return refuseSize(claim->first, claim->second, error);
        error = "the answer is not a picture";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return refuseSize(w, h, error);
    stbi_uc* pixels = nullptr;
    {
        // The decoder writes some of its failure texts into a buffer of its
        // own shared by every thread (an unknown chunk's type among them), so
        // decodes take turns; the text is read before the next one starts.
        static std::mutex decoding;
        const std::lock_guard<std::mutex> turn(decoding);
        pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
        // Bytes of the file (a chunk type) may be in the text: never raw in a log line.
        if (!pixels) error = "the picture cannot be decoded: " + HttpClient::printable(stbi_failure_reason());
    }
    if (!pixels) return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->width = w;
    picture->height = h;
    picture->name = name;
    picture->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return picture;
}

bool WebDownload::mirrorPath(const std::string& address, std::filesystem::path& out, std::string& error) const {
    // http(s)://host/path?query -> <mirror>/host/path. Only plain names make a
    // path, so an address can never reach outside the mirror folder.
    std::string rest = address.substr(address.find("://") + 3);
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::filesystem::path p = contentFolder_ / settings_.mirror;
    std::size_t start = 0;
    bool any = false;
    while (start <= rest.size()) {
        const std::size_t slash = rest.find('/', start);
        const std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        start = slash == std::string::npos ? rest.size() + 1 : slash + 1;
        if (part.empty()) continue;
        const bool plain = part != "." && part != ".." &&
                           part.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
                               std::string::npos;
        if (!plain) {
            error = "404 Not Found";
            return false;
        }
        p /= part;
        any = true;
    }
    if (!any) {
        error = "404 Not Found";
        return false;
    }
    out = p;
    return true;
}

void WebDownload::getPicture(const std::string& address, Done done) {
    requests_.push_back("get " + address);
    const bool slow = !settings_.slowMatching.empty() && address.find(settings_.slowMatching) != std::string::npos;
    const double latency = slow ? settings_.slowLatency : settings_.latency;
    auto answer = [this, done, latency](std::shared_ptr<Picture> picture, std::string error) {
        engine_.mainThread().post(latency, [done, picture = std::move(picture), error = std::move(error)] {
            if (done) done(picture, error);
        });
    };
    if (!AddressOpener::isWebAddress(address)) return answer(nullptr, "only http and https addresses can be downloaded");
    if (!settings_.failMatching.empty() && address.find(settings_.failMatching) != std::string::npos)
        return answer(nullptr, "HTTP/1.1 404 Not Found");
    if (!settings_.mirror.empty()) {
        std::filesystem::path file;
        std::string error;
        if (!mirrorPath(address, file, error)) return answer(nullptr, error);
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return answer(nullptr, "HTTP/1.1 404 Not Found");
        std::string bytes;
        if (!FileReader::read(file, FileReader::kPicture, bytes, error))
            return answer(nullptr, fmt::format("the mirror's {} {}", file.filename().string(), error));
        auto picture = decode(bytes, address, error);
        return answer(std::move(picture), error);
    }
    download(address, latency, std::move(done));
}

void WebDownload::download(const std::string& address, double latency, Done done) {
    // The worker fills `result` and readies the ticket; the picture is decoded
    // there too, off the main thread.
    struct Result {
        std::shared_ptr<Picture> picture;
        std::string error;
    };
    auto result = std::make_shared<Result>();
    auto cancellation = std::make_shared<HttpClient::Cancellation>();
    const double bound = settings_.timeout + kDownloadGraceSeconds;
    auto ticket = engine_.mainThread().expect(
        latency, bound,
        [result, done] {
            if (done) done(result->picture, result->error);
        },
        [cancellation, bound, done] {
            cancellation->cancel();
            if (done) done(nullptr, fmt::format("no answer within {} s", bound));
        });
    workers_.start(address, {HttpClient::kDefaultLimit, settings_.timeout}, cancellation,
                   [result, ticket, address](HttpResult r) {
                       std::string error = r.error;
                       result->picture = r.ok ? decode(r.body, address, error) : nullptr;
                       result->error = std::move(error);
                       ticket->ready();
                   });
}

}  // namespace yt
