/*
 * Checks how the content folder is chosen, using real folders and files under a temporary
 * directory. The fixture lays out the folders before each test that uses it, and its find() turns
 * the short relative names of a table row into the search that ContentFolder::find() takes. One
 * table covers the order of preference, the other the error texts when the search fails. The last
 * test does without the fixture: it checks what fromThisProcess() puts into a search, and changes
 * an environment variable that it must put back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/ContentFolder.h"
#include "support/TempDir.h"

namespace yt {
namespace {

using ::testing::HasSubstr;

// A source tree with a build inside it and a prefix installed inside it, a
// build folder elsewhere with a "content" folder that holds no scenes, a copy
// with its content beside the executable, an installed prefix, one whose
// content is gone, and an empty folder.
struct ContentFolderTest : ::testing::Test {
    test::TempDir root;

    void SetUp() override {
        // Parents are created too, so an entry names only the deepest folder:
        // "copy/content/scenes" also makes "copy/content". Entries that stop short of "scenes",
        // such as "bare/share/yuletide", are the folders the search has to pass over.
        for (const char* folder : {"tree/content/scenes", "tree/build/src/app", "tree/build/prefix/bin",
                                   "tree/build/prefix/share/yuletide/scenes", "elsewhere/src/app",
                                   "elsewhere/content/sounds", "copy/content/scenes", "prefix/bin",
                                   "prefix/share/yuletide/scenes", "bare/bin", "bare/share/yuletide", "empty"})
            std::filesystem::create_directories(root / folder);
        // After the folders, because opening an ofstream creates the file but not the folder it
        // goes in.
        for (const char* exe : {"tree/build/src/app/yuletide", "tree/build/prefix/bin/yuletide",
                                "elsewhere/src/app/yuletide", "copy/yuletide", "prefix/bin/yuletide",
                                "bare/bin/yuletide"})
            std::ofstream(root / exe) << "#!";
    }

    // A path in the temporary folder; none for nullptr, the empty path for "".
    std::optional<std::filesystem::path> at(const char* relative) const {
        if (!relative) return std::nullopt;
        // Joining an empty name to root would give root itself with a trailing separator, not an
        // empty path.
        if (!*relative) return std::filesystem::path();
        return root / relative;
    }
    ContentFolder::Found find(const char* named, const char* environment, const char* executable,
                              const char* sourceTree) const {
        // For the executable and the source tree, nullptr and "" both end as the empty path; only
        // the other two keep "not given" apart. The installed path is taken from the executable's
        // folder: "prefix/bin/yuletide" leads to "prefix/share/yuletide".
        return ContentFolder::find({.named = at(named),
                                    .environment = at(environment),
                                    .executable = at(executable).value_or(std::filesystem::path()),
                                    .installed = "../share/yuletide",
                                    .sourceTree = at(sourceTree).value_or(std::filesystem::path())});
    }
};

TEST_F(ContentFolderTest, TheNamedFolderThenTheEnvironmentThenTheInstalledContentThenNearbyThenTheSourceTree) {
    struct Case {
        const char* what;
        const char* named;
        const char* environment;
        const char* executable;
        const char* sourceTree;
        const char* found;
    };
    // The source tree of a row differs from the expected folder wherever an earlier step should
    // win. In the third row it is "copy/content", so "tree/content" can only come from climbing up
    // from "tree/build/src/app".
    const Case cases[] = {
        {"--content wins, scenes or not", "empty", "copy/content", "tree/build/src/app/yuletide", "tree/content",
         "empty"},
        {"then $YULETIDE_CONTENT", nullptr, "copy/content", "tree/build/src/app/yuletide", "tree/content",
         "copy/content"},
        {"a build inside a tree finds the content above it", nullptr, nullptr, "tree/build/src/app/yuletide",
         "copy/content", "tree/content"},
        {"a copy finds the content beside it", nullptr, nullptr, "copy/yuletide", "tree/content", "copy/content"},
        {"a build folder elsewhere passes over a content folder without scenes to the source tree", nullptr, nullptr,
         "elsewhere/src/app/yuletide", "tree/content", "tree/content"},
        {"an unknown executable leaves the source tree", nullptr, nullptr, "", "tree/content", "tree/content"},
        {"an installed copy reads its own prefix's content", nullptr, nullptr, "prefix/bin/yuletide", "tree/content",
         "prefix/share/yuletide"},
        {"a prefix inside a source tree reads its own content, not the tree's above it", nullptr, nullptr,
         "tree/build/prefix/bin/yuletide", "tree/content", "tree/build/prefix/share/yuletide"},
        {"$YULETIDE_CONTENT wins over the installed content", nullptr, "copy/content", "prefix/bin/yuletide",
         "tree/content", "copy/content"},
        {"an installed copy whose content has no scenes passes on to the source tree", nullptr, nullptr,
         "bare/bin/yuletide", "tree/content", "tree/content"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ContentFolder::Found found = find(c.named, c.environment, c.executable, c.sourceTree);
        // Paths compare by their text, so a result still spelled "prefix/bin/../share/yuletide"
        // would fail here.
        EXPECT_EQ(found.folder, root / c.found);
        EXPECT_EQ(found.error, "");
    }
}

TEST_F(ContentFolderTest, WithoutAContentFolderTheErrorSaysWhereItLooked) {
    const std::string r = root.path().string();
    struct Case {
        const char* what;
        const char* named;
        const char* environment;
        const char* sourceTree;
        std::string error;
    };
    // In the first two rows a later choice would have worked, yet the search must stop with an
    // error: a folder that was asked for and is missing is not silently replaced.
    const Case cases[] = {
        {"a named folder that is missing", "nowhere", "copy/content", "tree/content",
         "the content folder " + r + "/nowhere (--content) is not a folder"},
        {"an environment folder that is missing", nullptr, "nowhere", "tree/content",
         "the content folder " + r + "/nowhere ($YULETIDE_CONTENT) is not a folder"},
        {"a source tree that is gone", nullptr, nullptr, "gone/content",
         "no content folder: none named (--content DIR or $YULETIDE_CONTENT), no scenes in " + r +
             "/elsewhere/src/share/yuletide, no content/scenes in " + r +
             "/elsewhere/src/app or a folder above it, and no scenes in the source tree's " + r + "/gone/content"},
        {"no source tree", nullptr, nullptr, "",
         "no content folder: none named (--content DIR or $YULETIDE_CONTENT), no scenes in " + r +
             "/elsewhere/src/share/yuletide, no content/scenes in " + r +
             "/elsewhere/src/app or a folder above it, and this build names no source tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This executable has no scenes at its installed path, and "elsewhere/content" above it
        // holds only sounds, so the outcome rests on the other three inputs.
        const ContentFolder::Found found = find(c.named, c.environment, "elsewhere/src/app/yuletide", c.sourceTree);
        EXPECT_EQ(found.folder, std::filesystem::path());
        EXPECT_EQ(found.error, c.error);
    }
}

TEST(ContentFolder, TheProcessSearchesFromItsOwnExecutableAndTheSourceTreeItWasConfiguredFrom) {
    const char* old = std::getenv("YULETIDE_CONTENT");
    // Copied because setenv() below may invalidate the text that old points to; from then on old
    // only tells whether the variable was set.
    const std::string keep = old ? old : "";

    ::setenv("YULETIDE_CONTENT", "/srv/content", 1);
    ContentFolder::Search s = ContentFolder::fromThisProcess(std::filesystem::path("/given"));
    EXPECT_EQ(s.named, std::filesystem::path("/given"));
    EXPECT_EQ(s.environment, std::filesystem::path("/srv/content"));
    // The name of the test program itself, so renaming that program means changing this line.
    EXPECT_EQ(s.executable.filename(), "yt_app_tests");
    EXPECT_TRUE(s.executable.is_absolute());
    EXPECT_EQ(s.sourceTree, std::filesystem::path(YT_SOURCE_DIR) / "content");
    // Relative, so that a prefix finds its content wherever it is installed or moved to.
    EXPECT_FALSE(s.installed.empty());
    EXPECT_TRUE(s.installed.is_relative());

    ::setenv("YULETIDE_CONTENT", "", 1);  // set but empty counts as not set
    s = ContentFolder::fromThisProcess(std::nullopt);
    EXPECT_EQ(s.named, std::nullopt);
    EXPECT_EQ(s.environment, std::nullopt);

    // The checks above are EXPECT, not ASSERT, so a failed one still reaches this restoring step.
    if (old)
        ::setenv("YULETIDE_CONTENT", keep.c_str(), 1);
    else
        ::unsetenv("YULETIDE_CONTENT");
}

}  // namespace
}  // namespace yt
