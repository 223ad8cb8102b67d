#include "platform/services/AddressOpener.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <thread>

#include "platform/core/Engine.h"

extern char** environ;

namespace yt {

AddressOpener& AddressOpener::of(Engine& engine) { return engine.module<AddressOpener>(); }

bool AddressOpener::isWebAddress(const std::string& address) {
    std::string lower = address.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::size_t schemeLength = lower.rfind("http://", 0) == 0 ? 7 : lower.rfind("https://", 0) == 0 ? 8 : 0;
    if (schemeLength == 0 || address.size() > 4096) return false;
    if (address.size() == schemeLength || address[schemeLength] == '/') return false;  // no host
    // Only the characters an address may hold unescaped; spaces, quotes,
    // backquotes, pipes, angle brackets and bytes beyond ASCII never do.
    static constexpr std::string_view kAllowed =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~:/?#[]@!$&'()*+,;=%";
    return address.find_first_not_of(kAllowed) == std::string::npos;
}

bool AddressOpener::open(const std::string& address) {
    if (!isWebAddress(address)) {
        // Quoted and escaped: an address may carry line breaks meant to forge log lines.
        engine_.log().error(
            fmt::format("Refused to open {:?}: only http and https addresses with a host and no spaces, quotes or "
                        "other characters an address never holds are opened",
                        address));
        return false;
    }
    opened_.push_back(address);
    if (!launch_) return true;
    // Argument vector, no shell: the address cannot become a command.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine_.log().error(fmt::format("Could not open '{}': xdg-open could not be started", address));
        return false;
    }
    // Reap xdg-open off the main thread, so a slow browser start never holds a frame.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace yt
