#pragma once

namespace platform {

// What belongs to the main thread (views, controllers, alerts, navigation, the main loop's
// timers) is touched only on the thread that runs RunLoop::main(). Debug builds check it where
// those objects are made, changed, drawn and scheduled: a failed check writes the place, the
// object and the calling thread, then aborts, so a worker that reaches a view fails the run
// where it happens instead of racing now and then. Release builds (NDEBUG) check nothing.
class MainThread {
public:
    // Whether the calling thread runs the main loop.
    static bool isCurrent();
    // Reports `where` (a function) was called for `object` off the main thread, and aborts.
    [[noreturn]] static void failCheck(const char* where, const void* object);
};

}

// Used at the entry points of main-thread objects; `object` is the object touched (nullptr for
// a static function). Evaluates nothing in release builds.
#ifdef NDEBUG
#define VELNOR_ASSERT_MAIN_THREAD(object) static_cast<void>(0)
#else
#define VELNOR_ASSERT_MAIN_THREAD(object) \
    (::platform::MainThread::isCurrent() ? static_cast<void>(0) : ::platform::MainThread::failCheck(__PRETTY_FUNCTION__, object))
#endif
