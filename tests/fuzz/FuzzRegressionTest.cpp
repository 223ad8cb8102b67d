#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzTargets.h"

namespace yt {
namespace {

// Every input the fuzzers ever broke a reader with, kept in
// fuzz/regressions/<target>/, replayed under the normal build and the
// sanitizers' build: none may crash again.
TEST(FuzzRegressions, EveryKeptInputIsReadSafely) {
    const std::filesystem::path root = std::filesystem::path(YT_SOURCE_DIR) / "fuzz" / "regressions";
    std::size_t replayed = 0;
    for (const auto& dir : std::filesystem::directory_iterator(root)) {
        if (!dir.is_directory()) continue;
        const fuzz::Target target = fuzz::target(dir.path().filename().string());
        ASSERT_NE(target, nullptr) << "no fuzz target called " << dir.path().filename();
        for (const auto& file : std::filesystem::directory_iterator(dir.path())) {
            std::ifstream in(file.path(), std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            SCOPED_TRACE(file.path().string());
            target(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace yt
