#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/FileWriter.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"

namespace yt {
namespace {

std::string contentOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

TEST(FileWriter, ReplacesTheTargetWholeAndLeavesNothingElse) {
    test::TempDir dir;
    std::ofstream(dir / "answer.json") << "old";
    std::string why;
    ASSERT_TRUE(FileWriter::replace(dir / "answer.json", "new answer", why)) << why;
    EXPECT_EQ(contentOf(dir / "answer.json"), "new answer");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"answer.json"});
}

// Two writers of one target at once (two games starting together) never
// share a temporary file: each puts a whole file in place.
TEST(FileWriter, TwoWritersOfOneTargetEachWriteTheirOwnFile) {
    test::TempDir dir;
    FileWriter first(dir / "cache.json"), second(dir / "cache.json");
    ASSERT_TRUE(first.write("first", 5));
    ASSERT_TRUE(second.write("second", 6));
    ASSERT_TRUE(first.commit()) << first.why();
    EXPECT_EQ(contentOf(dir / "cache.json"), "first");
    ASSERT_TRUE(second.commit()) << second.why();
    EXPECT_EQ(contentOf(dir / "cache.json"), "second");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"cache.json"});
}

// A disk that fills during the write, a folder that is not there, a writer
// dropped before its commit: the target is as it was and no piece is left.
TEST(FileWriter, AFailedWriteLeavesTheTargetAsItWasAndNoTemporaryFile) {
    test::TempDir dir;
    std::ofstream(dir / "picture.png") << "old";
    std::string why;
    {
        test::FullDisk disk(1000);
        EXPECT_FALSE(FileWriter::replace(dir / "picture.png", std::string(5000, 'x'), why));
    }
    EXPECT_EQ(why, "cannot be written: File too large");
    EXPECT_FALSE(FileWriter::replace(dir / "missing" / "picture.png", "x", why));
    EXPECT_EQ(why, "cannot be written: No such file or directory");
    EXPECT_FALSE(FileWriter::replace("/dev/full", "x", why));
    EXPECT_EQ(why, "is a character device, not a regular file");
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "the device is left alone";
    std::filesystem::create_directory(dir / "folder.png");
    EXPECT_FALSE(FileWriter::replace(dir / "folder.png", "x", why));
    EXPECT_EQ(why, "is a folder, not a regular file");
    std::filesystem::remove(dir / "folder.png");
    {
        FileWriter dropped(dir / "picture.png");
        EXPECT_TRUE(dropped.write("half", 4));
    }
    EXPECT_EQ(contentOf(dir / "picture.png"), "old");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"picture.png"});
}

}  // namespace
}  // namespace yt
