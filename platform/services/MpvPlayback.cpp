#include "platform/services/MpvPlayback.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/graphics/Image.h"

#include <cairo.h>
#include <mpv/client.h>
#include <mpv/render.h>

#include <cctype>
#include <clocale>
#include <cstring>

namespace platform {

struct MpvPlayback::CallbackTarget {
    std::weak_ptr<MpvPlayback> self;
};

namespace {

bool isPlayableAddress(const std::string& address)
{
    auto colon = address.find(':');
    auto slash = address.find('/');
    if (colon == std::string::npos || (slash != std::string::npos && slash < colon))
        return true; // a file path
    std::string scheme = address.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https" || scheme == "file";
}

void setOption(mpv_handle* mpv, const char* name, const char* value)
{
    if (int rc = mpv_set_option_string(mpv, name, value); rc < 0)
        Log::debug(std::string("mpv: option ") + name + ": " + mpv_error_string(rc));
}

}

std::shared_ptr<MpvPlayback> MpvPlayback::create(const Options& options, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::shared_ptr<MpvPlayback> {
        if (error)
            *error = "the movie player cannot start: " + why;
        return nullptr;
    };
    // mpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    std::shared_ptr<MpvPlayback> playback(new MpvPlayback());
    playback->m_mpv = mpv_create();
    if (!playback->m_mpv)
        return fail("libmpv gave no handle");
    mpv_handle* mpv = playback->m_mpv;
    setOption(mpv, "vo", "libmpv");
    setOption(mpv, "hwdec", "no");
    setOption(mpv, "idle", "yes");
    setOption(mpv, "keep-open", "no");
    setOption(mpv, "terminal", "no");
    setOption(mpv, "config", "no");
    setOption(mpv, "load-scripts", "no");
    setOption(mpv, "osc", "no");
    setOption(mpv, "ytdl", "no");
    setOption(mpv, "input-default-bindings", "no");
    setOption(mpv, "sw-fast", "yes");
    // A filter turns the picture: the software renderer cannot apply video-rotate itself.
    if (options.rotateDegrees == 90)
        setOption(mpv, "vf", "transpose=clock");
    else if (options.rotateDegrees == 270)
        setOption(mpv, "vf", "transpose=cclock");
    setOption(mpv, "image-display-duration", std::to_string(options.imageSeconds).c_str());
    if (!options.audio)
        setOption(mpv, "ao", "null");
    if (int rc = mpv_initialize(mpv); rc < 0)
        return fail(mpv_error_string(rc));

    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW) },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    if (int rc = mpv_render_context_create(&playback->m_render, mpv, params); rc < 0)
        return fail(mpv_error_string(rc));

    playback->m_target = std::make_unique<CallbackTarget>();
    playback->m_target->self = playback;
    mpv_set_wakeup_callback(mpv, [](void* context) {
        std::weak_ptr<MpvPlayback> self = static_cast<CallbackTarget*>(context)->self;
        RunLoop::main().post([self] {
            if (auto p = self.lock())
                p->drainEvents();
        });
    }, playback->m_target.get());
    mpv_render_context_set_update_callback(playback->m_render, [](void* context) {
        std::weak_ptr<MpvPlayback> self = static_cast<CallbackTarget*>(context)->self;
        RunLoop::main().post([self] {
            if (auto p = self.lock())
                p->frameUpdated();
        });
    }, playback->m_target.get());
    return playback;
}

MpvPlayback::~MpvPlayback()
{
    // The render context goes before the core, and no callback may run once the target is gone.
    if (m_render) {
        mpv_render_context_set_update_callback(m_render, nullptr, nullptr);
        mpv_render_context_free(m_render);
    }
    if (m_mpv) {
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        mpv_terminate_destroy(m_mpv);
    }
}

bool MpvPlayback::load(const std::string& address, std::string* error)
{
    if (address.empty()) {
        if (error)
            *error = "the movie has no address";
        return false;
    }
    // The address comes from a server: only web addresses and files are played, never one
    // of mpv's own protocols (edl://, av://, memory:// ...) that would make it do more.
    if (!isPlayableAddress(address)) {
        if (error)
            *error = "the movie address " + address + " is neither a web address nor a file";
        return false;
    }
    // mpv_command passes the address as one argument: it is never read as an option.
    const char* command[] = { "loadfile", address.c_str(), "replace", nullptr };
    if (int rc = mpv_command(m_mpv, command); rc < 0) {
        if (error)
            *error = std::string("mpv cannot play ") + address + ": " + mpv_error_string(rc);
        return false;
    }
    int no = 0;
    mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &no);
    m_hasFrame = false;
    m_loading = true;
    return true;
}

void MpvPlayback::stop()
{
    m_loading = false;
    m_hasFrame = false;
    const char* command[] = { "stop", nullptr };
    mpv_command(m_mpv, command);
}

void MpvPlayback::setPaused(bool paused)
{
    int flag = paused ? 1 : 0;
    mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvPlayback::drainEvents()
{
    for (;;) {
        mpv_event* event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            return;
        if (event->event_id == MPV_EVENT_FILE_LOADED) {
            if (onLoaded)
                onLoaded();
        } else if (event->event_id == MPV_EVENT_END_FILE) {
            auto* end = static_cast<mpv_event_end_file*>(event->data);
            // Ends we asked for (stop, the next load) are not the movie's end.
            if (!m_loading || end->reason == MPV_END_FILE_REASON_STOP || end->reason == MPV_END_FILE_REASON_REDIRECT)
                continue;
            m_loading = false;
            std::string error;
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                error = std::string("playback failed: ") + mpv_error_string(end->error);
            if (onEnded)
                onEnded(error);
        }
    }
}

void MpvPlayback::frameUpdated()
{
    if (!(mpv_render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME))
        return;
    if (!m_loading)
        return;
    m_hasFrame = true;
    if (onFrame)
        onFrame();
}

std::shared_ptr<Image> MpvPlayback::renderFrame(int pixelWidth, int pixelHeight)
{
    if (!m_hasFrame || pixelWidth <= 0 || pixelHeight <= 0)
        return nullptr;
    auto image = Image::create(pixelWidth, pixelHeight);
    if (!image)
        return nullptr;
    cairo_surface_t* surface = image->surface();
    cairo_surface_flush(surface);
    int size[2] = { pixelWidth, pixelHeight };
    // Cairo's ARGB32 is B, G, R, A in memory on little-endian machines.
    char format[] = "bgr0";
    std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_SW_SIZE, size },
        { MPV_RENDER_PARAM_SW_FORMAT, format },
        { MPV_RENDER_PARAM_SW_STRIDE, &stride },
        { MPV_RENDER_PARAM_SW_POINTER, cairo_image_surface_get_data(surface) },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    if (int rc = mpv_render_context_render(m_render, params); rc < 0) {
        Log::error(std::string("mpv: rendering a frame failed: ") + mpv_error_string(rc));
        return nullptr;
    }
    // The fourth byte is undefined after rendering: the picture is opaque.
    unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < pixelHeight; ++y) {
        unsigned char* row = data + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < pixelWidth; ++x)
            row[x * 4 + 3] = 0xff;
    }
    cairo_surface_mark_dirty(surface);
    return image;
}

}
