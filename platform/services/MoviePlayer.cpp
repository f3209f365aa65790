/*
 * Moves one movie address through stopped, playing and paused, with or without a real playback
 * behind it. play() starts or resumes, the playback's callbacks report that the movie loaded or
 * ended, and finishPlayback() is where an error, a natural end and a user's exit come together.
 * Host views learn of changes through changed(), so the state is updated before it is called.
 */
#include "platform/services/MoviePlayer.h"

#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/services/MoviePlayback.h"

namespace platform {

// The constructor is private, so std::make_shared cannot reach it. Ownership by a shared_ptr is
// what lets setPlayback() obtain a weak pointer to the player.
std::shared_ptr<MoviePlayer> MoviePlayer::create()
{
    return std::shared_ptr<MoviePlayer>(new MoviePlayer());
}

MoviePlayer::~MoviePlayer()
{
    // The playback is shared and may outlive the player, so its callbacks are cleared before it is
    // stopped.
    if (m_playback) {
        m_playback->onLoaded = nullptr;
        m_playback->onEnded = nullptr;
        m_playback->stop();
    }
}

void MoviePlayer::setPlayback(std::shared_ptr<MoviePlayback> playback)
{
    if (m_playback) {
        m_playback->onLoaded = nullptr;
        m_playback->onEnded = nullptr;
        m_playback->stop();
    }
    m_playback = std::move(playback);
    if (!m_playback)
        return;
    // The player owns the playback and the playback owns these callbacks, so a strong pointer here
    // would form a cycle that keeps both alive. The Stopped check drops reports that arrive after
    // stop().
    std::weak_ptr<MoviePlayer> weak = weak_from_this();
    m_playback->onLoaded = [weak] {
        if (auto self = weak.lock(); self && self->m_playbackState != PlaybackState::Stopped) {
            self->m_loadState = Playable | PlaythroughOK;
            self->changed();
        }
    };
    m_playback->onEnded = [weak](const std::string& error) {
        if (auto self = weak.lock(); self && self->m_playbackState != PlaybackState::Stopped)
            self->finishPlayback(error.empty() ? FinishReason::PlaybackEnded : FinishReason::PlaybackError, error);
    };
}

void MoviePlayer::setFullscreen(bool fullscreen)
{
    m_fullscreen = fullscreen;
    changed();
}

void MoviePlayer::play()
{
    if (m_playbackState == PlaybackState::Paused) {
        if (m_playback)
            m_playback->setPaused(false);
        m_playbackState = PlaybackState::Playing;
        changed();
        return;
    }
    if (m_playbackState == PlaybackState::Playing)
        return;
    m_played.push_back(m_address);
    Log::info("movie player: " + m_address);
    // Set before load(): if that fails, finishPlayback() would return early for a player still
    // Stopped with load state Unknown, and the error would reach no listener.
    m_playbackState = PlaybackState::Playing;
    if (!m_playback) {
        m_loadState = Playable | PlaythroughOK;
        changed();
        return;
    }
    std::string error;
    if (!m_playback->load(m_address, &error)) {
        finishPlayback(FinishReason::PlaybackError, error);
        return;
    }
    changed();
}

void MoviePlayer::pause()
{
    if (m_playbackState == PlaybackState::Playing) {
        if (m_playback)
            m_playback->setPaused(true);
        m_playbackState = PlaybackState::Paused;
        changed();
    }
}

void MoviePlayer::stop()
{
    if (m_playback)
        m_playback->stop();
    m_playbackState = PlaybackState::Stopped;
    m_loadState = Unknown;
    changed();
}

void MoviePlayer::finishPlayback(FinishReason reason, const std::string& error)
{
    // Makes a second finish harmless: after UserExited, a late end report finds Stopped and
    // Unknown and is not announced again.
    if (m_playbackState == PlaybackState::Stopped && m_loadState == Unknown)
        return;
    if (!error.empty())
        Log::error("movie player: " + error);
    if (m_playback)
        m_playback->stop();
    // Reset before the listeners run, so that one of them can set another address and call play()
    // from its callback.
    m_playbackState = PlaybackState::Stopped;
    m_loadState = Unknown;
    m_fullscreen = false;
    changed();
    if (onPlaybackFinished)
        onPlaybackFinished(reason);
    NotificationCenter::defaultCenter().post(playbackDidFinishNotification, reason);
}

void MoviePlayer::changed()
{
    if (onChange)
        onChange();
}

}
