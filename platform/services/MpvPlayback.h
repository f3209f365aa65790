#pragma once

#include "platform/services/MoviePlayback.h"

#include <functional>
#include <memory>
#include <string>

struct mpv_handle;
struct mpv_render_context;

namespace platform {

class Image;

// Real playback through libmpv, for the window host. mpv decodes on its own threads and
// renders with its software renderer into pictures the host draws, so it needs no GL and no
// window of its own. Its events and new frames reach the main RunLoop. Scripts, the
// on-screen controller and the web-video helper are off: only the given address is played.
//
// The window host: create(), give it to MoviePlayer::setPlayback(), and when onFrame fires
// draw renderFrame(window pixel size) full screen over the app while the player presents.
class MpvPlayback : public MoviePlayback, public std::enable_shared_from_this<MpvPlayback> {
public:
    struct Options {
        bool audio = true;
        // The phone plays movies in landscape: the picture is turned (0, 90 or 270 degrees
        // clockwise) to fill a portrait window.
        int rotateDegrees = 90;
        // How long a still picture is shown when one is played (tests play a photo).
        double imageSeconds = 1;
    };

    // Cheap: libmpv is loaded and set up by the first load(), which fails with a clear reason
    // when it is missing. `error` is kept for callers and never set.
    static std::shared_ptr<MpvPlayback> create(const Options& options, std::string* error = nullptr);
    ~MpvPlayback() override;
    MpvPlayback(const MpvPlayback&) = delete;
    MpvPlayback& operator=(const MpvPlayback&) = delete;

    bool load(const std::string& address, std::string* error) override;
    void stop() override;
    void setPaused(bool paused) override;

    // The current frame drawn into a new picture of that size in pixels (letterboxed in
    // black); none before the first frame of a load or after stop().
    std::shared_ptr<Image> renderFrame(int pixelWidth, int pixelHeight);
    bool hasFrame() const { return m_hasFrame; }

    // A new frame is ready (main RunLoop): the host redraws.
    std::function<void()> onFrame;

    struct CallbackTarget;

private:
    MpvPlayback() = default;
    bool start(std::string* error);
    void drainEvents();
    void frameUpdated();

    Options m_options;
    mpv_handle* m_mpv = nullptr;
    mpv_render_context* m_render = nullptr;
    std::unique_ptr<CallbackTarget> m_target;
    bool m_hasFrame = false;
    bool m_loading = false;
};

}
