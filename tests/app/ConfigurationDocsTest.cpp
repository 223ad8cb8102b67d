// The configuration page lists every setting of the stand-in services, so
// that a setting added in code cannot go undocumented.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "app/Application.h"
#include "platform/core/Engine.h"
#include "platform/services/ServiceSettings.h"
#include "support/TempDir.h"

namespace yt {
namespace {

TEST(ConfigurationDocs, EveryServiceSettingIsListedInConfigurationMd) {
    std::ifstream in(std::filesystem::path(YT_SOURCE_DIR) / "docs" / "configuration.md");
    std::ostringstream page;
    page << in.rdbuf();
    ASSERT_FALSE(page.str().empty());
    test::TempDir data;
    Engine engine;
    Application::setUp(engine, data.path(), std::filesystem::path(YT_SOURCE_DIR) / "content");
    // The page writes the per-format settings once, as ads.FORMAT.setting.
    const std::set<std::string> formats = {"banner", "bigBanner", "interstitial", "rewarded", "rewardedInterstitial",
                                           "appOpen"};
    std::vector<std::string> missing;
    const std::vector<std::string> names = ServiceSettings::of(engine).names();
    for (std::string name : names) {
        const auto first = name.find('.');
        const auto second = name.find('.', first + 1);
        if (name.rfind("ads.", 0) == 0 && second != std::string::npos &&
            formats.count(name.substr(first + 1, second - first - 1)))
            name = "ads.FORMAT" + name.substr(second);
        if (page.str().find("`" + name + "`") == std::string::npos) missing.push_back(name);
    }
    EXPECT_GT(names.size(), 30u);
    EXPECT_THAT(missing, ::testing::IsEmpty());
}

}  // namespace
}  // namespace yt
