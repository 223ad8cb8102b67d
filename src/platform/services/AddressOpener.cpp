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

bool AddressOpener::open(const std::string& address, Outcome outcome) {
    const auto told = [&](bool opened) {
        if (outcome) outcome(opened);
        return opened;
    };
    if (!isWebAddress(address)) {
        // Quoted and escaped: an address may carry line breaks meant to forge log lines.
        engine_.log().error(
            fmt::format("Refused to open {:?}: only http and https addresses with a host and no spaces, quotes or "
                        "other characters an address never holds are opened",
                        address));
        return told(false);
    }
    opened_.push_back(address);
    if (!launch_) return told(true);
    // Argument vector, no shell: the address cannot become a command.
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        engine_.log().error(fmt::format("Could not open '{}': xdg-open could not be started", address));
        return told(false);
    }
    // Reap xdg-open off the main thread, so a slow browser start never holds a
    // frame; how it ended is told on the main thread (an engine gone by then
    // leaves the answer in an inbox nobody reads).
    std::thread([pid, address, outcome = std::move(outcome), inbox = engine_.mainThread().inbox(), &log = engine_.log()] {
        int status = 0;
        const bool reaped = ::waitpid(pid, &status, 0) == pid;
        const bool opened = reaped && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const int code = reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        inbox->post([opened, code, address, outcome, &log] {
            if (!opened)
                log.error(fmt::format("Could not open '{}': xdg-open ended with status {} (is a web browser installed?)",
                                      address, code));
            if (outcome) outcome(opened);
        });
    }).detach();
    return true;
}

}  // namespace yt
