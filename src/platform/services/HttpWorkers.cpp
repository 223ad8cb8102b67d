/*
 * Runs each download on its own thread and keeps the thread until it can be joined. A worker and
 * its entry in the list share a flag, set as the worker's last act, by which a later start finds
 * threads that are done. Shutting down cancels and joins whatever is left.
 */
#include "platform/services/HttpWorkers.h"

#include <algorithm>
#include <system_error>

namespace yt {

void HttpWorkers::start(std::string address, HttpClient::Limits limits,
                        std::shared_ptr<HttpClient::Cancellation> cancellation, Finished finished) {
    joinFinished();
    if (!cancellation) cancellation = std::make_shared<HttpClient::Cancellation>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        std::thread thread([address = std::move(address), limits, cancellation, finished, done] {
            HttpResult r;
            try {
                r = HttpClient::get(address, limits, cancellation.get());
            } catch (const std::exception& e) {
                r = HttpResult{};
                r.error = std::string("the request failed: ") + e.what();
            }
            finished(std::move(r));
            // Set only after the result is handed over, so joining a flagged thread barely waits.
            done->store(true);
        });
        workers_.push_back({std::move(thread), std::move(cancellation), std::move(done)});
    } catch (const std::system_error&) {
        HttpResult r;
        r.error = "no thread could be started for the request";
        // Here the callback runs on the caller's thread, before start returns.
        finished(std::move(r));
    }
}

void HttpWorkers::stopAll() {
    // All are cancelled before the first join, so the waits overlap instead of adding up.
    for (Worker& w : workers_) w.cancellation->cancel();
    for (Worker& w : workers_)
        if (w.thread.joinable()) w.thread.join();
    workers_.clear();
}

std::size_t HttpWorkers::running() const {
    return static_cast<std::size_t>(
        std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return !w.finished->load(); }));
}

void HttpWorkers::joinFinished() {
    // A long game downloads many pictures; threads that are done are joined
    // as new ones start, so they do not pile up.
    std::erase_if(workers_, [](Worker& w) {
        if (!w.finished->load()) return false;
        w.thread.join();
        return true;
    });
}

}  // namespace yt
