/*
 * Plays movies through libmpv and turns decoded frames into Cairo pictures. load() checks the
 * address, sets up the mpv core and its software renderer on first use, then queues the file.
 * mpv's callbacks do no work themselves: they post to the main RunLoop, where drainEvents()
 * reports loading and endings and frameUpdated() announces pictures for renderFrame() to draw. The
 * flags m_loading and m_hasFrame tie these steps together, and stop() clears both while keeping
 * the core for the next load.
 */
#include "platform/services/MpvPlayback.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedLibrary.h"
#include "platform/graphics/Image.h"

#include <cairo.h>
#include <mpv/client.h>
#include <mpv/render.h>

#include <array>
#include <cctype>
#include <clocale>
#include <cstring>

namespace platform {

// The context pointer handed to mpv's callbacks. It lives on the heap at a fixed address and holds
// a weak pointer, so a callback neither keeps the playback alive nor touches one that is already
// gone.
struct MpvPlayback::CallbackTarget {
    std::weak_ptr<MpvPlayback> self;
};

namespace {

// libmpv and the ~230 libraries it pulls in are loaded when the first movie plays, not at
// every start of the app: only the video class needs them.
struct MpvApi {
    static constexpr std::array<const char*, 3> names { "libmpv.so.2", "libmpv.so.1", "libmpv.so" };
    static constexpr const char* missing = "libmpv is not installed (the libmpv2 package plays movies)";
    explicit MpvApi(SharedLibrary& library)
    {
        library.resolve(set_option_string, "mpv_set_option_string");
        library.resolve(error_string, "mpv_error_string");
        library.resolve(create, "mpv_create");
        library.resolve(initialize, "mpv_initialize");
        library.resolve(render_context_create, "mpv_render_context_create");
        library.resolve(set_wakeup_callback, "mpv_set_wakeup_callback");
        library.resolve(render_context_set_update_callback, "mpv_render_context_set_update_callback");
        library.resolve(render_context_free, "mpv_render_context_free");
        library.resolve(terminate_destroy, "mpv_terminate_destroy");
        library.resolve(command, "mpv_command");
        library.resolve(set_property, "mpv_set_property");
        library.resolve(wait_event, "mpv_wait_event");
        library.resolve(render_context_update, "mpv_render_context_update");
        library.resolve(render_context_render, "mpv_render_context_render");
    }

