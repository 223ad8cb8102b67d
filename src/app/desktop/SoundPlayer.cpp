/*
 * Plays what the scene asks for through SDL_mixer. Each update() reads a fresh SoundScape and
 * brings the mixer into line with it: first the single music channel, then the loops, then the
 * one-shots, and the pause last. Effects are decoded whole into chunks_, music is streamed through
 * pieces_, and both maps own their mixer objects until reread() or the destructor frees them.
 * Looping voices read straight from a chunk's samples, so they must stop before that chunk is
 * freed. When the audio device did not open, update() does nothing.
 */
#include "app/desktop/SoundPlayer.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/FileReader.h"

namespace yt {

namespace {
// Clamps before scaling to the mixer's 0 to 128, so 0.5 gives 64 and anything above 1 gives 128.
int mixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// `file` opened for SDL, if it is a regular file (a FIFO would hang the
// first read) of at most `limit` bytes; else null, with why.
SDL_RWops* openClip(const std::filesystem::path& file, std::uint64_t limit, std::string& why) {
    // O_NONBLOCK lets the open of a FIFO without a writer return at once, so that the type check
    // below can turn it down.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return nullptr;
    }
    struct stat st{};
    // The check is made on the open descriptor, so it holds for the very file that will be read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = FileReader::notARegularFile(file);
        if (why.empty()) why = "not a regular file";
        return nullptr;
    }
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        ::close(fd);
        why = fmt::format("is larger than {} bytes", limit);
        return nullptr;
    }
    // From here the stream owns the descriptor: closing f closes fd too. SDL_TRUE below passes
    // that ownership on to the SDL_RWops, so f is closed here only when none was made.
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        why = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(f, SDL_TRUE);
    if (!rw) {
        why = SDL_GetError();
        std::fclose(f);
    }
    return rw;
}
}  // namespace

SoundPlayer::SoundPlayer(std::filesystem::path soundsFolder) : folder_(std::move(soundsFolder)) {
    // Without SDL's audio (no sound device), the game plays silent.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return;
    Mix_Init(MIX_INIT_OGG);
    // No changes allowed: SDL converts for the device, and the loops' pitch
    // shifting can count on 16-bit samples.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) return;
    open_ = true;
    int frequency = 0;
    Uint16 format = 0;
    // The channel count is needed later to work out how many frames a chunk holds.
    Mix_QuerySpec(&frequency, &format, &mixChannels_);
    // Channels below kLoopChannels carry loops and the rest one-shots, so a burst of shots cannot
    // take a loop's channel.
    Mix_AllocateChannels(kLoopChannels + kShotChannels);
    Mix_ReserveChannels(kLoopChannels);
    decodeEffects();
}

SoundPlayer::~SoundPlayer() {
    if (!open_) {
        // Mix_Init has run even though the device did not open, so its counterpart is still due.
        if (SDL_WasInit(SDL_INIT_AUDIO)) Mix_Quit();
        return;
    }
    // The order matters: shifters come off and all playing stops before the chunks and pieces are
    // freed, and those go before the device closes.
    for (auto& [key, voice] : loops_) stopLoop(voice);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    loops_.clear();
    for (auto& [name, decoded] : chunks_)
        if (decoded.chunk) Mix_FreeChunk(decoded.chunk);
    for (auto& [name, music] : pieces_)
        if (music) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
}

void SoundPlayer::setMusicVolume(float volume) { musicVolume_ = std::clamp(volume, 0.0f, 1.0f); }
void SoundPlayer::setEffectsVolume(float volume) { effectsVolume_ = std::clamp(volume, 0.0f, 1.0f); }

bool SoundPlayer::isMusic(std::string_view clip) {
    if (auto it = isMusic_.find(clip); it != isMusic_.end()) return it->second;
    // Anything there is the music's, so that a file that cannot be played is
    // named where it lies.
    std::error_code ignored;
    // The link itself is looked at, not its target, so a dangling link in the music folder still
    // counts as music and is reported from there. The answer is cached until reread() drops it.
    const bool music =
        std::filesystem::exists(std::filesystem::symlink_status(folder_ / "music" / (std::string(clip) + ".ogg"), ignored));
    isMusic_.emplace(std::string(clip), music);
    return music;
}

void SoundPlayer::missing(const std::string& clip, const std::string& why, Engine& engine) {
    // Each clip is reported once, though a silent one may be asked for every frame; reread()
    // clears the mark so that a new failure is told again.
    if (reported_.insert(clip).second)
        engine.log().error("sound: the clip \"" + FileReader::quoted(clip) + "\" is silent: " + FileReader::quoted(why));
}

