// HttpClient: a plain GET of an http or https address with libcurl, for the
// stand-ins that read from the network (the remote configuration document,
// cross-promotion pictures). Other schemes are refused, redirects may not
// leave http and https, and the answer is limited in size and time. It blocks:
// callers run it on a worker thread.
#pragma once

#include <cstddef>
#include <string>

namespace yt {

struct HttpResult {
    bool ok = false;
    long status = 0;     // the HTTP status, when one came
    std::string body;
    std::string error;   // set when !ok
};

class HttpClient {
public:
    static constexpr std::size_t kDefaultLimit = 8 * 1024 * 1024;
    static HttpResult get(const std::string& address, std::size_t maxBytes = kDefaultLimit, long timeoutSeconds = 15);
};

}  // namespace yt
