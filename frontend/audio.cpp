// SDL_mixer output of the engine's recorded plays.
#include "audio.h"

#include "synth.h"

#include "engine/engine.h"
#include "engine/primitives.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace fe {

namespace {

constexpr int kChannels = 24;

// The mixer converts the mono file to the device's format and keeps its own copy.
Mix_Chunk* load(const std::vector<float>& samples) {
    std::vector<std::uint8_t> wav = wavFile(samples, kSampleRate);
    return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
}

}  // namespace

namespace {

// The music loops take a while to synthesize: a worker makes them while the game starts.
// The page has no threads, so there each is made when first played.
#ifdef __EMSCRIPTEN__
constexpr std::launch kMusicLaunch = std::launch::deferred;
#else
constexpr std::launch kMusicLaunch = std::launch::async;
#endif

}  // namespace

Audio::Audio(eng::Log& log) : log_(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.write(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
        return;
    }
    if (Mix_OpenAudio(kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
        log_.write(std::string("Audio: no sound device (") + Mix_GetError() + "); the game runs silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    for (std::string_view name : clipNames()) {
        std::string n(name);
        if (isMusic(name)) {
            pending_[n] = std::async(kMusicLaunch, [n] { return synthesize(n).value_or(std::vector<float>{}); });
            continue;
        }
        if (auto samples = synthesize(name)) {
            if (Mix_Chunk* c = load(*samples)) chunks_[n] = c;
            else log_.write("Audio: cannot load the clip " + n + ": " + Mix_GetError());
        }
    }
}

Mix_Chunk* Audio::chunk(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    auto p = pending_.find(clip);
    if (p == pending_.end()) return nullptr;
    std::vector<float> samples = p->second.get();
    pending_.erase(p);
    Mix_Chunk* c = samples.empty() ? nullptr : load(samples);
    if (!c) log_.write("Audio: cannot load the clip " + clip + ": " + Mix_GetError());
    return chunks_[clip] = c;
}

Audio::~Audio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    for (auto& [name, f] : pending_) f.wait();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::start(const std::string& source, const std::string& clip, float volume, bool loop) {
    Mix_Chunk* c = chunk(clip);
    if (!c) {
        if (!reported_[clip]) log_.write("Audio: no clip named \"" + clip + "\"");
        reported_[clip] = true;
        return;
    }
    if (loop) {
        if (auto l = loops_.find(source); l != loops_.end()) Mix_HaltChannel(l->second);
    }
    int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: a one-shot is dropped
    Mix_Volume(channel, mixerVolume(volume));
    if (loop) loops_[source] = channel;
}

void Audio::update(const eng::Engine& engine) {
    const auto& sounds = engine.sounds();
    if (seen_ > sounds.size()) seen_ = sounds.size();
    for (; seen_ < sounds.size(); ++seen_) {
        const eng::SoundPlay& s = sounds[seen_];
        if (open_) start(s.source, s.clip, s.volume, s.loop);
    }
    if (!open_) return;
    // A loop plays whenever its source plays it unmuted: one started while the sound was
    // off, or halted when it went off, comes back the moment the sound is on again.
    engine.forEachObject([&](eng::GameObject& o) {
        const eng::AudioSource* src = o.get<eng::AudioSource>();
        if (!src || !src->enabled || !src->loop || !src->isPlaying() || src->mute || src->clip.empty() || o.pendingDestroy() ||
            !o.activeInHierarchy())
            return;
        const std::string path = o.path();
        if (!loops_.count(path)) start(path, src->clip, src->volume, true);
    });
    for (auto it = loops_.begin(); it != loops_.end();) {
        const eng::GameObject* o = engine.find(it->first);
        const eng::AudioSource* src = o ? o->get<eng::AudioSource>() : nullptr;
        bool keep = src && src->isPlaying() && !src->mute && src->loop && Mix_Playing(it->second);
        if (!keep) {
            Mix_HaltChannel(it->second);
            it = loops_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace fe
