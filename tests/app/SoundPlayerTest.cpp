/*
 * Runs the desktop sound player against scenes and clip files and checks which loops, single
 * effects and music it has sounding. Control runs one way: a frame of the engine changes the audio
 * sources, then the player's update reads the engine and starts, scales, pauses or stops sounds to
 * match, so a change can be heard only after the next update. Some tests use a small menu scene
 * built here, some a folder of unusable files, the rest the game's own levels. The audio subsystem
 * has to be running before a player is opened, so each suite starts it first and shuts it down
 * last.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "app/desktop/SoundPlayer.h"
#include "game/level/SFXmanager.h"
#include "platform/kits/ControlInput.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/AudioSystem.h"
#include "support/GamePlayFixture.h"
#include "support/TempDir.h"
#include "support/TestScene.h"

namespace yt {
namespace {

using ::testing::ElementsAre;

// SDL's dummy audio driver mixes without a sound card. What the player plays
// is checked twice: in its own state, and in SDL_mixer's.
class SoundPlayerTest : public test::GamePlayTest {
protected:
    static void SetUpTestSuite() {
        // SDL reads the driver's name while the audio subsystem starts, so it has to be set before
        // the next line.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

    SoundPlayer player{test::contentFolder() / "sounds"};
    std::vector<std::string> heard;  // pieces and effects started once, in order

    void SetUp() override {
        GamePlayTest::SetUp();
        ASSERT_TRUE(player.open()) << SDL_GetError();
    }

    // Updates the player once without moving the game on, then notes what that update started,
    // pieces before effects. Updates made past this helper leave no trace in the list.
    void hear() {
        player.update(engine);
        for (const auto& p : player.scape().stings) heard.push_back(p.clip);
        for (const auto& p : player.scape().shots) heard.push_back(p.clip);
    }
    // The game and the player, a frame at a time.
    void listen(double seconds) {
        // Measured in real time, which goes on while a level is paused and game time stands still;
        // fades can therefore be waited out during a pause. At least one frame is run, however
        // short the time.
        const double until = engine.time().realTime() + seconds;
        do {
            frames(1);
            hear();
        } while (!Time::reached(engine.time().realTime(), until));
    }
    // Finds a loop by the path of the object its source is on, and gives a copy that later updates
    // do not change. No loop there gives an empty result, so tests assert on it before reading its
    // fields.
    std::optional<SoundPlayer::LoopState> loop(const std::string& path) const {
        for (const auto& l : player.state().loops)
            if (l.path == path) return l;
        return std::nullopt;
    }
    // The mixer counts volume in whole steps up to MIX_MAX_VOLUME, which is 128: 0.5 becomes 64
    // and 0.125 becomes 16.
    static int mixVolume(float v) { return static_cast<int>(std::lround(v * MIX_MAX_VOLUME)); }
};

// --- Scenes built here --------------------------------------------------------

class SoundPlayerInAMenu : public SoundPlayerTest {
protected:
    // The scene owns the sources; these pointers hold only while the menu scene is loaded.
    AudioSource* music = nullptr;
    AudioSource* showroom = nullptr;  // bells on nothing that moves
    AudioSource* clicks = nullptr;

    void SetUp() override {
        SoundPlayerTest::SetUp();
        test::loadScene(engine, "Menu", [&](Scene& s) {
            music = &s.createObject("Music").addComponent<AudioSource>();
            music->clip.name = "MenuMusic";
            music->loop = true;
            showroom = &s.createObject("CarSound").addComponent<AudioSource>();
            showroom->clip.name = "SledgeBells";
            showroom->loop = true;
            // Half volume, so that a scene volume left out of the sum would show in the tests.
            showroom->volume = 0.5f;
            clicks = &s.createObject("SFXmanager").addComponent<AudioSource>();
            // This source has no clip of its own; it sounds only through playOneShot.
            clicks->playOnAwake = false;
        });
        frames(1);
    }
};

TEST_F(SoundPlayerInAMenu, ALoopingEffectSoundsWhileItsSourceIsOnAndEnabled) {
    hear();
    ASSERT_TRUE(loop("CarSound"));
    EXPECT_EQ(loop("CarSound")->clip, "SledgeBells");
    EXPECT_FLOAT_EQ(loop("CarSound")->volume, 0.5f);
    // Kept aside because the loop leaves the player's state when it stops, and the mixer must
    // still be asked about its channel.
    const int channel = loop("CarSound")->channel;
    EXPECT_TRUE(Mix_Playing(channel));
    // A volume of -1 asks for the current one without changing it; here 64 is expected.
    EXPECT_EQ(Mix_Volume(channel, -1), mixVolume(0.5f));

    showroom->setEnabled(false);  // as the pause does to the level audio
    hear();
    EXPECT_FALSE(loop("CarSound"));
    EXPECT_FALSE(Mix_Playing(channel));

    showroom->setEnabled(true);
    hear();
    EXPECT_TRUE(loop("CarSound"));
}

TEST_F(SoundPlayerInAMenu, ALoopingPieceIsTheMusicAndFadesInAndOut) {
    hear();
    EXPECT_EQ(player.state().music, "MenuMusic");
    EXPECT_FALSE(player.state().once);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(loop("Music"));  // music is not an effect loop
    // The extra 0.05 s carries the run past the end of the fade, which moves on in steps of a
    // frame.
    listen(SoundPlayer::kFadeIn + 0.05);
    EXPECT_FLOAT_EQ(player.state().musicVolume, 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);

    music->setEnabled(false);
    listen(SoundPlayer::kFadeOut / 2);
    EXPECT_EQ(player.state().music, "MenuMusic");  // fading out
    // A bound and not an exact value, since the fade moves by whole frames: about half of it has
    // run, and the volume started from 1.
    EXPECT_LT(player.state().musicVolume, 0.6f);
    listen(SoundPlayer::kFadeOut / 2 + 0.05);
    EXPECT_EQ(player.state().music, "");
    EXPECT_FALSE(Mix_PlayingMusic());
}

TEST_F(SoundPlayerInAMenu, AClickIsPlayedOnceAndAClipWithoutAFileStaysSilentWithOneErrorLine) {
    hear();
    clicks->playOneShot(AudioClip{"Click"});
    clicks->playOneShot(AudioClip{"NoSuchSound"});
    hear();
    // The clip without a file does not count as started.
    EXPECT_EQ(player.state().shotsStarted, 1);
    EXPECT_EQ(Mix_Playing(-1), 2);  // the showroom's bells and the click; the music has a channel of its own
    // Asked for a second time to show that the error line comes once per clip, not once per play.
    clicks->playOneShot(AudioClip{"NoSuchSound"});
    hear();
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors(), ElementsAre(::testing::HasSubstr("\"NoSuchSound\" is silent")));
}

// Sound files that are not what they seem: a FIFO (which would hang the
// frame), a device, a file past its size limit. Each clip is silent, with one
// line naming its own file and why.
class HostileSoundFiles : public test::GamePlayTest {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
    }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }

    test::TempDir sounds;
    // Built in SetUp and not with the fixture, so that the bad files are in the folder before the
    // player is given it.
    std::optional<SoundPlayer> player;
    AudioSource* music = nullptr;
    AudioSource* clicks = nullptr;

    void SetUp() override {
        GamePlayTest::SetUp();
        std::filesystem::create_directories(sounds / "music");
        ASSERT_EQ(::mkfifo((sounds / "Fifo.ogg").c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo((sounds / "music" / "FifoMusic.ogg").c_str(), 0600), 0);
        // The link's name looks like a clip, but reading its target would never come to an end;
        // the check has to follow the link.
        std::filesystem::create_symlink("/dev/zero", sounds / "Zero.ogg");
        // One byte past each limit, the smallest size that must be refused.
        for (const auto& [name, size] : {std::pair{"Big.ogg", SoundPlayer::kMaxEffectBytes + 1},
                                         std::pair{"music/BigMusic.ogg", SoundPlayer::kMaxMusicBytes + 1}}) {
            { std::ofstream(sounds / name) << "OggS"; }
            // The inner block has closed the stream by now, so the four bytes are written before
            // the file is stretched. The size grows without the disk space being used.
            std::filesystem::resize_file(sounds / name, size);  // sparse
        }
        // A regular file of modest size, so it gets past the checks on kind and size and fails
        // only when it is opened as music.
        std::ofstream(sounds / "music" / "Garbage.ogg") << "not a sound at all";
        player.emplace(sounds.path());
        ASSERT_TRUE(player->open()) << SDL_GetError();
        test::loadScene(engine, "Menu", [&](Scene& s) {
            music = &s.createObject("Music").addComponent<AudioSource>();
            music->loop = true;
            music->playOnAwake = false;
            clicks = &s.createObject("SFXmanager").addComponent<AudioSource>();
            clicks->playOnAwake = false;
        });
        frames(1);
    }
    void TearDown() override {
        // The fixture's members outlive TearDown, so the player is destroyed by hand to go before
        // the game it was reading.
        player.reset();
        GamePlayTest::TearDown();
    }
};

TEST_F(HostileSoundFiles, EachIsSilentWithOneLineNamingItsFile) {
    const std::string folder = sounds.path().string();
    // The limits are spelt out in the expected lines, 1048576 being 1 << 20 and 16777216 being 1
    // << 24, so a change to either constant needs a change here. Garbage's line stops at the colon
    // because the reason after it comes from the decoder.
    const struct {
        const char* clip;
        bool isMusic;
        std::string line;
    } cases[] = {
        {"Fifo", false, folder + "/Fifo.ogg is a FIFO, not a regular file"},
        {"Zero", false, folder + "/Zero.ogg is a link to a character device, not a regular file"},
        {"Big", false, folder + "/Big.ogg is larger than 1048576 bytes"},
        {"FifoMusic", true, folder + "/music/FifoMusic.ogg is a FIFO, not a regular file"},
        {"BigMusic", true, folder + "/music/BigMusic.ogg is larger than 16777216 bytes"},
        {"Garbage", true, folder + "/music/Garbage.ogg: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        log.clear();
        // The folder a file lies in decides this, even when the file cannot be played.
        EXPECT_EQ(player->isMusic(c.clip), c.isMusic);
        if (c.isMusic) {
            music->clip.name = c.clip;
            music->play();
        } else {
            clicks->playOneShot(AudioClip{c.clip});
        }
        // Two updates while the clip is still wanted: a player that tried again at each update
        // would log a second line and fail the check below.
        for (int i = 0; i < 2; ++i) {
            frames(1);
            player->update(engine);
        }
        EXPECT_THAT(log.errors(), ElementsAre(::testing::HasSubstr("sound: the clip \"" + std::string(c.clip) +
                                                                   "\" is silent: " + c.line)));
        // A source left playing would still ask for its clip in the next case.
        if (c.isMusic) music->stop();
    }
    EXPECT_EQ(player->state().shotsStarted, 0);
    EXPECT_EQ(player->state().music, "");
}

// With --watch a clip's file made good is heard at once; one still bad
// leaves the sound as it was, with the reason.
TEST_F(HostileSoundFiles, AClipMadeGoodIsHeardOnceItIsReadAgain) {
    // Asks for the effect whose file is too big, then gives the player one update to act on it.
    const auto click = [&] {
        clicks->playOneShot(AudioClip{"Big"});
        frames(1);
        player->update(engine);
    };
    click();
    EXPECT_EQ(player->state().shotsStarted, 0);
    std::string why;
    // The file has not changed yet, so reading it again fails and gives the same reason as before.
    EXPECT_FALSE(player->reread(sounds / "Big.ogg", why));
    EXPECT_NE(why.find("is larger than 1048576 bytes"), std::string::npos) << why;
    std::filesystem::copy_file(test::contentFolder() / "sounds" / "Click.ogg", sounds / "Big.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(player->reread(sounds / "Big.ogg", why)) << why;
    // Drops the line from the first, failed click, so that the empty log below speaks only of the
    // clip made good.
    log.clear();
    click();
    EXPECT_EQ(player->state().shotsStarted, 1);
    EXPECT_EQ(log.errors(), std::vector<std::string>{});
    // A piece of music is opened anew when next wanted.
    std::filesystem::copy_file(test::contentFolder() / "sounds" / "music" / "MenuMusic.ogg", sounds / "music" / "Garbage.ogg",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_TRUE(player->reread(sounds / "music" / "Garbage.ogg", why)) << why;
    music->clip.name = "Garbage";
    music->play();
    for (int i = 0; i < 2; ++i) {
        frames(1);
        player->update(engine);
    }
    EXPECT_EQ(player->state().music, "Garbage");
}

TEST_F(SoundPlayerInAMenu, TheGlobalPausePausesTheMusicAndTheLoopsWhereTheyAreAndLetsClicksThrough) {
    hear();
    const int bells = loop("CarSound")->channel;
    // The pause belongs to the audio system as a whole; the sources stay enabled, which is why
    // loops and music are held in place and not ended.
    AudioSystem::of(engine).setPaused(true);  // the cross-promotion panel
    hear();
    EXPECT_TRUE(player.state().paused);
    EXPECT_TRUE(Mix_PausedMusic());
    EXPECT_TRUE(Mix_Paused(bells));
    EXPECT_EQ(player.state().music, "MenuMusic");  // held, not stopped
    clicks->playOneShot(AudioClip{"Click"});
    hear();
    // An effect asked for during the pause starts at once and is not kept back until the pause
    // ends.
    EXPECT_EQ(player.state().shotsStarted, 1);
    EXPECT_EQ(Mix_Paused(-1), 1);  // the loop, not the click

    AudioSystem::of(engine).setPaused(false);
    hear();
    EXPECT_FALSE(player.state().paused);
    EXPECT_FALSE(Mix_PausedMusic());
    EXPECT_FALSE(Mix_Paused(bells));
}

TEST_F(SoundPlayerInAMenu, ThePlayersVolumesScaleThoseOfTheScene) {
    // The last pair is out of range on both sides: 2 is held to 1 and -1 to 0. The pairs with a
    // zero check that music and effects are scaled apart from each other.
    const struct {
        float music, effects;
    } cases[] = {{1, 1}, {0.5f, 0.25f}, {0, 1}, {1, 0}, {2, -1}};
    for (const auto& c : cases) {
        player.setMusicVolume(c.music);
        player.setEffectsVolume(c.effects);
        // On the first round the piece is still fading in; its volume equals the player's setting
        // only after the fade.
        listen(SoundPlayer::kFadeIn + 0.05);
        const float pieces = std::clamp(c.music, 0.0f, 1.0f), effects = std::clamp(c.effects, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(player.musicVolume(), pieces);
        EXPECT_FLOAT_EQ(player.state().musicVolume, pieces);
        EXPECT_EQ(Mix_VolumeMusic(-1), mixVolume(pieces)) << c.music;
        // The bells have 0.5 in the scene, so an effects volume of 0.25 gives 0.125, or 16 in the
        // mixer. At zero the loop has to stay in the state, silent, or there would be nothing here
        // to read.
        EXPECT_FLOAT_EQ(loop("CarSound")->volume, effects * 0.5f);
        EXPECT_EQ(Mix_Volume(loop("CarSound")->channel, -1), mixVolume(effects * 0.5f)) << c.effects;
    }
    music->volume = 0.4f;  // the menu's music slider
    player.setMusicVolume(0.5f);
    // A single update is enough: 0.4 from the scene times 0.5 from the player gives 0.2, with no
    // fade in between.
    hear();
    EXPECT_FLOAT_EQ(player.state().musicVolume, 0.2f);
}

TEST_F(SoundPlayerInAMenu, APiecePlayedOnceCutsInAndHandsBackToTheLoop) {
    // Lets the menu's loop get going first, so that the piece has something to cut into.
    listen(1);
    // The call is the one used for a click; the clip being a piece of music is what sends it to
    // the music instead of an effect channel.
    clicks->playOneShot(AudioClip{"WinSting"});
    hear();
    EXPECT_EQ(player.state().music, "WinSting");
    EXPECT_TRUE(player.state().once);
    EXPECT_FLOAT_EQ(player.state().musicVolume, 1);  // at once, no fade
    EXPECT_EQ(player.state().shotsStarted, 0);       // a piece is no effect
    listen(0.5);
    EXPECT_EQ(player.state().music, "WinSting");  // while it plays, the loop waits

    Mix_HaltMusic();  // as when it has played out
    hear();
    // The loop's source was never stopped, so the loop is still wanted and takes the music back
    // once the piece has ended.
    EXPECT_EQ(player.state().music, "MenuMusic");
    EXPECT_FALSE(player.state().once);
    EXPECT_LT(player.state().musicVolume, 0.1f);  // fading back in
}

TEST_F(SoundPlayerInAMenu, TheMenusMusicSwitchSilencesAllMusic) {
    hear();
    prefs().setInt("sound", 0);
    // Turning the switch off fades the piece out like a source that is disabled, so the whole fade
    // has to pass.
    listen(SoundPlayer::kFadeOut + 0.05);
    EXPECT_EQ(player.state().music, "");
    clicks->playOneShot(AudioClip{"WinSting"});
    hear();
    EXPECT_EQ(player.state().music, "");
    EXPECT_FALSE(Mix_PlayingMusic());
    EXPECT_TRUE(loop("CarSound"));  // effects go on
    prefs().setInt("sound", 1);
    hear();
    // The menu's loop comes back, not the piece asked for meanwhile: what was refused while the
    // switch was off is not kept for later.
    EXPECT_EQ(player.state().music, "MenuMusic");
}

// --- The game's own scenes ----------------------------------------------------

TEST_F(SoundPlayerTest, EachSceneAndModeHasItsMusic) {
    settleInMainMenu();
    hear();
    EXPECT_EQ(player.state().music, "MenuMusic");
    const struct {
        AvailableMode mode;
        const char* music;
    } cases[] = {{AvailableMode::SLEDGE_MODE, "SledgeLevelMusic"}, {AvailableMode::RACING_MODE, "RacingLevelMusic"},
                 {AvailableMode::TRUCK_MODE, "TruckLevelMusic"}, {AvailableMode::FLY_MODE, "FlyLevelMusic"}};
    for (const auto& c : cases) {
        play(c.mode, 0);
        listen(SoundPlayer::kFadeOut + 0.05);  // the piece before fades out
        EXPECT_EQ(player.state().music, c.music) << "the opening of " << c.music;
        // Another level of the same mode, now in play: the same piece is expected, so the music
        // goes by mode and not by level.
        boarded(c.mode, 1);
        listen(SoundPlayer::kFadeOut + 0.05);
        EXPECT_EQ(player.state().music, c.music) << "in play";
        EXPECT_TRUE(Mix_PlayingMusic());
    }
}

TEST_F(SoundPlayerTest, TheSleighBellsRingWithTheSledgesSpeed) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    // The loop is looked up by the path of the object being driven, so the path is asked of the
    // game and not written out here.
    const std::string sledge = gm.player->path();
    hear();
    ASSERT_TRUE(loop(sledge));
    EXPECT_EQ(loop(sledge)->clip, "SledgeBells");
    // At rest the loop is there but silent; the bells follow the speed by volume and are not
    // started and stopped.
    EXPECT_EQ(loop(sledge)->volume, 0) << "at rest";
    EXPECT_EQ(Mix_Volume(loop(sledge)->channel, -1), 0);

    // The input holds its value until it is set again, so the throttle stays open through both
    // spells of listening.
    ControlInput::of(engine).throttle = 1;
    listen(1);
    const float slow = loop(sledge)->volume;
    listen(2);
    const float fast = loop(sledge)->volume;
    EXPECT_GT(slow, 0.1f);
    EXPECT_GT(fast, slow);
    EXPECT_GT(loop(sledge)->pitch, 1);
    EXPECT_EQ(Mix_Volume(loop(sledge)->channel, -1), mixVolume(fast));

    ControlInput::of(engine).throttle = 0;  // coasting to a stop
    // Long enough for the sledge to come to a full stop, as the volume has to be exactly 0 and not
    // just low.
    listen(4);
    EXPECT_EQ(loop(sledge)->volume, 0) << "stopped again";
}

TEST_F(SoundPlayerTest, TheTrucksEnginePitchRisesWithThrottleAndSpeed) {
    GameManager& gm = boarded(AvailableMode::TRUCK_MODE, 0);
    const std::string truck = gm.player->path();
    hear();
    ASSERT_TRUE(loop(truck));
    EXPECT_EQ(loop(truck)->clip, "TruckEngine");
    const float idle = loop(truck)->pitch;
    EXPECT_GT(loop(truck)->volume, 0) << "idling while driven";

    ControlInput::of(engine).throttle = 1;
    // About one frame, too short to gain much speed, so the rise in pitch here is put down to the
    // throttle.
    listen(1.0 / 60);
    const float revved = loop(truck)->pitch;  // the throttle, at once
    listen(2);
    const float moving = loop(truck)->pitch;  // and the speed gained
    EXPECT_GT(revved, idle);
    EXPECT_GT(moving, revved);
    ControlInput::of(engine).throttle = 0;
    listen(1.0 / 60);
    // Again about one frame: the truck is still rolling, so the drop comes from letting go of the
    // throttle.
    EXPECT_LT(loop(truck)->pitch, moving) << "off the throttle";
}

TEST_F(SoundPlayerTest, SantasStepsSoundWhileHeWalksAndTheWindWhileHeFlies) {
    play(AvailableMode::SLEDGE_MODE, 0);
    GameManager& gm = *GameManager::instance();
    // The objective comes up some way into the opening. It is waited for, at most 15 seconds, and
    // put away before Santa's steps are tried.
    runUntil([&] { return gm.GoObjective->activeInHierarchy(); }, 15);
    gm.HideObjective();
    hear();
    ASSERT_TRUE(loop("Santa"));
    EXPECT_EQ(loop("Santa")->clip, "SnowSteps");
    EXPECT_EQ(loop("Santa")->volume, 0) << "standing";
    ControlInput::of(engine).walk = {0, 1};
    listen(0.5);
    EXPECT_GT(loop("Santa")->volume, 0.5f);

    boarded(AvailableMode::FLY_MODE, 0);
    hear();
    ASSERT_TRUE(loop("playerFly"));
    EXPECT_EQ(loop("playerFly")->clip, "Wind");
    // Hovering may have some wind of its own, so flying is compared with it and not with silence.
    const float hovering = loop("playerFly")->volume;
    ControlInput::of(engine).fly = {0, 1};
    listen(0.5);
    EXPECT_GT(loop("playerFly")->volume, hovering);
}

TEST_F(SoundPlayerTest, PausingALevelStopsItsMusicAndQuietsTheVehicle) {
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 0);
    ControlInput::of(engine).throttle = 1;
    listen(2);
    const std::string sledge = gm.player->path();
    EXPECT_GT(loop(sledge)->volume, 0);
    gm.Pause_Game();
    // The player goes on updating while the game is paused, otherwise the fade could not finish.
    listen(SoundPlayer::kFadeOut + 0.05);
    EXPECT_EQ(player.state().music, "");  // the level audio is off
    EXPECT_EQ(loop(sledge)->volume, 0);   // game time stopped: nothing moves
    gm.Resume_Game();
    // Far shorter than the two seconds of driving above: the music is back, and the bells sound
    // again without a new start from rest.
    listen(0.1);
    EXPECT_EQ(player.state().music, "SledgeLevelMusic");
    EXPECT_GT(loop(sledge)->volume, 0);
}

TEST_F(SoundPlayerTest, ALevelsEventsHaveTheirSounds) {
    const struct {
        AvailableMode mode;
        const char* level;
        std::vector<std::string> sounds;
    } cases[] = {
        {AvailableMode::SLEDGE_MODE, "Levels/Level 0", {"CoinChime", "PickupFanfare", "DoorKnock", "ChildCheer", "WinSting"}},
        {AvailableMode::TRUCK_MODE, "TruckLevels/Level 0", {"CoinChime", "PickupFanfare", "DoorKnock", "ChildCheer", "WinSting"}},
        {AvailableMode::FLY_MODE, "FlyLevels/Level 0", {"CoinChime", "PickupFanfare", "DoorKnock", "ChildCheer", "WinSting"}},
    };
    for (const auto& c : cases) {
        prefs().setInt("currency", 100);
        boarded(c.mode, 0);
        // Emptied only after boarding, so sounds from the opening are not counted among the
        // level's events.
        heard.clear();
        enter(std::string(c.level) + "/Coins/Coin 0");
        // Collected right after the coin, so its chime stands in the list before anything the
        // pickup sets off.
        hear();
        enter(std::string(c.level) + "/Pickup");
        listen(6);
        enter(std::string(c.level) + "/Delivery");
        listen(14);
        // The lists must match exactly: a sound that is missing, doubled or out of order fails the
        // level.
        EXPECT_EQ(heard, c.sounds) << c.level;
    }
    // Out of time: the fail's sting.
    GameManager& gm = boarded(AvailableMode::SLEDGE_MODE, 1);
    heard.clear();
    // Leaves a tenth of a second on the level's clock; half a second of listening then goes well
    // past its end.
    gm.setLevelTime(0.1f);
    listen(0.5);
    EXPECT_THAT(heard, ElementsAre("FailSting"));
}

TEST_F(SoundPlayerTest, EveryClipTheScenesNameHasAFileAndTheLoopsAreModerate) {
    std::set<std::string> clips;
    for (const std::string& name : engine.scenes().sceneNames()) {
        // This scene needs a mode and a level, so it goes through the fixture's loader; the others
        // can be loaded by name alone.
        if (name == "GamePlay") load(AvailableMode::SLEDGE_MODE, 0);
        else engine.scenes().load(name);
        const auto note = [&](SceneObject& o) {
            for (const AudioSource* a : o.getComponents<AudioSource>())
                if (!a->clip.empty()) clips.insert(a->clip.name);
            // The click is named by a field of the manager and not by a source's clip, so a walk
            // over the sources alone would miss it.
            for (const SFXmanager* s : o.getComponents<SFXmanager>()) clips.insert(s->Click.name);
        };
        engine.scenes().activeScene()->forEachObject(note);
        // Objects in the persistent scene are not part of the active one and need a walk of their
        // own; clips met again there add nothing to the set.
        engine.scenes().persistentScene().forEachObject(note);
    }
    // Keeps the test from passing for nothing: if the walk found no clips, the loop below would
    // check none.
    EXPECT_GE(clips.size(), 16u);
    const std::filesystem::path sounds = test::contentFolder() / "sounds";
    for (const std::string& clip : clips) {
        const bool music = std::filesystem::exists(sounds / "music" / (clip + ".ogg"));
        EXPECT_TRUE(music || std::filesystem::exists(sounds / (clip + ".ogg"))) << clip;
        // The player has to sort each clip as the folders do: music if the file is in the music
        // folder, an effect otherwise.
        EXPECT_EQ(player.isMusic(clip), music) << clip;
    }
    for (const char* piece : {"MenuMusic", "SledgeLevelMusic", "RacingLevelMusic", "TruckLevelMusic", "FlyLevelMusic"}) {
        Mix_Music* m = Mix_LoadMUS((sounds / "music" / (std::string(piece) + ".ogg")).c_str());
        ASSERT_NE(m, nullptr) << piece;
        // The length is in seconds and negative when it cannot be told, so a piece of unknown
        // length fails here too.
        EXPECT_GE(Mix_MusicDuration(m), 30) << piece;
        EXPECT_LE(Mix_MusicDuration(m), 60) << piece;
        Mix_FreeMusic(m);
    }
    std::uintmax_t bytes = 0;
    for (const auto& f : std::filesystem::recursive_directory_iterator(sounds))
        if (f.is_regular_file()) bytes += f.file_size();
    // The limit is 20 MiB, 20971520 bytes, for effects and music together.
    EXPECT_LT(bytes, 20u << 20) << "the sounds stay small";
}

TEST_F(SoundPlayerInAMenu, TheGameIsSilentWhileTheApplicationIsInTheBackground) {
    hear();
    // The state is set and cleared under the same name. Nobody touches the audio system's own
    // pause here; the engine being in the background is enough to hold the sound.
    engine.setBackgrounded("full-screen ad", true);
    hear();
    EXPECT_TRUE(player.state().paused);
    EXPECT_TRUE(Mix_PausedMusic());
    engine.setBackgrounded("full-screen ad", false);
    hear();
    EXPECT_FALSE(player.state().paused);
    EXPECT_FALSE(Mix_PausedMusic());
}

}  // namespace
}  // namespace yt