    // Taking each type from the libmpv header with decltype keeps calls checked against the real
    // signatures, although the addresses are looked up at run time.
    decltype(&::mpv_set_option_string) set_option_string = nullptr;
    decltype(&::mpv_error_string) error_string = nullptr;
    decltype(&::mpv_create) create = nullptr;
    decltype(&::mpv_initialize) initialize = nullptr;
    decltype(&::mpv_render_context_create) render_context_create = nullptr;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback = nullptr;
    decltype(&::mpv_render_context_set_update_callback) render_context_set_update_callback = nullptr;
    decltype(&::mpv_render_context_free) render_context_free = nullptr;
    decltype(&::mpv_terminate_destroy) terminate_destroy = nullptr;
    decltype(&::mpv_command) command = nullptr;
    decltype(&::mpv_set_property) set_property = nullptr;
    decltype(&::mpv_wait_event) wait_event = nullptr;
    decltype(&::mpv_render_context_update) render_context_update = nullptr;
    decltype(&::mpv_render_context_render) render_context_render = nullptr;
};

// Loads libmpv once; the reason it cannot be used, or empty.
const std::string& loadMpv()
{
    return LibraryFunctions<MpvApi>::unavailable();
}

// Only once loadMpv() came back empty.
const MpvApi& lib()
{
    return *LibraryFunctions<MpvApi>::get();
}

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

// A refused option is only logged, so a libmpv build that lacks one of them can still start.
void setOption(mpv_handle* mpv, const char* name, const char* value)
{
    if (int rc = lib().set_option_string(mpv, name, value); rc < 0)
        Log::debug(std::string("mpv: option ") + name + ": " + lib().error_string(rc));
}

}

std::shared_ptr<MpvPlayback> MpvPlayback::create(const Options& options, std::string*)
{
    std::shared_ptr<MpvPlayback> playback(new MpvPlayback());
    playback->m_options = options;
    return playback;
}

// Sets up the core and renderer once; later calls return at the first check. A failure leaves both
// pointers null, so the next load() tries again from the beginning. The numeric locale is changed
// for the whole process, not just for mpv. Only rotations of 90 and 270 add a filter; other values
// leave the picture unturned.
bool MpvPlayback::start(std::string* error)
{
    if (m_mpv)
        return true;
    // Undoes whatever was built so far, the render context before the core it belongs to. When
    // libmpv itself is missing both pointers are still null, so lib() is not touched.
    auto fail = [&](const std::string& why) {
        if (error)
            *error = "the movie player cannot start: " + why;
        Log::error("movie player: " + why);
        if (m_render) {
            lib().render_context_free(m_render);
            m_render = nullptr;
        }
        if (m_mpv) {
            lib().terminate_destroy(m_mpv);
            m_mpv = nullptr;
        }
        return false;
    };
    if (const std::string& missing = loadMpv(); !missing.empty())
        return fail(missing);
    const Options& options = m_options;
    // mpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = lib().create();
    if (!m_mpv)
        return fail("libmpv gave no handle");
    mpv_handle* mpv = m_mpv;
    // These are set between create and initialize, because some mpv options are fixed once the
    // core is initialized. "vo=libmpv" sends the video to the render context made below, "idle"
    // keeps the core alive when no file is playing, and "keep-open=no" makes a finished file
    // produce an end event instead of resting on its last frame.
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
    // std::to_string writes the decimal mark of the current locale, so this relies on the "C"
    // setting above: 1 becomes "1.000000".
    setOption(mpv, "image-display-duration", std::to_string(options.imageSeconds).c_str());
    if (!options.audio)
        setOption(mpv, "ao", "null");
    if (int rc = lib().initialize(mpv); rc < 0)
        return fail(lib().error_string(rc));

    // mpv reads the list up to the INVALID entry, so that entry must stay last. The const_cast is
    // there because the data field is a plain void pointer.
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_SW) },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    if (int rc = lib().render_context_create(&m_render, mpv, params); rc < 0)
        return fail(lib().error_string(rc));

    // mpv may call these two callbacks from its own threads and forbids calling its API inside
    // them, so each just copies the weak pointer and posts a task. The task locks the pointer on
    // the main RunLoop and does nothing if the playback is gone. weak_from_this() works here
    // because create() has already placed the object in a shared_ptr.
    m_target = std::make_unique<CallbackTarget>();
    m_target->self = weak_from_this();
    lib().set_wakeup_callback(mpv, [](void* context) {
        std::weak_ptr<MpvPlayback> self = static_cast<CallbackTarget*>(context)->self;
        RunLoop::main().post([self] {
            if (auto p = self.lock())
                p->drainEvents();
        });
    }, m_target.get());
    lib().render_context_set_update_callback(m_render, [](void* context) {
        std::weak_ptr<MpvPlayback> self = static_cast<CallbackTarget*>(context)->self;
        RunLoop::main().post([self] {
            if (auto p = self.lock())
                p->frameUpdated();
        });
    }, m_target.get());
    return true;
}

MpvPlayback::~MpvPlayback()
{
    // The render context goes before the core, and no callback may run once the target is gone.
    if (m_render) {
        lib().render_context_set_update_callback(m_render, nullptr, nullptr);
        lib().render_context_free(m_render);
    }
    if (m_mpv) {
        lib().set_wakeup_callback(m_mpv, nullptr, nullptr);
        lib().terminate_destroy(m_mpv);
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
    // Reached only with an acceptable address, so a refused one never causes libmpv to be loaded.
    if (!start(error))
        return false;
    // mpv_command passes the address as one argument: it is never read as an option.
    const char* command[] = { "loadfile", address.c_str(), "replace", nullptr };
    if (int rc = lib().command(m_mpv, command); rc < 0) {
        if (error)
            *error = std::string("mpv cannot play ") + address + ": " + lib().error_string(rc);
        return false;
    }
    // mpv keeps its pause property from one file to the next; without this, a movie started after
    // a paused one would stay frozen.
    int no = 0;
    lib().set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &no);
    m_hasFrame = false;
    // Stays true for the whole playback, not just while the file opens: it falls at the end event
    // or in stop(). Success here means that mpv accepted the command; a file that cannot be opened
    // is reported later through onEnded.
    m_loading = true;
    return true;
}

