/*
 * Fetches the window icon, converts it to a known pixel layout and samples alpha at two opposite
 * corners and the centre.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/desktop/WindowIcon.h"

namespace yt {
namespace {

TEST(WindowIcon, TheExecutableCarriesTheIconAsASquarePictureOfTheDiscOnClearCorners) {
    const WindowIcon::Picture icon = WindowIcon::picture();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->w, WindowIcon::kSize);
    EXPECT_EQ(icon->h, WindowIcon::kSize);
    // RGBA32 fixes the byte order in memory on any endianness, so alpha is the fourth byte
    // whatever format the icon came in.
    const WindowIcon::Picture rgba(SDL_ConvertSurfaceFormat(icon.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    ASSERT_TRUE(rgba);
    const auto alpha = [&](int x, int y) {
        // Rows step by pitch, in bytes, since a surface may pad them beyond w * 4.
        return static_cast<const Uint8*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
    };
    EXPECT_EQ(alpha(0, 0), 0);  // outside the disc
    EXPECT_EQ(alpha(WindowIcon::kSize - 1, WindowIcon::kSize - 1), 0);
    EXPECT_EQ(alpha(WindowIcon::kSize / 2, WindowIcon::kSize / 2), 255);  // the gift
}

}  // namespace
}  // namespace yt
