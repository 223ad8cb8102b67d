// The readers of outside input that need the game, fed hostile input: scenario
// scripts, run as `yuletide run` runs them, and the level keys of the settings
// store, read by the content's gameplay scene. The outcome is always a clear
// error line (or a clear refusal) and a game that goes on running.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/scenario/ScenarioRunner.h"
#include "game/level/GameManager.h"
#include "support/GamePlayFixture.h"
#include "support/HostileInput.h"

namespace yt::test {
namespace {

// Which reader a case is for; HostileContentInput::read sends the input to the matching method.
enum class Reader { Script, LevelKey, ContentFile };

// Gives the first half of a test's name, so the strings keep to letters, which gtest accepts in
// names.
const char* readerName(Reader r) {
    switch (r) {
        case Reader::Script: return "script";
        case Reader::LevelKey: return "levelkey";
        case Reader::ContentFile: return "contentfile";
    }
    return "?";
}

using Hostile = HostileCase<Reader>;

// The table is built at the first call and lives as long as the program, so the reference stays
// good after the suite has been instantiated from it.
const std::vector<Hostile>& cases() {
    using R = Reader;
    // A row gives the reader, the name, a function that makes the input, whether the input is to
    // be taken, and a piece of the error line to expect, empty where there is none to look for.
    // Inputs are functions, so the megabyte line and the 200,000 brackets are built when a case
    // asks for them and not with the table. Some numbers sit just past a limit: 4294967296 is
    // 2^32, one more than 32 bits can hold.
    static const std::vector<Hostile> table = {
        // Scenario scripts.
        {R::Script, "invalid_utf8_in_a_text", [] { return std::string("expect no-log \"bad \xc3\x28 text\"\n"); }, true, ""},
        {R::Script, "frames_beyond_64_bits", [] { return std::string("frames 99999999999999999999\n"); }, false,
         "'frames' wants a whole number of 0 or more"},
        {R::Script, "negative_frames", [] { return std::string("frames -5\n"); }, false,
         "'frames' wants a whole number of 0 or more"},
        {R::Script, "wait_beyond_double", [] { return std::string("wait 1e999\n"); }, false,
         "'wait' wants a number where it found '1e999'"},
        {R::Script, "wait_below_double", [] { return std::string("wait 1e-400\n"); }, false,
         "'wait' wants a number where it found '1e-400'"},
        {R::Script, "frametime_below_double", [] { return std::string("frametime 5e-324\n"); }, false,
         "'frametime' wants a number where it found '5e-324'"},
        {R::Script, "frametime_zero", [] { return std::string("frametime 0\n"); }, false,
         "the frame time must be above 0"},
        {R::Script, "pref_beyond_32_bits", [] { return std::string("prefs set SL 4294967296\n"); }, false,
         "a setting is a 32-bit integer"},
        {R::Script, "value_nested_100k_deep", [] {
             // The value is 100,000 opening brackets and as many closing ones, so a parser that
             // recursed without a bound could run out of stack.
             return "start\nset @Text Text.text " + repeat("[", 100'000) + repeat("]", 100'000) + "\n";
         }, false, "Text.text"},
        {R::Script, "a_line_of_a_megabyte", [] { return "expect log \"" + std::string(1 << 20, 'x') + "\"\n"; }, false,
         "no such line was written"},
        // Level keys out of range: the nearest level is set up.
        {R::LevelKey, "sledge_level_minus_one", [] { return std::string("SledgeLevel=-1"); }, true,
         "\"SledgeLevel\" is -1, outside the levels 0 to 9; setting up level 0"},
        {R::LevelKey, "sledge_level_int_min", [] { return std::string("SledgeLevel=-2147483648"); }, true,
         "\"SledgeLevel\" is -2147483648"},
        {R::LevelKey, "truck_level_int_max", [] { return std::string("TruckLevel=2147483647"); }, true,
         "\"TruckLevel\" is 2147483647, outside the levels 0 to 9; setting up level 9"},
        {R::LevelKey, "racing_level_ten", [] { return std::string("RacingLevel=10"); }, true, "setting up level 9"},
        {R::LevelKey, "fly_level_huge", [] { return std::string("FlyLevel=1000000"); }, true, "setting up level 9"},
        {R::LevelKey, "sledge_vehicle_huge", [] { return std::string("pointer=2147483647"); }, true, "using entry 0"},
        {R::LevelKey, "sledge_vehicle_negative", [] { return std::string("pointer=-7"); }, true, "using entry 0"},
        // What lies at the place of a file a run reads: "READER:WHAT", WHAT a
        // FIFO (which would hang the read) or a link to /dev/zero (which would
        // fill memory).
        {R::ContentFile, "service_settings_a_fifo", [] { return std::string("services:fifo"); }, false,
         "services.json (it is a FIFO, not a regular file)"},
        {R::ContentFile, "service_settings_dev_zero", [] { return std::string("services:zero"); }, false,
         "services.json (it is a link to a character device, not a regular file)"},
        {R::ContentFile, "script_scenes_a_fifo", [] { return std::string("scenes:fifo"); }, false,
         "is a FIFO, not a regular file"},
        {R::ContentFile, "script_scenes_dev_zero", [] { return std::string("scenes:zero"); }, false,
         "is a link to a character device, not a regular file"},
    };
    return table;
}

// Turns one row into an Outcome: whether the input was taken, and the error lines it caused. The
// game fixture beneath supplies the engine, the log, the settings store and the data folder that
// the hostile files are put in.
class HostileContentInput : public GamePlayTest, public ::testing::WithParamInterface<Hostile> {
protected:
    Outcome read(const Hostile& h, const std::string& input) {
        switch (h.reader) {
            case Reader::Script: return readScript(input);
            case Reader::LevelKey: return playWithKey(input);
            case Reader::ContentFile: return readContentFile(input);
        }
        return {};
    }

