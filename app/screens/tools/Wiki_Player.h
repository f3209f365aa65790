#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class MoviePlayer;
}

// The full-screen player of the video class over the platform's movie player, landscape
// only. Presented modally by the list; it dismisses itself when playback finishes (played to
// the end, failed, or closed by the user with "完成" or the host's own control).
class Wiki_Player : public ui::ViewController {
public:
    static std::shared_ptr<Wiki_Player> create();

    const std::shared_ptr<platform::MoviePlayer>& moviePlayer() const { return m_player; }
    // Whether the movie player still holds content (loaded or loading): a new address must
    // wait until it has let go.
    bool holdsContent() const;
    // Gives the player the address, presents this screen over `presenter` and starts playing.
    void playOver(const std::shared_ptr<ui::ViewController>& presenter, const std::string& address);

    void loadView() override;
    std::string className() const override { return "Wiki_Player"; }

private:
    Wiki_Player() = default;
    void observeFinish();
    void playbackFinished();
    void done();

    std::shared_ptr<platform::MoviePlayer> m_player;
};
