// A listening TCP socket on loopback (127.0.0.1 only), on a port the system
// picks: what the tests' servers accept their connections on.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>

namespace yt::test {

// The socket, with the port it listens on in `port`; -1 when it cannot be made.
inline int listenOnLoopback(std::uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0 || ::listen(fd, 16) != 0)
        return -1;
    port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace yt::test
