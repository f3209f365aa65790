#pragma once

#include <functional>
#include <string>

namespace platform {

// Real playback behind a MoviePlayer. The window host gives the player one (MpvPlayback);
// the headless host and the tests give none, so they never need a display or a decoder.
class MoviePlayback {
public:
    virtual ~MoviePlayback() = default;

    // Starts loading and playing the address (a URL or a file path). False with the reason
    // when playback cannot start at all.
    virtual bool load(const std::string& address, std::string* error) = 0;
    virtual void stop() = 0;
    virtual void setPaused(bool /*paused*/) {}

    // Set by the player; called on the main RunLoop.
    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onEnded; // empty error: played to the end
};

}
