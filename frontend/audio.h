// Sound output with SDL_mixer: the synthesized clips, played as the engine records
// them. Without an audio device the game runs silent and says so once in the log.
#pragma once

#include <cstddef>
#include <future>
#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace eng {
class Engine;
class Log;
}  // namespace eng

namespace fe {

class Audio {
public:
    // Opens the default output device and synthesizes the one-shot clips; the music is
    // made in the background and ready by the time a menu asks for it.
    explicit Audio(eng::Log& log);
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    [[nodiscard]] bool available() const { return open_; }
    // Plays what the engine recorded since the last call, and stops the loops whose
    // source was stopped, muted or removed.
    void update(const eng::Engine& engine);
    // Whether the loop of the source at `path` is sounding.
    [[nodiscard]] bool looping(const std::string& path) const { return loops_.count(path) > 0; }

private:
    void start(const std::string& source, const std::string& clip, float volume, bool loop);
    Mix_Chunk* chunk(const std::string& clip);

    eng::Log& log_;
    bool open_ = false;
    std::size_t seen_ = 0;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, std::future<std::vector<float>>> pending_;  // music being made
    std::map<std::string, int> loops_;  // source path -> channel of its loop
    std::map<std::string, bool> reported_;
};

}  // namespace fe
