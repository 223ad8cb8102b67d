/*
 * Checks how DataFolder::resolve turns an optional given folder and a set of environment variables
 * into a data folder, a cache folder, notes and an error. The variables come from a map through
 * environmentOf, so the results do not depend on the machine or the user running the tests. The
 * cases go from a full environment through fallbacks that leave a note to one with no usable
 * folder, where the error is set, and end with a given folder that overrides everything.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/store/DataFolder.h"

namespace yt {
namespace {

// An environment of the test's own, not the process's.
DataFolder::Environment environmentOf(const std::map<std::string, std::string>& variables) {
    // The map is captured by value, so the pointers handed out stay valid as long as this function
    // object does. An unset name gives null, as getenv does, while a variable set to nothing gives
    // an empty text; the cases rely on that difference.
    return [variables](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
}

TEST(DataFolder, SavedProgressGoesToTheDataHomeAndTheRemoteCacheToTheCacheHome) {
    const struct {
        std::map<std::string, std::string> environment;
        const char* data;
        const char* cache;
        std::size_t notes;
    } cases[] = {
        {{{"HOME", "/home/santa"}}, "/home/santa/.local/share/yuletide", "/home/santa/.cache/yuletide", 0},
        {{{"HOME", "/home/santa"}, {"XDG_DATA_HOME", "/srv/data"}, {"XDG_CACHE_HOME", "/srv/cache"}},
         "/srv/data/yuletide", "/srv/cache/yuletide", 0},
        // Empty is the same as unset, and needs no word.
        {{{"HOME", "/home/santa"}, {"XDG_DATA_HOME", ""}, {"XDG_CACHE_HOME", ""}},
         "/home/santa/.local/share/yuletide", "/home/santa/.cache/yuletide", 0},
        // A relative path is ignored, with a line for each.
        {{{"HOME", "/home/santa"}, {"XDG_DATA_HOME", "rel/data"}, {"XDG_CACHE_HOME", "rel/cache"}},
         "/home/santa/.local/share/yuletide", "/home/santa/.cache/yuletide", 2},
        // The XDG variables alone are enough.
        {{{"XDG_DATA_HOME", "/srv/data"}, {"XDG_CACHE_HOME", "/srv/cache"}}, "/srv/data/yuletide",
         "/srv/cache/yuletide", 0},
        // Without a cache home the cache stays with the data, and a line says so.
        {{{"XDG_DATA_HOME", "/srv/data"}}, "/srv/data/yuletide", "/srv/data/yuletide", 1},
    };
    // The usual folders get the application's own subfolder: /srv/data becomes /srv/data/yuletide.
    // Each case must also leave the error empty, since a note alone is not a failure.
    for (const auto& c : cases) {
        const DataFolder::Resolved r = DataFolder::resolve(std::nullopt, environmentOf(c.environment));
        EXPECT_EQ(r.data, c.data) << c.data;
        EXPECT_EQ(r.cache, c.cache) << c.data;
        // The first note is printed on failure; front() on an empty list is undefined, hence the
        // check.
        EXPECT_EQ(r.notes.size(), c.notes) << c.data << ": " << (r.notes.empty() ? "" : r.notes.front());
        EXPECT_EQ(r.error, "") << c.data;
    }
}

TEST(DataFolder, ARelativeXdgPathIsNamedInTheLineThatSaysItIsIgnored) {
    const DataFolder::Resolved r =
        DataFolder::resolve(std::nullopt, environmentOf({{"HOME", "/home/santa"}, {"XDG_DATA_HOME", "here"}}));
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0], "$XDG_DATA_HOME is 'here', not an absolute path: ignored, as the XDG base-directory "
                          "convention wants");
}

TEST(DataFolder, WithoutHomeOrADataHomeThereIsNoFolderAndTheReasonSaysWhatToSet) {
    for (const std::map<std::string, std::string>& environment : std::vector<std::map<std::string, std::string>>{
             {},
             {{"HOME", ""}},
             {{"HOME", "relative/home"}, {"XDG_DATA_HOME", "relative/data"}},
             {{"XDG_CACHE_HOME", "/srv/cache"}},
         }) {
        const DataFolder::Resolved r = DataFolder::resolve(std::nullopt, environmentOf(environment));
        // A cache home alone is not enough: saved progress is never put there, so the last
        // environment fails like the empty one.
        EXPECT_TRUE(r.data.empty()) << r.data;
        EXPECT_EQ(r.error, "no folder for saved progress: neither $XDG_DATA_HOME nor $HOME is set to an absolute "
                           "path (set one, or name a folder with --data-dir DIR)");
    }
}

TEST(DataFolder, AGivenFolderHoldsBothWhateverTheEnvironment) {
    for (const std::map<std::string, std::string>& environment : std::vector<std::map<std::string, std::string>>{
             {}, {{"HOME", "/home/santa"}, {"XDG_DATA_HOME", "/srv/data"}, {"XDG_CACHE_HOME", "/srv/cache"}}}) {
        const DataFolder::Resolved r =
            DataFolder::resolve(std::filesystem::path("/tmp/given"), environmentOf(environment));
        // The given path is used as it is, with no subfolder added. The empty environment, which
        // is an error without a given folder, gives neither an error nor a note here.
        EXPECT_EQ(r.data, "/tmp/given");
        EXPECT_EQ(r.cache, "/tmp/given");
        EXPECT_TRUE(r.notes.empty());
        EXPECT_EQ(r.error, "");
    }
}

}  // namespace
}  // namespace yt