// Gives either a chunk, which the caller then owns, or null with the reason. Nothing is logged
// here, because decoding at the start happens without an Engine; effect() reports the reason when
// the clip is first wanted.
SoundPlayer::Effect SoundPlayer::decode(const std::string& clip) const {
    const std::filesystem::path file = folder_ / (clip + ".ogg");
    std::error_code ignored;
    std::string why;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ignored))) return {nullptr, "no file " + file.string()};
    SDL_RWops* rw = openClip(file, kMaxEffectBytes, why);
    if (!rw) return {nullptr, file.string() + " " + why};
    // The 1 makes the mixer close rw whether or not the load succeeds.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk) return {nullptr, file.string() + ": " + Mix_GetError()};
    return {chunk, ""};
}

// Effects are decoded whole: all of them when the player opens, before the
// first frame, so that none is decoded on the frame that first plays it.
void SoundPlayer::decodeEffects() {
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty walk instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ec)) {
        if (entry.path().extension() != ".ogg") continue;
        const std::string clip = entry.path().stem().string();
        if (!chunks_.count(clip)) chunks_.emplace(clip, decode(clip));
    }
}

// Swaps in a changed file while the game runs. Music is only forgotten here and opened again when
// next wanted, so true does not mean that the piece can be played. An effect is decoded first, and
// if that fails the old samples stay in use.
bool SoundPlayer::reread(const std::filesystem::path& file, std::string& why) {
    if (!open_) {
        why = "the game plays without sound";
        return false;
    }
    const std::string clip = file.stem().string();
    reported_.erase(clip);
    if (file.parent_path().filename() == "music") {
        if (music_.clip == clip) stopMusic();
        if (auto it = pieces_.find(clip); it != pieces_.end()) {
            if (it->second) Mix_FreeMusic(it->second);
            pieces_.erase(it);
        }
        // This has to follow stopMusic(), which notes the place where the old recording stopped;
        // erased earlier, that place would come back and be applied to the new one.
        resumeAt_.erase(clip);
        isMusic_.erase(clip);
        return true;
    }
    Effect fresh = decode(clip);
    if (!fresh.chunk) {
        why = fresh.why;
        return false;
    }
    auto it = chunks_.find(clip);
    // Loops stopped here lose their voices, so the next followLoops() starts them again from the
    // new chunk if the scene still plays them.
    if (it != chunks_.end() && it->second.chunk) {
        // Nothing may go on reading the old samples: its loops and shots stop first.
        for (auto loop = loops_.begin(); loop != loops_.end();) {
            if (loop->second.clip == clip) {
                stopLoop(loop->second);
                loop = loops_.erase(loop);
            } else {
                ++loop;
            }
        }
        for (int ch = kLoopChannels; ch < kLoopChannels + kShotChannels; ++ch)
            if (Mix_GetChunk(ch) == it->second.chunk) Mix_HaltChannel(ch);
        Mix_FreeChunk(it->second.chunk);
    }
    if (it != chunks_.end()) it->second = fresh;
    else chunks_.emplace(clip, fresh);
    return true;
}

// A failed decode stays in chunks_ with its reason, so a bad file is not read again on every
// request.
Mix_Chunk* SoundPlayer::effect(const std::string& clip, Engine& engine) {
    auto it = chunks_.find(clip);
    // A clip the folder did not hold at the start (no file, as a rule).
    if (it == chunks_.end()) it = chunks_.emplace(clip, decode(clip)).first;
    if (!it->second.chunk) missing(clip, it->second.why, engine);
    return it->second.chunk;
}

Mix_Music* SoundPlayer::piece(const std::string& clip, Engine& engine) {
    // Null is remembered too: a piece that could not be opened is not tried again until reread()
    // removes its entry.
    if (auto it = pieces_.find(clip); it != pieces_.end()) return it->second;
    const std::filesystem::path file = folder_ / "music" / (clip + ".ogg");
    // Streamed from the file as it plays, never decoded whole.
    std::string why;
    Mix_Music* music = nullptr;
    if (SDL_RWops* rw = openClip(file, kMaxMusicBytes, why); !rw)
        missing(clip, file.string() + " " + why, engine);
    else if (!(music = Mix_LoadMUS_RW(rw, 1)))
        missing(clip, file.string() + ": " + Mix_GetError(), engine);
    pieces_.emplace(clip, music);
    return music;
}

