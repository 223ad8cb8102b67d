/*
 * Plays whole levels with the built-in player and checks when a winning run is recorded as a
 * ghost, raced again, replaced or refused. The state that matters between races is the data
 * folder: each race builds its own Application over it, so a test chains two races by reusing one
 * TempDir, or plants a ghost file before the race starts. Expectations compare the ghost file read
 * back from disk with what the race logged and reported. Several of them need the player to drive
 * identically on repeated runs, since recordings are compared for equality.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/Application.h"
#include "app/autoplay/Autoplay.h"
#include "game/ghost/GhostFile.h"
#include "game/ghost/GhostRun.h"
#include "platform/core/Log.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/store/SettingsStore.h"
#include "support/ContentFixture.h"
#include "support/TempDir.h"

namespace yt {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;


// One racing level played by the built-in player on a data folder, with
// everything it showed: the stages, the log and each settings change.
struct Race {
    AutoplayResult result;
    std::vector<std::string> transcript;

    // Matches within a single entry, so a text that spans two entries is not found.
    bool said(const std::string& text) const {
        return std::any_of(transcript.begin(), transcript.end(),
                           [&text](const std::string& l) { return l.find(text) != std::string::npos; });
    }
};

struct GhostRaceTest : ::testing::Test {
    // The registry is global and shared by the applications of all the races, so the types are
    // registered once for the suite.
    static void SetUpTestSuite() { Application::registerTypes(TypeRegistry::global()); }

    // The default level must stay the one that ghostFile() names, or readGhost() and writeGhost()
    // would look at another level's recording.
    static Race race(const std::filesystem::path& data, LevelPlan level = {AvailableMode::RACING_MODE, 2}) {
        Race r;
        AutoplayOptions options;
        options.plan = {level};
        const auto keep = [&r, &data](const std::string& line) {
            // Works on a copy because the callback's line is const. With a data folder of /tmp/a,
            // "/tmp/a/ghosts/x" becomes "DATA/ghosts/x", which lets transcripts from two folders
            // be compared and expected lines be written out in full.
            std::string l = line;
            // The folders differ from run to run; what is in them does not.
            for (std::size_t at; (at = l.find(data.string())) != std::string::npos;) l.replace(at, data.string().size(), "DATA");
            r.transcript.push_back(l);
        };
        // One callback serves all three sources, so the transcript holds them interleaved in the
        // order they arrived.
        options.onStage = keep;
        options.onLog = keep;
        options.onWrite = keep;
        Application app(TypeRegistry::global(), {test::contentFolder(), data});
        r.result = Autoplay::run(app, options);
        return r;
    }

    static std::filesystem::path ghostFile(const test::TempDir& data) { return data / "ghosts/RacingLevel2.ghost"; }

    // A missing or refused file fails the test without stopping it, and the caller goes on with an
    // empty track.
    static GhostTrack readGhost(const test::TempDir& data) {
        std::string why;
        std::optional<GhostTrack> t = GhostFile::read(ghostFile(data), why);
        if (!t) ADD_FAILURE() << "no ghost: " << why;
        return t.value_or(GhostTrack{});
    }
    // ASSERT_TRUE needs a function returning void, and on failure it leaves this helper, not the
    // calling test.
    static void writeGhost(const test::TempDir& data, const GhostTrack& track) {
        std::string why;
        ASSERT_TRUE(GhostFile::write(ghostFile(data), track, why)) << why;
    }
};

TEST_F(GhostRaceTest, TheSecondRaceOfALevelRacesTheFirstWinsGhostAndTheReportSaysSo) {
    test::TempDir data;
    const Race first = race(data.path());
    ASSERT_TRUE(first.result.report.allWon()) << first.result.stages;
    // The times expected below come from the recording on disk, so the report and the log are
    // checked against what was really kept.
    const GhostTrack kept = readGhost(data);
    EXPECT_GT(kept.seconds(), 5);
    EXPECT_THAT(first.result.report.text(),
                HasSubstr(fmt::format("ghost: racing 2: no ghost yet; this run {:.2f} s, kept as the best", kept.seconds())));

    const Race second = race(data.path());
    ASSERT_TRUE(second.result.report.allWon()) << second.result.stages;
    EXPECT_TRUE(second.said(fmt::format("Ghost: racing level 2: racing the best run, {:.2f} s", kept.seconds())));
    EXPECT_THAT(second.result.report.text(),
                HasSubstr(fmt::format("ghost: racing 2: raced the ghost of the best run, {:.2f} s", kept.seconds())));
    EXPECT_THAT(second.result.stages, HasSubstr("racing 2: ghost: raced the ghost"));
    EXPECT_EQ(second.result.report.json()["levels"][0]["ghost"].get<std::string>(), second.result.report.levels[0].ghost);
}

// The ghost is drawn and timed only: the rivals, the triggers, the timer and
// the stored keys go as they go without it.
TEST_F(GhostRaceTest, ARaceWithAGhostIsTheRaceWithoutOneApartFromTheGhostsOwnLines) {
    // The ghost is copied into a fresh folder instead of racing twice in one. A second race there
    // would also start from the settings the first one stored, and the transcripts could differ
    // for that reason.
    test::TempDir recorded, withGhost, without;
    race(recorded.path());
    std::filesystem::create_directories(withGhost / "ghosts");
    std::filesystem::copy_file(ghostFile(recorded), ghostFile(withGhost));

    const Race a = race(withGhost.path()), b = race(without.path());
    // Without this check the comparison below would also pass if the ghost had been ignored.
    ASSERT_TRUE(a.said("racing the best run")) << "the ghost was not raced";
    // Takes the lines by value, leaving the transcript whole. Log lines carry "Ghost:" and stage
    // lines " ghost: ", hence the two patterns.
    const auto own = [](std::vector<std::string> lines) {
        std::erase_if(lines, [](const std::string& l) { return l.find("Ghost:") != std::string::npos || l.find(" ghost: ") != std::string::npos; });
        return lines;
    };
    EXPECT_EQ(own(a.transcript), own(b.transcript));
    EXPECT_GT(own(a.transcript).size(), 50u);  // the stages, the log and the writes of a whole level
    // Compares the report up to its first ghost line; a report without one is compared whole.
    const auto table = [](const AutoplayResult& r) {
        std::string t = r.report.text();
        return t.substr(0, t.find("ghost: "));
    };
    EXPECT_EQ(table(a.result), table(b.result));
}

TEST_F(GhostRaceTest, AFasterRunReplacesTheGhostAndASlowerOneLeavesIt) {
    test::TempDir first;
    race(first.path());
    const GhostTrack run = readGhost(first);  // the built-in player drives the same line every time

    struct Case {
        const char* what;
        // Counted in recorded steps of 33400 microseconds: 100 steps are 3.34 s and 50 are 1.67 s,
        // the differences the expected texts name. A negative count makes the ghost faster than
        // the run.
        int stepsSlower;  // of the kept ghost against the run
        const char* said;
        bool replaced;
    };
    const Case cases[] = {{"a slower ghost", 100, "a new best by 3.34 s", true},
                          {"a faster ghost", -50, "1.67 s behind the best", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir data;
        GhostTrack ghost = run;
        // A slower ghost waits at the start, its first pose repeated 100 times, then drives the
        // same line. For the faster one, subtracting -50 moves the iterator forward, so the first
        // 50 poses are dropped.
        if (c.stepsSlower > 0) ghost.poses.insert(ghost.poses.begin(), static_cast<std::size_t>(c.stepsSlower), run.poses.front());
        else ghost.poses.erase(ghost.poses.begin(), ghost.poses.begin() - c.stepsSlower);
        writeGhost(data, ghost);
        const Race r = race(data.path());
        EXPECT_TRUE(r.said(c.said));
        // Either way the file must hold one of two known tracks: the new run, equal to the first
        // since the driving repeats, or the planted ghost untouched.
        EXPECT_EQ(readGhost(data), c.replaced ? run : ghost);
        EXPECT_THAT(r.result.report.levels.at(0).ghost, HasSubstr(c.replaced ? "kept as the best" : "not better"));
    }
}

TEST_F(GhostRaceTest, ARecordingThatCannotBeRacedIsRefusedWithALineAndTheWinIsKeptInItsPlace) {
    test::TempDir first;
    race(first.path());
    const GhostTrack run = readGhost(first);
    struct Case {
        const char* what;
        // Called on a folder that already holds a good recording, and damages it in one way.
        std::function<void(const test::TempDir&)> spoil;
        const char* line;
    };
    const Case cases[] = {
        {"a byte changed",
         [](const test::TempDir& data) {
             // Opening for both reading and writing keeps the contents, where writing alone would
             // truncate the file. One byte changes and the length stays the same; the stream
             // closes at the end of the lambda, before the race reads the file.
             std::fstream f(ghostFile(data), std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(40);
             f.put('\x5A');
         },
         "error Ghost: DATA/ghosts/RacingLevel2.ghost refused: damaged (its checksum does not match); racing without a ghost"},
        // Sound, but of another physics step: it would run at another pace.
        {"another step",
         [&run](const test::TempDir& data) {
             // Written through GhostFile::write, so the file passes the checksum and is refused
             // for its step instead.
             GhostTrack other = run;
             other.stepMicros = 20000;
             writeGhost(data, other);
         },
         "error Ghost: DATA/ghosts/RacingLevel2.ghost refused: recorded with a step of 20000 microseconds, the game "
         "steps 33400; racing without a ghost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir data;
        std::filesystem::create_directories(data / "ghosts");
        std::filesystem::copy_file(ghostFile(first), ghostFile(data));
        c.spoil(data);
        const Race r = race(data.path());
        EXPECT_TRUE(r.said(c.line));
        EXPECT_FALSE(r.said("racing the best run"));
        EXPECT_THAT(r.result.report.levels.at(0).ghost, HasSubstr("the kept run was refused"));
        // The refused file has been overwritten by the new win, which equals the run that was
        // recorded first.
        EXPECT_EQ(readGhost(data), run);
    }
}

TEST_F(GhostRaceTest, SledgeLevelsHaveAGhostOnlyWhenThePlayerHasSwitchedThemOn) {
    // The off case leaves the key unset, so it also checks that sledge ghosts are off by default.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        test::TempDir data;
        if (on) {
            Log log;
            // The store is a temporary, destroyed at the end of this statement, so it is gone
            // before the race opens its application on the same folder.
            SettingsStore(data / "settings.db", log).setInt(GhostRun::kSledgeAndTruckKey, 1);
        }
        const Race first = race(data.path(), {AvailableMode::SLEDGE_MODE, 0});
        ASSERT_TRUE(first.result.report.allWon()) << first.result.stages;
        EXPECT_EQ(std::filesystem::exists(data / "ghosts/SledgeLevel0.ghost"), on);
        EXPECT_EQ(first.result.report.levels.at(0).ghost.empty(), !on);
        // The second race tells whether the first one's recording is used: with the setting off
        // there is no file to race, and the line must be absent.
        const Race second = race(data.path(), {AvailableMode::SLEDGE_MODE, 0});
        EXPECT_EQ(second.said("Ghost: sledge level 0: racing the best run"), on);
    }
}

}  // namespace
}  // namespace yt
