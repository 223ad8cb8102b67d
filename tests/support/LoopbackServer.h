// A small HTTP server on loopback (127.0.0.1 only) for tests of the network
// stand-ins: it answers GET requests by path from a table, each connection on
// a thread of its own, until it is destroyed. Besides plain answers it plays
// the servers a client must survive: one that trickles its answer, one that
// never finishes its headers, one whose body never ends, and redirects.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackSocket.h"

namespace yt::test {

class LoopbackServer {
public:
    enum class Pace {
        AtOnce,          // the whole answer in one go
        Trickle,         // the answer a byte at a time, a byte every 50 ms
        EndlessHeaders,  // a status line, then a header line every 50 ms, never the blank line
        EndlessBody,     // headers without a length, then bytes as fast as they go, for ever
    };
    struct Reply {
        Reply(int code = 200, std::string text = {}, std::string contentType = "application/octet-stream",
              Pace how = Pace::AtOnce, std::string redirectTo = {})
            : status(code), body(std::move(text)), type(std::move(contentType)), pace(how), location(std::move(redirectTo)) {}
        int status;
        std::string body;
        std::string type;
        Pace pace;
        std::string location;  // sent as Location: (a redirect)
    };
    using Routes = std::map<std::string, Reply>;

    // Every file under `folder`, at "/<prefix>/<path inside the folder>".
    static Routes filesUnder(const std::filesystem::path& folder, const std::string& prefix) {
        Routes routes;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            const std::string path = "/" + prefix + "/" + std::filesystem::relative(entry.path(), folder).generic_string();
            routes[path] = Reply{200, bytes.str()};
        }
        return routes;
    }

    explicit LoopbackServer(Routes routes) : routes_(std::move(routes)) {
        fd_ = listenOnLoopback(port_);
        if (fd_ < 0) throw std::runtime_error("no socket to listen on at 127.0.0.1");
        thread_ = std::thread([this] { acceptAll(); });
    }
    ~LoopbackServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        stop_.notify_all();
        {
            // Wakes connections blocked in a read or a write.
            std::lock_guard lock(mutex_);
            for (int client : open_) ::shutdown(client, SHUT_RDWR);
        }
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
        for (std::thread& t : connections_) t.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    void acceptAll() {
        for (;;) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) return;
            std::lock_guard lock(mutex_);
            if (stopping_) {
                ::close(client);
                return;
            }
            open_.push_back(client);
            connections_.emplace_back([this, client] {
                serve(client);
                std::lock_guard done(mutex_);
                std::erase(open_, client);
                ::close(client);
            });
        }
    }

    // False once the server is stopping; otherwise after `ms` milliseconds.
    bool pause(int ms) {
        std::unique_lock lock(mutex_);
        return !stop_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; });
    }
    static bool sendAll(int client, const std::string& bytes) {
        return ::send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }

    void serve(int client) {
        char buffer[4096];
        const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        const std::string request(buffer, got > 0 ? static_cast<std::size_t>(got) : 0);
        const auto start = request.find(' ') + 1;
        const std::string path = request.substr(start, request.find(' ', start) - start);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(request.substr(0, request.find("\r\n")));
        }
        auto it = routes_.find(path.substr(0, path.find('?')));
        const Reply reply = it != routes_.end() ? it->second : Reply{404, "not here", "text/plain"};
        const std::string statusLine =
            "HTTP/1.1 " + std::to_string(reply.status) + (reply.status == 200 ? " OK" : " Error") + "\r\n";
        std::string head = statusLine + "Content-Type: " + reply.type + "\r\nConnection: close\r\n";
        if (!reply.location.empty()) head += "Location: " + reply.location + "\r\n";
        switch (reply.pace) {
            case Pace::AtOnce:
                sendAll(client, head + "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body);
                break;
            case Pace::Trickle: {
                const std::string all = head + "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n" + reply.body;
                for (char c : all)
                    if (!sendAll(client, std::string(1, c)) || !pause(50)) break;
                break;
            }
            case Pace::EndlessHeaders:
                if (!sendAll(client, statusLine)) break;
                while (sendAll(client, "X-Still-Thinking: yes\r\n") && pause(50)) {
                }
                break;
            case Pace::EndlessBody: {
                if (!sendAll(client, head + "\r\n")) break;
                const std::string chunk(64 * 1024, 'x');
                while (sendAll(client, chunk)) {
                    std::lock_guard lock(mutex_);
                    if (stopping_) break;
                }
                break;
            }
        }
    }

    const Routes routes_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::vector<std::thread> connections_;
    std::vector<int> open_;
    std::vector<std::string> requests_;
};

}  // namespace yt::test
