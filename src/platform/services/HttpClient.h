// HttpClient: a plain GET of an http or https address with libcurl, for the
// stand-ins that read from the network (the remote configuration document,
// cross-promotion pictures). Other schemes are refused, redirects may not
// leave http and https and are followed five times at most, and the answer is
// limited in size and in time: a server that is slow, never finishes its
// headers or sends too much ends the request as failed within those limits.
// It blocks: callers run it on a worker (HttpWorkers), which may cancel it
// from another thread. libcurl's global state is set up on the first request
// and torn down once, as the process ends, after every worker has been joined.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace yt {

struct HttpResult {
    bool ok = false;
    long status = 0;     // the HTTP status, when one came
    std::string body;
    std::string error;   // set when !ok; printable, and the same for the same failure in every run
};

class HttpClient {
public:
    static constexpr std::size_t kDefaultLimit = 8 * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;

    struct Limits {
        std::size_t maxBytes = kDefaultLimit;  // headers and body, of every answer on the way
        double timeoutSeconds = 15;            // the whole request, connecting and redirects included
    };

    // Ends a request from another thread: it stops at once and fails. A
    // cancellation made before the request starts stops it before it connects.
    class Cancellation {
    public:
        void cancel();
        bool cancelled() const;

    private:
        friend class HttpClient;
        bool attach(void* multi);  // false when already cancelled
        void detach();
        mutable std::mutex mutex_;
        bool cancelled_ = false;
        void* multi_ = nullptr;  // the running request's libcurl handle, to wake it
    };

    static HttpResult get(const std::string& address, const Limits& limits,
                          Cancellation* cancellation = nullptr);

    // Text from the other end of a connection (or from a file that came
    // from there), fit for a log line: control characters and bytes that are
    // not UTF-8 are written as \xNN.
    static std::string printable(std::string_view text);
};

}  // namespace yt
