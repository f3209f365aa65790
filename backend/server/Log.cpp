/*
 * Writes timestamped lines to stderr under one process-wide mutex, so that lines from different
 * threads do not mix.
 */
#include "backend/server/Log.h"

#include "backend/server/TimeText.h"

#include <cstdio>
#include <mutex>

namespace velnor::backend {

void Log::info(const std::string& line)
{
    static std::mutex mutex;
    std::lock_guard guard(mutex);
    std::fprintf(stderr, "%s %s\n", TimeText::readable(TimeText::now()).c_str(), line.c_str());
    std::fflush(stderr);
}

}