void SoundPlayer::update(Engine& engine) {
    if (!open_) return;
    scape_ = SoundScape::read(engine, [this](std::string_view clip) { return isMusic(clip); });
    // Where the pieces stopped holds within a scene; a new scene starts them afresh.
    const Scene* scene = engine.scenes().activeScene();
    // The id of the first root stands for the scene; a missing or empty scene gives the default
    // id.
    const ObjectId mark = scene && !scene->roots().empty() ? scene->roots().front()->id() : ObjectId{};
    if (!(mark == sceneMark_)) {
        resumeAt_.clear();
        sceneMark_ = mark;
    }
    // Zero while paused holds a fade where it is, and the cap of 0.1 seconds keeps one long frame
    // from jumping through it.
    const double dt = scape_.paused ? 0.0 : std::clamp(engine.time().unscaledDeltaTime(), 0.0, 0.1);
    followMusic(engine, dt);
    followLoops(engine);
    playShots(engine);
    followPause();
}

// Moves the one music channel through its states: nothing, a piece played once, or a loop with a
// fade between 0 and 1. A paused piece still counts as playing in SDL_mixer, so a pause is not
// taken for the end of a piece.
void SoundPlayer::followMusic(Engine& engine, double dt) {
    // A piece played once ends by itself.
    if (!music_.clip.empty() && !Mix_PlayingMusic()) music_ = {};
    if (!scape_.musicOff && !scape_.stings.empty()) {
        // Of several stings in one frame the last wins. It is opened before the current music
        // stops, so one that cannot be opened leaves the loop playing.
        const SoundScape::Piece& sting = scape_.stings.back();
        if (Mix_Music* m = piece(sting.clip, engine)) {
            stopMusic();
            Mix_VolumeMusic(mixVolume(musicVolume_ * sting.volume));
            if (Mix_PlayMusic(m, 0) == 0) music_ = {sting.clip, true, sting.volume, 1};
        }
    }
    // The loop wanted: the one on the channel while the scene still plays it, else the first.
    const SoundScape::Piece* wanted = nullptr;
    if (!scape_.musicOff) {
        for (const SoundScape::Piece& p : scape_.music)
            if (p.clip == music_.clip) wanted = &p;
        if (!wanted && !scape_.music.empty()) wanted = &scape_.music.front();
    }
    // A sting holds the channel until it ends or music is turned off, which cuts it without a
    // fade. The loop wanted then starts from its remembered place.
    if (music_.once) {
        if (scape_.musicOff) stopMusic();
    } else if (!music_.clip.empty() && (!wanted || wanted->clip != music_.clip)) {
        // Loops do not overlap: the old one fades to zero first, and only then does the new one
        // start, in the same call. If the scene wants the old one again in the meantime, it rises
        // from the level it had reached.
        music_.fade -= dt / kFadeOut;
        if (music_.fade <= 0) stopMusic();
    } else if (!music_.clip.empty()) {
        music_.volume = wanted->volume;
        music_.fade = std::min(1.0, music_.fade + dt / kFadeIn);
    }
    if (music_.clip.empty() && wanted) startMusic(*wanted, engine);
    // The three factors multiply: a setting of 0.5, a piece at 0.8 and a fade of 0.5 give 0.2,
    // which the mixer gets as 26.
    musicLevel_ = music_.clip.empty() ? 0 : musicVolume_ * music_.volume * static_cast<float>(music_.fade);
    Mix_VolumeMusic(mixVolume(musicLevel_));
}

void SoundPlayer::startMusic(const SoundScape::Piece& wanted, Engine& engine) {
    Mix_Music* m = piece(wanted.clip, engine);
    if (!m) return;
    // Silent before it starts, so that nothing is heard ahead of the fade in.
    Mix_VolumeMusic(0);
    if (Mix_PlayMusic(m, -1) != 0) return;
    // The position can only be set on music that is playing, so this follows Mix_PlayMusic.
    if (auto it = resumeAt_.find(wanted.clip); it != resumeAt_.end() && it->second > 0) Mix_SetMusicPosition(it->second);
    music_ = {wanted.clip, false, wanted.volume, 0};
}

void SoundPlayer::stopMusic() {
    if (music_.clip.empty()) return;
    // Only a loop's place is kept, and it is read before the halt; a negative answer means the
    // position is unknown, and nothing is stored.
    if (!music_.once) {
        auto it = pieces_.find(music_.clip);
        const double at = it != pieces_.end() && it->second ? Mix_GetMusicPosition(it->second) : -1;
        if (at >= 0) resumeAt_[music_.clip] = at;
    }
    Mix_HaltMusic();
    music_ = {};
}

// Looks through the channels from `from` up to but not including `to`. One that is not playing is
// still passed over while a loop voice holds it, since two voices must not share a channel. Gives
// -1 when none is left.
int SoundPlayer::freeChannel(int from, int to) const {
    for (int ch = from; ch < to; ++ch) {
        if (Mix_Playing(ch)) continue;
        const bool held = std::any_of(loops_.begin(), loops_.end(), [ch](const auto& e) { return e.second.channel == ch; });
        if (!held) return ch;
    }
    return -1;
}

