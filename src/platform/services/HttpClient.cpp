#include "platform/services/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/services/AddressOpener.h"

namespace yt {

namespace {

// libcurl's global state: set up by the first request, torn down when the
// process ends. Every request runs on a worker that its owner joins before
// that, so nothing is inside libcurl or the TLS library by then.
class CurlLibrary {
public:
    CurlLibrary() { ok_ = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }
    ~CurlLibrary() {
        if (ok_) curl_global_cleanup();
    }
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_ = false;
};

bool curlReady() {
    static CurlLibrary library;
    return library.ok();
}

// What came in, headers and bodies together, against the request's limit.
struct Sink {
    std::string* body;
    std::size_t limit;
    std::size_t received = 0;
    bool overflow = false;

    bool take(std::size_t n) {
        if (n > limit - std::min(received, limit)) {
            overflow = true;
            return false;
        }
        received += n;
        return true;
    }
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (!sink->take(n)) return 0;  // stops the transfer
    sink->body->append(data, n);
    return n;
}

std::size_t countHeader(char*, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    return sink->take(n) ? n : 0;
}

// The length of the UTF-8 character at the start of `s`, or 0 when it is not one.
std::size_t utf8Length(std::string_view s) {
    const auto lead = static_cast<unsigned char>(s[0]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || length > s.size()) return 0;
    char32_t c = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[k]);
        if ((next & 0xC0) != 0x80) return 0;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return 0;
    return length;
}

}  // namespace

void HttpClient::Cancellation::cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    if (multi_) curl_multi_wakeup(static_cast<CURLM*>(multi_));
}

bool HttpClient::Cancellation::cancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool HttpClient::Cancellation::attach(void* multi) {
    std::lock_guard lock(mutex_);
    if (cancelled_) return false;
    multi_ = multi;
    return true;
}

void HttpClient::Cancellation::detach() {
    std::lock_guard lock(mutex_);
    multi_ = nullptr;
}

std::string HttpClient::printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t n = utf8Length(text);
        const auto byte = static_cast<unsigned char>(text[0]);
        if (n == 0 || byte < 0x20 || byte == 0x7F) {
            out += fmt::format("\\x{:02x}", byte);
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, n));
            text.remove_prefix(n);
        }
    }
    return out;
}

HttpResult HttpClient::get(const std::string& address, const Limits& limits, Cancellation* cancellation) {
    HttpResult r;
    if (!AddressOpener::isWebAddress(address)) {
        r.error = "only http and https addresses are fetched";
        return r;
    }
    CURL* curl = curlReady() ? curl_easy_init() : nullptr;
    CURLM* multi = curl ? curl_multi_init() : nullptr;
    if (!multi) {
        if (curl) curl_easy_cleanup(curl);
        r.error = "the HTTP client could not start";
        return r;
    }
    // Whole milliseconds from 1 ms to a day: libcurl reads 0 as "no limit".
    const double seconds = std::isfinite(limits.timeoutSeconds) ? limits.timeoutSeconds : 0.0;
    const long timeoutMs = static_cast<long>(std::clamp(std::ceil(seconds * 1000), 1.0, 86'400'000.0));
    Sink sink{&r.body, limits.maxBytes};
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 10'000L));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &countHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "yuletide");
    curl_multi_add_handle(multi, curl);

    // The multi interface, so that a cancellation can wake the request
    // wherever it waits: resolving, connecting, in the TLS handshake, reading.
    bool cancelled = cancellation && !cancellation->attach(multi);
    CURLcode rc = CURLE_OK;
    std::string multiError;
    int running = 1;
    while (!cancelled) {
        CURLMcode mc = curl_multi_perform(multi, &running);
        if (mc == CURLM_OK && running) mc = curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        if (mc != CURLM_OK) {
            multiError = curl_multi_strerror(mc);
            break;
        }
        if (!running) break;
        cancelled = cancellation && cancellation->cancelled();
    }
    int left = 0;
    while (CURLMsg* m = curl_multi_info_read(multi, &left))
        if (m->msg == CURLMSG_DONE) rc = m->data.result;
    if (cancellation) cancellation->detach();
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_multi_remove_handle(multi, curl);
    curl_easy_cleanup(curl);
    curl_multi_cleanup(multi);

    // The messages name the failure without what varies from run to run (the
    // milliseconds taken, the bytes received), so transcripts repeat.
    if (cancelled) {
        r.error = "the request was cancelled";
    } else if (!multiError.empty()) {
        r.error = multiError;
    } else if (sink.overflow || rc == CURLE_FILESIZE_EXCEEDED) {
        r.error = fmt::format("the answer is larger than {} bytes", limits.maxBytes);
    } else if (rc == CURLE_OPERATION_TIMEDOUT) {
        r.error = fmt::format("no complete answer within {} s", static_cast<double>(timeoutMs) / 1000);
    } else if (rc == CURLE_TOO_MANY_REDIRECTS) {
        r.error = fmt::format("more than {} redirects", kMaxRedirects);
    } else if (rc == CURLE_COULDNT_CONNECT) {
        r.error = curl_easy_strerror(rc);
    } else if (rc != CURLE_OK) {
        r.error = printable(errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc));
    } else if (r.status < 200 || r.status >= 300) {
        r.error = fmt::format("HTTP status {}", r.status);
    } else {
        r.ok = true;
    }
    if (!r.ok) r.body.clear();
    return r;
}

}  // namespace yt
