// AddressOpener: opens an address in the system's browser or store. Every
// request is recorded. Only http and https addresses are opened; on the desktop
// they are handed to xdg-open as a single argument, never through a shell,
// and xdg-open ending in failure (no browser) is reported. Headless runs only
// record.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"

namespace yt {

class Engine;

class AddressOpener final : public EngineModule {
public:
    explicit AddressOpener(Engine& engine) : engine_(engine) {}
    static AddressOpener& of(Engine& engine);

    // Told on the main thread whether the address was opened: at once when it
    // is refused or the browser launcher cannot start, else once the launcher
    // has ended (its failure is an error line too).
    using Outcome = std::function<void(bool opened)>;

    // Returns false when the address was refused (not http or https, no host, or with
    // characters no address has).
    bool open(const std::string& address, Outcome outcome = {});
    const std::vector<std::string>& opened() const { return opened_; }

    // The desktop front end switches this on; headless runs leave it off.
    void setLaunchBrowser(bool launch) { launch_ = launch; }
    bool launchesBrowser() const { return launch_; }

    static bool isWebAddress(const std::string& address);

private:
    Engine& engine_;
    bool launch_ = false;
    std::vector<std::string> opened_;
};

}  // namespace yt
