/*
 * A fresh engine launches no browser for an address, while one given to
 * DesktopApp::configureForPerson() does; each case has its own engine.
 */
#include <gtest/gtest.h>

#include "app/desktop/DesktopApp.h"
#include "platform/core/Engine.h"
#include "platform/services/AddressOpener.h"

namespace yt {
namespace {

TEST(DesktopApp, AWindowForAPersonOpensAddressesInTheBrowserWhileHeadlessRunsOnlyRecordThem) {
    Engine headless;
    EXPECT_FALSE(AddressOpener::of(headless).launchesBrowser());

    Engine window;
    DesktopApp::configureForPerson(window);
    EXPECT_TRUE(AddressOpener::of(window).launchesBrowser());
}

}  // namespace
}  // namespace yt