    std::vector<std::string> logErrors() const { return log.errors(); }

    // A script is run as `yuletide run` runs it; the transcript's FAIL and
    // ERROR lines are its error lines.
    Outcome readScript(const std::string& text) {
        // The stream is a temporary that closes at the end of its statement, so the whole script
        // is on disk before the runner opens it.
        const auto file = data.path() / "hostile.yts";
        { std::ofstream(file, std::ios::binary) << text; }
        ScenarioOptions options;
        options.contentFolder = contentFolder();
        options.dataFolder = data.path() / "script-data";
        const ScenarioResult r = ScenarioRunner(TypeRegistry::global(), options).run(file, "hostile.yts");
        Outcome out;
        out.accepted = r.exitCode == 0;
        // With position 0, rfind can match just at the start of a line, so a FAIL quoted further
        // along is not counted.
        std::istringstream lines(r.transcript);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("FAIL ", 0) == 0 || line.rfind("ERROR ", 0) == 0) out.errors.push_back(line);
        return out;
    }

    // Puts something other than a regular file where a file is expected, then has it read. For
    // "scenes:fifo" the part before the colon picks the reader and the name Hostile.json, the part
    // after it a FIFO; nothing writes to that FIFO, so a plain blocking read of it would not come
    // back.
    Outcome readContentFile(const std::string& input) {
        const std::string which = input.substr(0, input.find(':')), what = input.substr(input.find(':') + 1);
        const auto file = data.path() / (which == "services" ? "services.json" : "Hostile.json");
        if (what == "fifo") EXPECT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else std::filesystem::create_symlink("/dev/zero", file);
        if (which == "scenes") {
            // The refusal's reason is the run's own error line, before the FAIL that points at it.
            const auto script = data.path() / "hostile.yts";
            { std::ofstream(script) << "scenes Hostile.json\n"; }
            ScenarioOptions options;
            options.contentFolder = contentFolder();
            options.dataFolder = data.path() / "script-data";
            const ScenarioResult r = ScenarioRunner(TypeRegistry::global(), options).run(script, "hostile.yts");
            Outcome out;
            out.accepted = r.exitCode == 0;
            std::istringstream lines(r.transcript);
            for (std::string line; std::getline(lines, line);)
                if (line.find(" error ") != std::string::npos || line.rfind("FAIL ", 0) == 0) out.errors.push_back(line);
            return out;
        }
        Outcome out;
        // Whatever was logged before is dropped, so the errors gathered below date from the
        // settings read.
        log.clear();
        out.accepted = Application::applyServiceSettings(engine, file);
        out.errors = logErrors();
        return out;
    }

    // "KEY=VALUE" in the store, then the level of the key's mode is played.
    Outcome playWithKey(const std::string& input) {
        // Splits at the first equals sign: "SledgeLevel=-1" gives the key SledgeLevel and the
        // value -1.
        const std::string key = input.substr(0, input.find('='));
        // std::stoi throws beyond the range of int, so the rows go as far as its usual limits,
        // -2147483648 and 2147483647, and no further.
        const int value = std::stoi(input.substr(input.find('=') + 1));
        // A key that belongs to no mode leaves sledge mode standing. The loop does not stop at a
        // match, so if modes shared a key, the last one listed would be played.
        AvailableMode mode = AvailableMode::SLEDGE_MODE;
        for (AvailableMode m : {AvailableMode::SLEDGE_MODE, AvailableMode::RACING_MODE, AvailableMode::TRUCK_MODE,
                                AvailableMode::FLY_MODE})
            if (SavedProgress::of(m).currentLevel == key || SavedProgress::of(m).vehicle == key) mode = m;
        // A level value is handed to play as the level. A vehicle key has to be in the store
        // before play, which then gets level 0.
        const bool isLevelKey = SavedProgress::of(mode).currentLevel == key;
        if (!isLevelKey) prefs().setInt(key, value);
        GameManager& gm = play(mode, isLevelKey ? value : 0);
        Outcome out;
        // Taken means that a level was set up, even if it is not the one the value asked for. In
        // fly mode the level root is not required.
        out.accepted = mode == AvailableMode::FLY_MODE || gm.levelRoot() != nullptr;
        EXPECT_NE(gm.player.get(), nullptr) << "someone to play";
        // Two seconds of play let trouble from a bad level or vehicle show after the set-up; the
        // game scene must still be the active one then.
        runSeconds(2);
        EXPECT_EQ(engine.scenes().activeSceneName(), "GamePlay");
        out.errors = logErrors();
        return out;
    }
};

TEST_P(HostileContentInput, IsRefusedOrTakenSafelyWithAClearErrorLine) {
    const Hostile& h = GetParam();
    expectTakenSafely(h, read(h, h.input()));
    // Whatever came in, the engine still runs frames.
    frames(2);
}

INSTANTIATE_TEST_SUITE_P(EveryReader, HostileContentInput, ::testing::ValuesIn(cases()),
                         [](const auto& p) {
                             // Joins reader and case, as in script_negative_frames; gtest wants
                             // names that are unique and made of letters, digits and underscores.
                             return std::string(readerName(p.param.reader)) + "_" + p.param.name;
                         });

}  // namespace
}  // namespace yt::test
