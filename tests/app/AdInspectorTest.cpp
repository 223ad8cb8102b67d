#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/AdInspector.h"
#include "app/Application.h"
#include "app/scenario/ScenarioRunner.h"
#include "platform/reflect/TypeRegistry.h"
#include "support/TempDir.h"

namespace yt {
namespace {

const std::filesystem::path kSource = YT_SOURCE_DIR;

// The transcript without the inspector's own lines and the count of expectations.
std::string withoutInspector(const std::string& transcript) {
    std::istringstream in(transcript);
    std::string out, line;
    while (std::getline(in, line))
        if (line.find(" inspector ") == std::string::npos && line.rfind("== passed", 0) != 0) out += line + "\n";
    return out;
}

// The scripted run of the inspector's scenario, with its panel open and read
// every frame, against the same run with no inspector at all: the same
// transcript but for the inspector's own lines.
TEST(AdInspector, ARunGoesTheSameWithTheInspectorOpen) {
    Application::registerTypes(TypeRegistry::global());
    const std::filesystem::path script = kSource / "tests" / "scenarios" / "ad_inspector.yts";
    std::ifstream in(script);
    std::string text, line;
    while (std::getline(in, line))
        if (line.rfind("inspector ", 0) != 0 && line.rfind("expect inspector ", 0) != 0) text += line + "\n";
    test::TempDir dir;
    const std::filesystem::path closed = dir / "closed.yts";
    { std::ofstream(closed) << text; }

    const ScenarioRunner runner(TypeRegistry::global(), ScenarioOptions{kSource / "content", std::nullopt, nullptr});
    const ScenarioResult open = runner.run(script, "run");
    const ScenarioResult without = runner.run(closed, "run");
    ASSERT_EQ(open.exitCode, 0) << open.transcript;
    ASSERT_EQ(without.exitCode, 0) << without.transcript;
    EXPECT_NE(open.transcript.find(" inspector interstitial: tier 2"), std::string::npos) << open.transcript;
    EXPECT_EQ(withoutInspector(open.transcript), withoutInspector(without.transcript));
}

}  // namespace
}  // namespace yt
