#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/desktop/SoundPlayer.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/AudioSystem.h"
#include "support/TestScene.h"

namespace yt {
namespace {

// SDL's dummy audio driver mixes without a sound card.
class SoundPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

    Engine engine;
    SoundPlayer player{std::filesystem::path(YT_SOURCE_DIR) / "content" / "sounds"};
    AudioSource* music = nullptr;
    AudioSource* clicks = nullptr;

    void SetUp() override {
        ASSERT_TRUE(player.open()) << SDL_GetError();
        test::loadScene(engine, "Menu", [&](Scene& s) {
            music = &s.createObject("Music").addComponent<AudioSource>();
            music->clip.name = "MenuMusic";
            music->loop = true;
            clicks = &s.createObject("SFXmanager").addComponent<AudioSource>();
            clicks->playOnAwake = false;
        });
    }
};

TEST_F(SoundPlayerTest, APlayingLoopSoundsWhileItsSourceIsOnAndEnabled) {
    engine.runFrame(1.0 / 60);
    player.update(engine);
    EXPECT_THAT(player.sounding(), ::testing::ElementsAre("Music#MenuMusic"));
    music->setEnabled(false);  // as the pause does to the level audio
    player.update(engine);
    EXPECT_TRUE(player.sounding().empty());
    music->setEnabled(true);
    music->play();
    player.update(engine);
    EXPECT_EQ(player.sounding().size(), 1u);
}

TEST_F(SoundPlayerTest, AClickIsPlayedOnceAndAClipWithoutAFileStaysSilent) {
    player.update(engine);
    clicks->playOneShot(AudioClip{"Click"});
    clicks->playOneShot(AudioClip{"NoSuchSound"});
    player.update(engine);
    EXPECT_EQ(player.oneShotsPending(), 1u);
}

TEST_F(SoundPlayerTest, TheGlobalPauseIsFollowed) {
    AudioSystem::of(engine).setPaused(true);
    player.update(engine);
    EXPECT_TRUE(player.paused());
    AudioSystem::of(engine).setPaused(false);
    player.update(engine);
    EXPECT_FALSE(player.paused());
}

TEST_F(SoundPlayerTest, TheGameIsSilentWhileTheApplicationIsInTheBackground) {
    engine.setBackgrounded("full-screen ad", true);
    player.update(engine);
    EXPECT_TRUE(player.paused());
    engine.setBackgrounded("full-screen ad", false);
    player.update(engine);
    EXPECT_FALSE(player.paused());
}

}  // namespace
}  // namespace yt
