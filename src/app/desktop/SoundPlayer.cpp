#include "app/desktop/SoundPlayer.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/ui/AudioSource.h"
#include "platform/ui/AudioSystem.h"

namespace yt {

SoundPlayer::SoundPlayer(std::filesystem::path soundsFolder) : folder_(std::move(soundsFolder)) {
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SoundPlayer::mix;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_) SDL_PauseAudioDevice(device_, 0);
}

SoundPlayer::~SoundPlayer() {
    if (device_) SDL_CloseAudioDevice(device_);
}

const std::vector<std::int16_t>* SoundPlayer::clip(const std::string& name) {
    if (name.empty()) return nullptr;
    if (auto it = clips_.find(name); it != clips_.end()) return it->second.empty() ? nullptr : &it->second;
    std::vector<std::int16_t>& samples = clips_[name];
    // A clip the content has no file for stays silent.
    const std::filesystem::path file = folder_ / (name + ".wav");
    SDL_AudioSpec fileFormat{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.c_str(), &fileFormat, &data, &length)) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq, AUDIO_S16SYS, 1, kRate) >= 0) {
        std::vector<Uint8> buffer(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(buffer.data(), data, length);
        cvt.buf = buffer.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) == 0) {
            samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(std::int16_t));
            std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(std::int16_t));
        }
    }
    SDL_FreeWAV(data);
    return samples.empty() ? nullptr : &samples;
}

void SoundPlayer::update(Engine& engine) {
    if (!device_) return;
    AudioSystem& audio = AudioSystem::of(engine);
    const std::vector<PlayedSound> started = audio.takeStarted();
    // Work out what should sound before taking the mixer's lock.
    std::map<std::string, Voice> wanted;
    for (const AudioSource* source : engine.findObjectsOfType<AudioSource>()) {
        if (!source->isActiveAndEnabled() || !source->isPlaying() || !source->loop) continue;
        if (const auto* samples = clip(source->clip.name))
            wanted[source->object().path() + "#" + source->clip.name] = {samples, 0, source->mute ? 0 : source->volume, true, true};
    }
    std::vector<Voice> shots;
    for (const PlayedSound& s : started) {
        if (!s.oneShot && wanted.count(s.sourcePath + "#" + s.clip)) continue;  // a loop already followed
        if (const auto* samples = clip(s.clip)) shots.push_back({samples, 0, s.volume, false, true});
    }
    SDL_LockAudioDevice(device_);
    // In the background (behind a full-screen ad) the game is as silent as it is still.
    paused_ = audio.paused() || engine.backgrounded();
    for (auto& [key, voice] : loops_) voice.seen = false;
    for (auto& [key, voice] : wanted) {
        auto it = loops_.find(key);
        if (it == loops_.end()) loops_[key] = voice;
        else {
            it->second.volume = voice.volume;
            it->second.seen = true;
        }
    }
    std::erase_if(loops_, [](const auto& entry) { return !entry.second.seen; });
    for (Voice& v : shots) oneShots_.push_back(v);
    SDL_UnlockAudioDevice(device_);
}

std::vector<std::string> SoundPlayer::sounding() const {
    std::vector<std::string> out;
    SDL_LockAudioDevice(device_);
    for (const auto& [key, voice] : loops_) out.push_back(key);
    SDL_UnlockAudioDevice(device_);
    return out;
}

std::size_t SoundPlayer::oneShotsPending() const {
    SDL_LockAudioDevice(device_);
    const std::size_t n = oneShots_.size();
    SDL_UnlockAudioDevice(device_);
    return n;
}

// On SDL's audio thread, under the device's lock.
void SoundPlayer::mix(void* self, Uint8* stream, int length) {
    auto& player = *static_cast<SoundPlayer*>(self);
    const auto count = static_cast<std::size_t>(length) / sizeof(std::int16_t);
    std::vector<float> sum(count, 0.0f);
    const auto play = [&](Voice& v) {
        for (std::size_t i = 0; i < count; ++i) {
            if (v.position >= v.samples->size()) {
                if (!v.loop) return;
                v.position = 0;
            }
            sum[i] += static_cast<float>((*v.samples)[v.position++]) * v.volume;
        }
    };
    if (!player.paused_) {
        for (auto& [key, voice] : player.loops_) play(voice);
    }
    for (Voice& v : player.oneShots_) play(v);
    std::erase_if(player.oneShots_, [](const Voice& v) { return v.position >= v.samples->size(); });
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(std::clamp(sum[i], -32768.0f, 32767.0f));
}

}  // namespace yt
