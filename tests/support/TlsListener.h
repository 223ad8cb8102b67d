// A TLS listener on loopback (127.0.0.1 only) for tests of what becomes of a
// request that is inside the TLS library when its run ends. It never answers
// an HTTP request: either it takes part in the handshake with a certificate
// made for the test (by the `openssl` command, in a folder the test gives), or
// it reads the client's first handshake message and never replies, so the
// client waits inside the handshake for good. It notes each connection, each
// handshake begun, and each client that hung up.
#pragma once

#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackSocket.h"

namespace yt::test {

class TlsListener {
public:
    enum class Handshake {
        WithCertificate,  // a real TLS server, with a self-signed certificate
        Never,            // reads the client's hello and stays silent
    };

    TlsListener(Handshake handshake, const std::filesystem::path& folder) : handshake_(handshake) {
        if (handshake_ == Handshake::WithCertificate) makeCertificate(folder);
        fd_ = listenOnLoopback(port_);
        if (fd_ < 0) throw std::runtime_error("no socket to listen on at 127.0.0.1");
        thread_ = std::thread([this] { acceptAll(); });
    }
    ~TlsListener() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            for (int client : open_) ::shutdown(client, SHUT_RDWR);
        }
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        if (thread_.joinable()) thread_.join();
        for (std::thread& t : connections_) t.join();
        if (context_) SSL_CTX_free(context_);
    }
    TlsListener(const TlsListener&) = delete;
    TlsListener& operator=(const TlsListener&) = delete;

    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }

    struct Counts {
        int connections = 0;
        int handshakesBegun = 0;  // connections whose first bytes were a TLS handshake record
        int hangUps = 0;          // connections the client closed
    };
    Counts counts() const {
        std::lock_guard lock(mutex_);
        return counts_;
    }
    // Waits (at most `limit` of real time) until `condition` holds of the counts.
    template <class Condition>
    bool waitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(10)) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return condition(counts_); });
    }

private:
    void makeCertificate(const std::filesystem::path& folder) {
        const std::string key = (folder / "listener-key.pem").string();
        const std::string certificate = (folder / "listener-cert.pem").string();
        const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
                                    key + "' -out '" + certificate + "' > /dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            throw std::runtime_error("the openssl command could not make a certificate (scripts/install-deps installs it)");
        context_ = SSL_CTX_new(TLS_server_method());
        if (!context_ || SSL_CTX_use_certificate_file(context_, certificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context_, key.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("the test certificate cannot be used");
    }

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
            ++counts_.connections;
            changed_.notify_all();
            connections_.emplace_back([this, client] { serve(client); });
        }
    }

    void serve(int client) {
        char first = 0;
        // A TLS connection opens with a handshake record (content type 22).
        if (::recv(client, &first, 1, MSG_PEEK) == 1 && first == 0x16) note(&Counts::handshakesBegun);
        if (handshake_ == Handshake::WithCertificate) {
            SSL* ssl = SSL_new(context_);
            SSL_set_fd(ssl, client);
            // The client refuses the self-signed certificate, or is stopped
            // before it can; either way nothing is ever answered.
            if (SSL_accept(ssl) == 1) {
                char buffer[4096];
                while (SSL_read(ssl, buffer, sizeof buffer) > 0) {
                }
            }
            SSL_free(ssl);
            ERR_clear_error();
        }
        // Until the client hangs up, or the listener stops.
        char buffer[4096];
        while (::recv(client, buffer, sizeof buffer, 0) > 0) {
        }
        bool stopping = false;
        {
            std::lock_guard lock(mutex_);
            stopping = stopping_;
            std::erase(open_, client);
        }
        if (!stopping) note(&Counts::hangUps);  // a close or a reset, from the client's side
        ::close(client);
    }

    void note(int Counts::*count) {
        std::lock_guard lock(mutex_);
        ++(counts_.*count);
        changed_.notify_all();
    }

    const Handshake handshake_;
    SSL_CTX* context_ = nullptr;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    Counts counts_;
    std::vector<int> open_;
    std::vector<std::thread> connections_;
};

}  // namespace yt::test
