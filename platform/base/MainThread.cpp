/*
 * Asks the main run loop whether the caller is on its thread and, for a failed check, builds one
 * line naming place, object and thread, sends it to stderr and the log, and aborts.
 */
#include "platform/base/MainThread.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace platform {

bool MainThread::isCurrent()
{
    return RunLoop::main().isMainThread();
}

void MainThread::failCheck(const char* where, const void* object)
{
    std::ostringstream out;
    out << "main thread check failed: " << where;
    if (object)
        out << " on object " << object;
    out << " was called on thread " << std::this_thread::get_id();
    std::string worker = Workers::currentName();
    if (!worker.empty())
        out << " (worker \"" << worker << "\")";
    out << ", not on the main thread " << RunLoop::main().mainThreadId();
    std::string line = out.str();
    // Straight to stderr as well: the log may be off, and the process ends next.
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    // abort() runs no exit handlers, so the flush has to come first.
    Log::error(line);
    Log::flush();
    std::abort();
}

}
