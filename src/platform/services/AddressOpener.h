// AddressOpener: opens an address in the system's browser or store. Every
// request is recorded. Only http and https addresses are opened; on the desktop
// they are handed to xdg-open as a single argument, never through a shell.
// Headless runs only record.
#pragma once

#include <string>
#include <vector>

#include "platform/core/EngineModule.h"

namespace yt {

class Engine;

class AddressOpener final : public EngineModule {
public:
    explicit AddressOpener(Engine& engine) : engine_(engine) {}
    static AddressOpener& of(Engine& engine);

    // Returns false when the address was refused (not http or https, no host, or with
    // characters no address has).
    bool open(const std::string& address);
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
