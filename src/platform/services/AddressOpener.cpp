#include "platform/services/AddressOpener.h"

#include <fmt/format.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "platform/core/Engine.h"

extern char** environ;

namespace yt {

AddressOpener& AddressOpener::of(Engine& engine) { return engine.module<AddressOpener>(); }

bool AddressOpener::isWebAddress(const std::string& address) {
    std::string lower = address.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool scheme = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    if (!scheme || address.size() > 4096) return false;
    // Control characters and spaces never belong in an address.
    return std::none_of(address.begin(), address.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool AddressOpener::open(const std::string& address) {
    if (!isWebAddress(address)) {
        engine_.log().error(fmt::format("Refused to open '{}': only http and https addresses are opened", address));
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
