// The game's exit while a request to an https source is inside the TLS
// library: a scripted run and the built-in player end with their own exit
// status and their whole transcript or report, however the network behaves.
// The source is a TLS listener on loopback whose fetch is due long after the
// run ends, so the run always ends with its worker still in curl.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameProcess.h"
#include "support/TempDir.h"
#include "support/TlsListener.h"

namespace yt::test {
namespace {

using Handshake = TlsListener::Handshake;

struct Exit {
    bool exited = false;  // false: ended by a signal
    int status = -1;
    std::string output;
};

// Runs the game with `args` to its end.
Exit runGame(const std::vector<std::string>& args) {
    Game game(args);
    Exit e;
    while (const auto line = game.line()) e.output += *line + "\n";
    const int status = game.wait();
    e.exited = WIFEXITED(status);
    e.status = e.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return e;
}

// A content folder that is the game's own but for the services' settings.
std::filesystem::path contentWith(const TempDir& dir, const nlohmann::json& remote) {
    const std::filesystem::path game = std::filesystem::path(YT_SOURCE_DIR) / "content";
    const std::filesystem::path content = dir / "content";
    std::filesystem::create_directories(content / "config");
    for (const auto& entry : std::filesystem::directory_iterator(game))
        if (entry.path().filename() != "config") std::filesystem::create_directory_symlink(entry.path(), content / entry.path().filename());
    for (const auto& entry : std::filesystem::directory_iterator(game / "config"))
        if (entry.path().filename() != "services.json") std::filesystem::create_symlink(entry.path(), content / "config" / entry.path().filename());
    nlohmann::json services = nlohmann::json::parse(std::ifstream(game / "config" / "services.json"));
    for (const auto& [key, value] : remote.items()) services["remote"][key] = value;
    std::ofstream(content / "config" / "services.json") << services.dump(2);
    return content;
}

const char* nameOf(Handshake h) { return h == Handshake::Never ? "a handshake that never comes" : "a certificate"; }

TEST(NetworkExit, AScriptedRunEndsWithItsStatusAndTranscriptWhileAnHttpsFetchIsUnderWay) {
    struct Case {
        Handshake handshake;
        int seconds;  // 30: the run ends within moments of the request, mid-handshake; 600: well after it
    };
    const Case cases[] = {
        {Handshake::WithCertificate, 30}, {Handshake::WithCertificate, 600}, {Handshake::Never, 30}, {Handshake::Never, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{}, wait {}", nameOf(c.handshake), c.seconds));
        TempDir dir;
        TlsListener listener(c.handshake, dir.path());
        const auto script = dir / "exit.yts";
        std::ofstream(script) << "service remote.source \"" << listener.url("/config/remote.json") << "\"\n"
                              << "service remote.fetchLatency 100000\nstart\nwait " << c.seconds
                              << "\nexpect scene MainMenu\n";
        // The crash this guards against came in most runs, not all.
        for (int run = 0; run < 5; ++run) {
            SCOPED_TRACE(run);
            const Exit e = runGame({"run", script.string()});
            EXPECT_TRUE(e.exited) << "ended by signal " << e.status << "\n" << e.output;
            EXPECT_EQ(e.status, 0) << e.output;
            EXPECT_NE(e.output.find("== passed: 1 expectations in " + script.string() + "\n"), std::string::npos)
                << e.output;
        }
        // The long runs give their workers time to reach the handshake (how
        // many get there depends on the machine's load, so at least one).
        if (c.seconds == 600) {
            EXPECT_TRUE(listener.waitFor([](const TlsListener::Counts& n) { return n.handshakesBegun >= 1; }));
        }
    }
}

TEST(NetworkExit, TheBuiltInPlayerEndsWithItsStatusAndReportWhileAnHttpsFetchIsUnderWay) {
    for (const Handshake handshake : {Handshake::WithCertificate, Handshake::Never}) {
        SCOPED_TRACE(nameOf(handshake));
        TempDir dir;
        TlsListener listener(handshake, dir.path());
        const auto content =
            contentWith(dir, {{"source", listener.url("/config/remote.json")}, {"fetchLatency", 100000}});
        for (int run = 0; run < 5; ++run) {
            SCOPED_TRACE(run);
            const Exit e = runGame({"autoplay", "--mode", "truck", "--level", "8", "--content", content.string()});
            EXPECT_TRUE(e.exited) << "ended by signal " << e.status << "\n" << e.output;
            EXPECT_EQ(e.status, 0) << e.output;
            EXPECT_NE(e.output.find("ad pacing: "), std::string::npos) << e.output;
        }
        EXPECT_TRUE(listener.waitFor([](const TlsListener::Counts& c) { return c.handshakesBegun >= 1; }));
    }
}

}  // namespace
}  // namespace yt::test
