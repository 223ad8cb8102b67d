// HttpWorkers: the threads on which a service makes its network requests,
// one a request, owned here. When the owner goes (a service, and with it the
// engine), every request still running is cancelled and its thread joined:
// no request outlives its run, and none is inside libcurl or the TLS library
// when the process ends.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/HttpClient.h"

namespace yt {

class HttpWorkers {
public:
    // Runs on the worker with the request's result; it may not touch the
    // main thread's state (it hands the result over, for instance to a
    // ticket of the main-thread queue).
    using Finished = std::function<void(HttpResult)>;

    HttpWorkers() = default;
    ~HttpWorkers() { stopAll(); }
    HttpWorkers(const HttpWorkers&) = delete;
    HttpWorkers& operator=(const HttpWorkers&) = delete;

    // Main thread: starts a GET of `address`; `cancellation` (when given) ends it early.
    void start(std::string address, HttpClient::Limits limits, std::shared_ptr<HttpClient::Cancellation> cancellation,
               Finished finished);
    // Main thread: cancels every request and waits for their threads.
    void stopAll();
    // Requests whose result has not been handed over yet.
    std::size_t running() const;
    // Threads not joined yet: the running ones, and finished ones until the next start.
    std::size_t threads() const { return workers_.size(); }

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<HttpClient::Cancellation> cancellation;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void joinFinished();

    std::vector<Worker> workers_;
};

}  // namespace yt
