/*
 * Edits files in a temporary content folder while a game runs and checks what the reloader makes
 * of each edit. The fixture writes one scene, registers it and loads it; a test then builds its
 * reloader, changes files and takes turns between a frame and a poll until the effect shows. The
 * reloader is built before the edit, because what is already in the folder when watching starts
 * does not count as a change. Results are read from the running scene, the captured log and the
 * problem text meant for the screen. The last test polls a watcher alone, without an engine.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>

#include <fmt/format.h>

#include "app/Application.h"
#include "app/ContentWatcher.h"
#include "app/SceneReloader.h"
#include "platform/core/Engine.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/scenes/SceneLibrary.h"
#include "support/TempDir.h"

namespace yt {
namespace {

// A content folder of one scene, a house and a coin, run headless with
// --watch's reloader polled every frame, as the window polls it.
struct SceneReloaderTest : ::testing::Test {
    // The scene files name their components by type, so the types have to be registered before the
    // first file is read. The registry is global, so once for the suite is enough.
    static void SetUpTestSuite() { Application::registerTypes(TypeRegistry::global()); }

    test::TempDir content;
    Engine engine;
    // Declared after the engine because it is built on the engine's log; members are destroyed in
    // reverse order, so the capture goes first.
    LogCapture log{engine.log()};
    std::filesystem::path file;

    void SetUp() override {
        std::filesystem::create_directories(content / "scenes");
        std::filesystem::create_directories(content / "models");
        file = content / "scenes/Town.json";
        write(houseAt(10));
        // The library has to know the file before the scene can be loaded by name; the name is the
        // file's stem, Town. An empty result means the file was accepted.
        ASSERT_TRUE(SceneLibrary::of(engine).addFile(file).empty());
        engine.scenes().load("Town");
        engine.runFrame(1.0 / 60);
    }

    static std::string houseAt(int x) {
        // In a fmt string a doubled brace stands for a single one, so the lone {} is the one place
        // filled in: houseAt(25) puts the house at [25, 0, 4].
        return fmt::format(R"({{ "objects": [
  {{ "name": "House", "transform": {{ "position": [{}, 0, 4] }}, "components": [ {{ "type": "Look", "shape": "house" }} ] }},
  {{ "name": "Coin", "transform": {{ "position": [0, 1, 0] }} }}
] }})",
                           x);
    }
    // The stream is a temporary, closed at the end of the statement, so the whole text is in the
    // file before the next poll can look at it.
    void write(const std::string& text) const { std::ofstream(file) << text; }

    // Looks the house up anew at each call, since a pointer kept across a reload could be stale.
    // Without a house it gives -1, a place no test uses.
    float houseX() {
        const SceneObject* house = engine.scenes().activeScene()->find("House");
        return house ? house->transform().position().x : -1;
    }
    // Frames until `done`, at most ten: an edit is seen by the next poll.
    template <class F>
    bool framesUntil(SceneReloader& reloader, F done) {
        for (int i = 0; i < 10; ++i) {
            engine.runFrame(1.0 / 60);
            // Polled after the frame and before the check, so a reload that needs a further frame
            // to show is caught on the next turn.
            reloader.poll();
            if (done()) return true;
        }
        return false;
    }
};

TEST_F(SceneReloaderTest, AHouseMovedInTheSceneFileStandsThereInTheNextFrames) {
    SceneReloader reloader(engine, content.path());
    EXPECT_EQ(houseX(), 10);
    write(houseAt(25));
    EXPECT_TRUE(framesUntil(reloader, [&] { return houseX() == 25; }));
    EXPECT_TRUE(log.containsSubstring("Watch: " + file.string() + " read again; Town loaded again from its start"));
    EXPECT_EQ(reloader.shownProblem(), "");
}

TEST_F(SceneReloaderTest, AnInvalidEditLeavesTheSceneRunningWithTheProblemInTheLogAndOnScreen) {
    SceneReloader reloader(engine, content.path());
    struct Case {
        const char* what;
        std::string text;
        const char* problem;
    };
    // The first text breaks the JSON itself: column 36 is the brace that opens the second object,
    // where a comma was due. The second is valid JSON and fails only on its component type.
    const Case cases[] = {
        {"a comma left out", R"({ "objects": [ { "name": "House" } { "name": "Coin" } ] })", "Town.json: line 1, column 36: not valid JSON"},
        {"a component that does not exist", R"({ "objects": [ { "name": "House", "components": [ { "type": "Hause" } ] } ] })",
         "Hause"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the error of the case before would end the wait at once and spoil the count
        // of one.
        log.clear();
        write(c.text);
        EXPECT_TRUE(framesUntil(reloader, [&] { return !log.errors().empty(); }));
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find(c.problem), std::string::npos) << log.errors()[0];
        EXPECT_NE(log.errors()[0].find("; the scene runs on as it was"), std::string::npos);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the text begins with the words.
        EXPECT_EQ(reloader.shownProblem().rfind("Not reloaded: " + file.string(), 0), 0u) << reloader.shownProblem();
        EXPECT_EQ(engine.scenes().activeSceneName(), "Town");
        EXPECT_EQ(houseX(), 10);
    }
    // The edit put right: the scene comes back with it, the problem goes.
    write(houseAt(30));
    EXPECT_TRUE(framesUntil(reloader, [&] { return houseX() == 30; }));
    EXPECT_EQ(reloader.shownProblem(), "");
}

TEST_F(SceneReloaderTest, AnotherSceneIsReadAgainForItsNextLoadAndAModelChangeIsSaid) {
    SceneReloader reloader(engine, content.path());
    const std::filesystem::path other = content / "scenes/Shop.json";
    std::ofstream(other) << R"({ "objects": [ { "name": "Counter" } ] })";
    std::ofstream(content / "models/house.glb") << "glTF";
    // Both files are written before the first poll and only the model's line is waited for, so the
    // scene's line must have come by then too.
    EXPECT_TRUE(framesUntil(reloader, [&] { return log.containsSubstring("models/house.glb"); }));
    EXPECT_TRUE(log.containsSubstring("Watch: " + other.string() + " read again; Shop is built from it at its next load"));
    EXPECT_TRUE(log.containsSubstring("house.glb changed; it is read at the next start"));  // no renderer here
    EXPECT_EQ(engine.scenes().activeSceneName(), "Town");
    // Shop was never added to the library by the test; that it loads with its counter shows that
    // the reloader registered the new file.
    engine.scenes().load("Shop");
    engine.runFrame(1.0 / 60);
    EXPECT_NE(engine.scenes().activeScene()->find("Counter"), nullptr);
}

// A changed effect or piece of music goes to the sound player, a model to
// the renderer; a file one cannot use is said, the old one kept.
TEST_F(SceneReloaderTest, AChangedSoundOrModelGoesToWhatPlaysOrDrawsIt) {
    std::filesystem::create_directories(content / "sounds/music");
    std::vector<std::string> reread;
    // Stands in for both the sound player and the renderer and notes each file as folder/name. It
    // fills in the reason even when it succeeds, so the reason may count only when the result is
    // false.
    const auto reader = [&](const std::filesystem::path& f, std::string& why) {
        reread.push_back(f.parent_path().filename().string() + "/" + f.filename().string());
        why = "it is no sound";
        return f.stem() != "Broken";
    };
    SceneReloader reloader(engine, content.path(), reader, reader);
    std::ofstream(content / "sounds/CoinChime.ogg") << "new";
    std::ofstream(content / "sounds/music/MenuMusic.ogg") << "new";
    std::ofstream(content / "models/house.glb") << "glTF";
    std::ofstream(content / "sounds/notes.txt") << "not a clip";
    EXPECT_TRUE(framesUntil(reloader, [&] { return reread.size() == 3; }));
    // The order in which changes are handed over is not part of the test. The text file is missing
    // from the expected list because it is no clip.
    std::sort(reread.begin(), reread.end());
    EXPECT_EQ(reread, (std::vector<std::string>{"models/house.glb", "music/MenuMusic.ogg", "sounds/CoinChime.ogg"}));
    EXPECT_TRUE(log.containsSubstring("Watch: " + (content / "sounds/CoinChime.ogg").string() + " read again"));
    std::ofstream(content / "sounds/Broken.ogg") << "bad";
    EXPECT_TRUE(framesUntil(reloader, [&] { return reread.size() == 4; }));
    EXPECT_TRUE(log.containsSubstring("Broken.ogg: it is no sound; the sound plays as it was"));
    EXPECT_NE(reloader.shownProblem().find("Broken.ogg"), std::string::npos);
}

TEST(ContentWatcher, NothingChangedIsNothingToDo) {
    test::TempDir content;
    std::filesystem::create_directories(content / "scenes");
    std::string why;
    ContentWatcher watcher(content.path(), why);
    EXPECT_EQ(why, "");
    EXPECT_TRUE(watcher.poll().empty());
    std::ofstream(content / "scenes/A.json") << "{}";
    std::ofstream(content / "scenes/A.json") << "{ }";  // twice before a poll: once
    // A poll hands over each changed path once and forgets it, which is why the next one is empty.
    EXPECT_EQ(watcher.poll(), std::vector<std::filesystem::path>{content / "scenes/A.json"});
    EXPECT_TRUE(watcher.poll().empty());
}

}  // namespace
}  // namespace yt
