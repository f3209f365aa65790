#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class MoviePlayback;

// The full-screen movie player (one shared instance in Services). It holds the content
// address, the load state, the playback state and whether it is full screen, and says when
// playback finished: through onPlaybackFinished and the notification
// MoviePlayer::playbackDidFinishNotification on NotificationCenter::defaultCenter() (its
// object is the FinishReason). When playback finishes the player lets go of its content:
// the load state is Unknown again, so the next address can be played.
//
// The app: setContentURL(), setFullscreen(true), play(); watches loadState().
// The window host: setPlayback(MpvPlayback) for real playback, shows the player view while
// isPresentingContent(), and calls finishPlayback(UserExited) when the user closes it.
// The headless host: nothing plays; play() records the address and makes the content
// playable at once; finishPlayback() tells the app playback finished.
class MoviePlayer : public std::enable_shared_from_this<MoviePlayer> {
public:
    enum LoadState : unsigned {
        Unknown = 0,
        Playable = 1,
        PlaythroughOK = 2,
        Stalled = 4,
    };
    enum class PlaybackState {
        Stopped,
        Playing,
        Paused,
    };
    enum class FinishReason {
        PlaybackEnded,
        PlaybackError,
        UserExited,
    };
    static constexpr const char* playbackDidFinishNotification = "MoviePlayerPlaybackDidFinishNotification";

    static std::shared_ptr<MoviePlayer> create();
    ~MoviePlayer();

    void setPlayback(std::shared_ptr<MoviePlayback> playback);

    void setContentURL(std::string address) { m_address = std::move(address); }
    const std::string& contentURL() const { return m_address; }
    unsigned loadState() const { return m_loadState; }
    PlaybackState playbackState() const { return m_playbackState; }
    void setFullscreen(bool fullscreen);
    bool isFullscreen() const { return m_fullscreen; }
    // Playback is landscape only: the host turns the picture to fill the portrait window.
    bool isLandscape() const { return true; }
    bool isPresentingContent() const { return m_playbackState != PlaybackState::Stopped; }
    // Every address play() was given, oldest first (the headless host and tests read it).
    const std::vector<std::string>& playedAddresses() const { return m_played; }

    void play();
    void pause();
    // Stops without a finish notification and lets go of the content.
    void stop();
    void finishPlayback(FinishReason reason = FinishReason::PlaybackEnded, const std::string& error = {});

    std::function<void(FinishReason reason)> onPlaybackFinished;
    // Any change of state, for the host's player view.
    std::function<void()> onChange;

private:
    MoviePlayer() = default;
    void changed();

    std::shared_ptr<MoviePlayback> m_playback;
    std::string m_address;
    std::vector<std::string> m_played;
    unsigned m_loadState = Unknown;
    PlaybackState m_playbackState = PlaybackState::Stopped;
    bool m_fullscreen = false;
};

}
