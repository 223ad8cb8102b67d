#include "platform/services/HttpClient.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <mutex>

#include "platform/services/AddressOpener.h"

namespace yt {

namespace {

struct Sink {
    std::string* body;
    std::size_t limit;
    bool overflow = false;
};

std::size_t write(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    if (sink->body->size() + n > sink->limit) {
        sink->overflow = true;
        return 0;  // stops the transfer
    }
    sink->body->append(data, n);
    return n;
}

void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpResult HttpClient::get(const std::string& address, std::size_t maxBytes, long timeoutSeconds) {
    HttpResult r;
    if (!AddressOpener::isWebAddress(address)) {
        r.error = "only http and https addresses are fetched";
        return r;
    }
    globalInit();
    CURL* curl = curl_easy_init();
    if (!curl) {
        r.error = "the HTTP client could not start";
        return r;
    }
    Sink sink{&r.body, maxBytes};
    char errorBuffer[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "yuletide");
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
    curl_easy_cleanup(curl);
    if (sink.overflow) {
        r.error = fmt::format("the answer is larger than {} bytes", maxBytes);
    } else if (rc != CURLE_OK) {
        r.error = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
    } else if (r.status < 200 || r.status >= 300) {
        r.error = fmt::format("HTTP status {}", r.status);
    } else {
        r.ok = true;
    }
    if (!r.ok) r.body.clear();
    return r;
}

}  // namespace yt