void MpvPlayback::stop()
{
    // Cleared before mpv is told to stop, so end events and frames still on their way are ignored.
    // Before the first load there is no core and nothing more to do.
    m_loading = false;
    m_hasFrame = false;
    if (!m_mpv)
        return;
    const char* command[] = { "stop", nullptr };
    lib().command(m_mpv, command);
}

void MpvPlayback::setPaused(bool paused)
{
    if (!m_mpv)
        return;
    int flag = paused ? 1 : 0;
    lib().set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &flag);
}

// Empties mpv's queue, since one wakeup can stand for several events. The zero timeout makes
// wait_event return MPV_EVENT_NONE at once when nothing is left, instead of blocking the main
// RunLoop.
void MpvPlayback::drainEvents()
{
    if (!m_mpv)
        return;
    for (;;) {
        mpv_event* event = lib().wait_event(m_mpv, 0);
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
            // Cleared before onEnded runs, because that callback may call load(), which sets it
            // again; clearing it afterwards would make the new movie's end go unnoticed.
            m_loading = false;
            std::string error;
            if (end->reason == MPV_END_FILE_REASON_ERROR)
                error = std::string("playback failed: ") + lib().error_string(end->error);
            if (onEnded)
                onEnded(error);
        }
    }
}

void MpvPlayback::frameUpdated()
{
    if (!m_render)
        return;
    // The update call comes before the m_loading check because mpv expects it after each update
    // callback, even when the frame is then dropped as belonging to a stopped movie.
    if (!(lib().render_context_update(m_render) & MPV_RENDER_UPDATE_FRAME))
        return;
    if (!m_loading)
        return;
    m_hasFrame = true;
    if (onFrame)
        onFrame();
}

std::shared_ptr<Image> MpvPlayback::renderFrame(int pixelWidth, int pixelHeight)
{
    // m_hasFrame is set only in frameUpdated() after its check of m_render, so passing this test
    // also means that there is a render context.
    if (!m_hasFrame || pixelWidth <= 0 || pixelHeight <= 0)
        return nullptr;
    auto image = Image::create(pixelWidth, pixelHeight);
    if (!image)
        return nullptr;
    cairo_surface_t* surface = image->surface();
    // mpv writes straight into the surface's memory, so Cairo must finish its pending drawing
    // first and be told of the change afterwards with mark_dirty.
    cairo_surface_flush(surface);
    int size[2] = { pixelWidth, pixelHeight };
    // Cairo's ARGB32 is B, G, R, A in memory on little-endian machines.
    char format[] = "bgr0";
    // Rows are stepped by Cairo's stride, which may exceed four bytes per pixel times the width.
    // In a row, pixel x has its fourth byte at x * 4 + 3, so pixel 2 has it at offset 11.
    std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    mpv_render_param params[] = {
        { MPV_RENDER_PARAM_SW_SIZE, size },
        { MPV_RENDER_PARAM_SW_FORMAT, format },
        { MPV_RENDER_PARAM_SW_STRIDE, &stride },
        { MPV_RENDER_PARAM_SW_POINTER, cairo_image_surface_get_data(surface) },
        { MPV_RENDER_PARAM_INVALID, nullptr },
    };
    if (int rc = lib().render_context_render(m_render, params); rc < 0) {
        Log::error(std::string("mpv: rendering a frame failed: ") + lib().error_string(rc));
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
