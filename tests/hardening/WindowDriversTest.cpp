// The window's drivers as a person's machine may have them: no display, no
// sound server, no room for a screenshot. The game says so in one line and
// either plays on (silent) or ends with exit 2, never pretends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempDir.h"

namespace yt::test {
namespace {

// Sets (or, with nullptr, removes) environment variables for the games
// started while it lives.
class Environment {
public:
    Environment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* was = std::getenv(name);
            saved_.push_back({name, was ? std::optional<std::string>(was) : std::nullopt});
            if (value) ::setenv(name, value, 1);
            else ::unsetenv(name);
        }
    }
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

std::string allOf(Game& game) {
    std::string output;
    while (const auto l = game.line()) output += *l + "\n";
    return output;
}

int exitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// A display that nobody answers: no window shown by a driver that draws
// nowhere, but one line and exit 2.
TEST(WindowDrivers, ADeadDisplayEndsWithOneLineAndExit2) {
    TempDir data;
    Environment env{{"DISPLAY", ":99"}, {"WAYLAND_DISPLAY", nullptr}, {"SDL_VIDEODRIVER", nullptr}};
    Game game({"--data-dir", data.path().string()});
    const std::string output = allOf(game);
    EXPECT_EQ(exitCode(game.wait()), 2) << output;
    EXPECT_THAT(output, ::testing::HasSubstr("yuletide: cannot open a window"));
}

// A sound driver that cannot start: the game plays on, silent, with one line.
TEST(WindowDrivers, ASoundDriverThatCannotStartLeavesTheGameSilent) {
    TempDir data;
    // A display named, and the offscreen video driver asked for by name.
    Environment env{{"DISPLAY", ":99"}, {"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "no_such_driver"}};
    Game game({"--data-dir", data.path().string()});
    std::string output;
    while (const auto l = game.line()) {
        output += *l + "\n";
        if (l->find("yuletide: no sound: ") != std::string::npos) break;
    }
    EXPECT_THAT(output, ::testing::HasSubstr("yuletide: no sound: "));
    EXPECT_THAT(output, ::testing::Not(::testing::HasSubstr("cannot start SDL")));
    game.kill();
    EXPECT_FALSE(WIFEXITED(game.wait())) << "still playing when stopped\n" << output;
}

// A screenshot that cannot be written whole: exit 2 with the reason, and
// no file (nor part of one) left.
TEST(WindowDrivers, AScreenshotThatCannotBeWrittenIsNotReportedAsWritten) {
    TempDir folder;
    const auto png = folder / "shot.png";
    const struct {
        std::string target;
        rlim_t room;  // 0: no limit
        const char* why;
    } cases[] = {
        {"/dev/full", 0, "cannot write /dev/full: is a character device, not a regular file"},
        {png.string(), 4096, "cannot be written: File too large"},
        {(folder / "missing" / "shot.png").string(), 0, "cannot be written: No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Game game({"--screenshot", c.target, "--at", "0.1", "--size", "320x180"}, c.room);
        const std::string output = allOf(game);
        EXPECT_EQ(exitCode(game.wait()), 2) << output;
        EXPECT_THAT(output, ::testing::HasSubstr(c.why));
        EXPECT_THAT(output, ::testing::Not(::testing::HasSubstr("wrote")));
        EXPECT_TRUE(std::filesystem::is_empty(folder.path())) << "no file and no temporary one";
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// A model cut short in a copy of the content: the picture is drawn without
// it, and the run's log names the file and why.
TEST(WindowDrivers, AModelThatCannotBeReadIsNamedInTheLog) {
    TempDir copy;
    const std::filesystem::path content = std::filesystem::path(YT_SOURCE_DIR) / "content";
    for (const auto& entry : std::filesystem::directory_iterator(content))
        if (entry.path().filename() != "models") std::filesystem::create_symlink(entry.path(), copy / entry.path().filename().string());
    std::filesystem::create_directory(copy / "models");
    for (const auto& entry : std::filesystem::directory_iterator(content / "models"))
        std::filesystem::copy_file(entry.path(), copy / "models" / entry.path().filename());
    std::filesystem::resize_file(copy / "models" / "house.glb", 8000);
    Game game({"--content", copy.path().string(), "--screenshot", (copy / "shot.png").string(), "--at", "0.1", "--size",
               "320x180"});
    const std::string output = allOf(game);
    EXPECT_EQ(exitCode(game.wait()), 0) << output;
    EXPECT_THAT(output, ::testing::HasSubstr("yuletide: Cannot read the model " + (copy / "models" / "house.glb").string() +
                                             ": claims "));
    EXPECT_THAT(output, ::testing::HasSubstr(" bytes but holds 8000: it is left out"));
}

}  // namespace
}  // namespace yt::test