void SoundPlayer::followLoops(Engine& engine) {
    // Every voice starts unmarked, the loops in the scape mark theirs, and those still unmarked at
    // the end are stopped. Voices are keyed by source, so two sources with the same clip get a
    // channel each.
    for (auto& [key, voice] : loops_) voice.seen = false;
    for (const SoundScape::Loop& loop : scape_.loops) {
        auto it = loops_.find(loop.source.key());
        if (it != loops_.end() && it->second.clip != loop.clip) {  // the source was given another clip
            stopLoop(it->second);
            loops_.erase(it);
            it = loops_.end();
        }
        if (it == loops_.end()) {
            Mix_Chunk* chunk = effect(loop.clip, engine);
            if (!chunk) continue;
            const int channel = freeChannel(0, kLoopChannels);
            if (channel < 0) {
                missing(loop.clip, "all " + std::to_string(kLoopChannels) + " loop channels are in use", engine);
                continue;
            }
            // A frame is one 16-bit sample for each channel: in stereo 4 bytes, so 400 bytes make
            // 100 frames.
            const auto frames = static_cast<std::size_t>(chunk->alen) / (sizeof(std::int16_t) * static_cast<std::size_t>(mixChannels_));
            // The shifter keeps a pointer into the chunk's samples and does not own them.
            LoopVoice voice{loop.path, loop.clip, channel,
                            std::make_unique<PitchShifter>(reinterpret_cast<const std::int16_t*>(chunk->abuf), frames, mixChannels_)};
            voice.shifter->setPitch(loop.pitch);
            // A channel keeps the volume of its last use. Zero also hides anything mixed before
            // the shifter is attached; the real volume follows below.
            Mix_Volume(channel, 0);
            if (Mix_PlayChannel(channel, chunk, -1) < 0) continue;
            voice.shifter->attach(channel);
            it = loops_.emplace(loop.source.key(), std::move(voice)).first;
        }
        LoopVoice& voice = it->second;
        voice.seen = true;
        voice.volume = effectsVolume_ * loop.volume;
        voice.shifter->setPitch(loop.pitch);
        Mix_Volume(voice.channel, mixVolume(voice.volume));
    }
    for (auto it = loops_.begin(); it != loops_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        // The voice is stopped before it is erased, because erasing destroys the shifter that the
        // channel's effect calls.
        stopLoop(it->second);
        it = loops_.erase(it);
    }
}

void SoundPlayer::stopLoop(LoopVoice& voice) {
    voice.shifter->detach();
    Mix_HaltChannel(voice.channel);
}

void SoundPlayer::playShots(Engine& engine) {
    for (const SoundScape::Piece& shot : scape_.shots) {
        Mix_Chunk* chunk = effect(shot.clip, engine);
        if (!chunk) continue;
        const int channel = freeChannel(kLoopChannels, kLoopChannels + kShotChannels);
        if (channel < 0) continue;  // a crowd of one-shots: this one is not missed
        // Set for every shot, as the channel still has the volume of the one before.
        Mix_Volume(channel, mixVolume(effectsVolume_ * shot.volume));
        if (Mix_PlayChannel(channel, chunk, 0) >= 0) ++shotsStarted_;
    }
}

// Compares the wanted state with the mixer's own, so a loop started during a pause is paused in
// the same update. One-shots are left to play out.
void SoundPlayer::followPause() {
    paused_ = scape_.paused;
    for (const auto& [key, voice] : loops_) {
        if (paused_ && !Mix_Paused(voice.channel)) Mix_Pause(voice.channel);
        else if (!paused_ && Mix_Paused(voice.channel)) Mix_Resume(voice.channel);
    }
    // Starting a piece unpauses the channel: this comes after the music's turn.
    if (paused_ && Mix_PlayingMusic() && !Mix_PausedMusic()) Mix_PauseMusic();
    else if (!paused_ && Mix_PausedMusic()) Mix_ResumeMusic();
}

SoundPlayer::State SoundPlayer::state() const {
    // The volumes are those before rounding to the mixer's steps, and the pitch is the one last
    // set, which the sound may still be gliding towards.
    State s{music_.clip, music_.once, musicLevel_, paused_, {}, shotsStarted_};
    for (const auto& [key, voice] : loops_)
        s.loops.push_back({voice.path, voice.clip, voice.channel, voice.volume, voice.shifter->pitch()});
    return s;
}

}  // namespace yt
