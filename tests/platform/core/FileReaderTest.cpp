#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/FileReader.h"
#include "support/TempDir.h"

namespace yt {
namespace {

TEST(FileReader, ReadsOnlyRegularFilesUnderTheLimit) {
    test::TempDir dir;
    std::ofstream(dir / "ten") << "0123456789";
    std::filesystem::create_symlink(dir / "ten", dir / "link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "nowhere", dir / "dangling");
    const struct {
        std::filesystem::path file;
        std::uint64_t limit;
        const char* why;  // "" when read
    } cases[] = {
        {dir / "ten", 10, ""},
        {dir / "link", 10, ""},  // a link to a regular file is read
        {dir / "ten", 9, "is larger than 9 bytes"},
        {dir / "fifo", 10, "is a FIFO, not a regular file"},  // refused without waiting for a writer
        {"/dev/zero", 1 << 20, "is a character device, not a regular file"},
        {dir.path(), 10, "is a folder, not a regular file"},
        {dir / "dangling", 10, "cannot be read: No such file or directory"},
        {dir / "missing", 10, "cannot be read: No such file or directory"},
    };
    for (const auto& c : cases) {
        std::string text, why;
        const bool read = FileReader::read(c.file, c.limit, text, why);
        EXPECT_EQ(read, std::string(c.why).empty()) << c.file;
        EXPECT_EQ(why, c.why) << c.file;
        EXPECT_EQ(text, read ? "0123456789" : "") << c.file;
    }
}

TEST(FileReader, QuotesAtMostTheLimitOnOneLine) {
    EXPECT_EQ(FileReader::quoted("plain"), "plain");
    EXPECT_EQ(FileReader::quoted("two\nlines\x7f"), "two\\x0alines\\x7f");
    EXPECT_EQ(FileReader::quoted(std::string(100'000, 'x'), 300), std::string(300, 'x') + "...");
}

}  // namespace
}  // namespace yt
