/*
 * Plays sounds by handing numbered voices to the page's audio functions; a file is checked for
 * existence before it gets a voice, and the other calls pass the voice or the state on.
 */
#include "backends/web/WebAudioOut.hpp"

#include <sys/stat.h>

#include "platform/Log.hpp"

// In web/library.js.
extern "C" {
void spin_audio_play(int voice, const char* file, double volume, int loop);
void spin_audio_stop(int voice);
int spin_audio_playing(int voice);
void spin_audio_stop_all();
void spin_audio_pause(int paused);
}

namespace spin {

WebAudioOut::WebAudioOut(Log& log) : log_(log) {}

WebAudioOut::~WebAudioOut() { spin_audio_stop_all(); }

int WebAudioOut::play(const std::string& file, float volume, bool loop) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        // The lookup inserts false for a new name, so only its first failure reaches the log.
        if (!missing_[file]) {
            missing_[file] = true;
            log_.error("audio: cannot play " + file + ": no such file");
        }
        return kNoVoice;
    }
    // Numbers count up and are not reused, so an old voice number doesn't stop a newer sound.
    const int voice = nextVoice_++;
    spin_audio_play(voice, file.c_str(), volume, loop ? 1 : 0);
    return voice;
}

void WebAudioOut::stop(int voice) { spin_audio_stop(voice); }

bool WebAudioOut::isPlaying(int voice) const { return voice != kNoVoice && spin_audio_playing(voice) != 0; }

void WebAudioOut::stopAll() { spin_audio_stop_all(); }

void WebAudioOut::setPaused(bool paused) { spin_audio_pause(paused ? 1 : 0); }

}  // namespace spin
