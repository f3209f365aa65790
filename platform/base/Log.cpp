/*
 * Writes time-stamped lines to standard error, a file or both, and replaces the text of a line
 * that contains a registered secret. File lines gather in a buffer inside one shared,
 * mutex-guarded state. The buffer goes out with an error line, when it grows large, on an explicit
 * flush, or about once a second from a background thread. The secret check happens as a line is
 * added, so a secret must be registered before the first line that could carry it.
 */
#include "platform/base/Log.h"

#include "common/PercentEncoding.h"
#include "common/XmlWriter.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hex = velnor::common::hex;
namespace percent = velnor::common::percent;

namespace platform {

namespace {

// A threshold, not a cap: the line that reaches it is added whole and then everything is written.
constexpr std::size_t flushBytes = 64 * 1024;
constexpr auto flushInterval = std::chrono::seconds(1);

// Per thread, so one thread's Summarised scope does not quiet the debug lines of another.
thread_local bool t_summarised = false;

// The mutex guards the members except the two atomics, which writesDebug reads without it.
struct LogState {
    std::mutex mutex;
    int fd = -1;
    std::string pending;
    std::atomic<bool> verbose { false };
    std::atomic<bool> hasFile { false };
    // A multiset, so a secret registered twice stays hidden until it has been removed twice.
    std::multiset<std::string> secrets;
    std::set<std::string> forms;
    // The stamp of the minute last written, so a line costs one localtime_r per minute.
    std::time_t stampMinute = -1;
    char stamp[64] = {};
    int stampLength = 0;

    std::condition_variable wake;
    std::thread flusher;
    bool stopping = false;

    // Destroying a std::thread that is still joinable ends the process, so the flusher is joined
    // first.
    ~LogState() { stopFlusher(); }

    // Call with the mutex held. A partial write continues from where it stopped, and without a
    // file the buffer is simply emptied.
    void flushLocked()
    {
        std::size_t written = 0;
        while (fd >= 0 && written < pending.size()) {
            ssize_t n = ::write(fd, pending.data() + written, pending.size() - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break; // a full disk loses these lines, never the app
            written += static_cast<std::size_t>(n);
        }
        pending.clear();
    }

    // Must be called without the mutex held.
    void startFlusher()
    {
        std::lock_guard lock(mutex);
        // Already running, so switching log files keeps the one thread.
        if (flusher.joinable())
            return;
        stopping = false;
        flusher = std::thread([this] {
            std::unique_lock held(mutex);
            while (!stopping) {
                // The wait gives up the mutex while it sleeps, so other threads can log. An early
                // wake-up only means an early flush.
                wake.wait_for(held, flushInterval);
                flushLocked();
            }
        });
    }

    void stopFlusher()
    {
        // The handle is moved out under the lock but joined after it is released: the flusher
        // needs the mutex to see `stopping`, so joining while holding it would deadlock. A second
        // call finds an empty handle and joins nothing, which lets both the exit handler and the
        // destructor call this.
        std::thread finished;
        {
            std::lock_guard lock(mutex);
            flushLocked();
            stopping = true;
            finished = std::move(flusher);
        }
        wake.notify_all();
        if (finished.joinable())
            finished.join();
    }
};

LogState& state()
{
    static LogState s;
    return s;
}

// Local time of a line, with the offset looked up once per minute: time-zone rules only
// change on a minute boundary.
const char* stampLocked(LogState& s, std::time_t now)
{
    // Rounds down for times before the epoch too: 125 gives minute 120 and second 5, and -1 gives
    // minute -60 and second 59.
    const std::time_t minute = now - ((now % 60) + 60) % 60;
    // The initial -1 is no multiple of 60, so the first line always builds the stamp.
    if (minute != s.stampMinute) {
        std::tm tm {};
        localtime_r(&minute, &tm);
        s.stampLength = std::snprintf(s.stamp, sizeof s.stamp, "%04d-%02d-%02d %02d:%02d:00", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
            tm.tm_min);
        s.stampMinute = minute;
    }
    const int second = static_cast<int>(now - minute);
    // Overwrites the closing "00" in place; with a four-digit year the stamp has 19 characters and
    // these are indexes 17 and 18.
    s.stamp[s.stampLength - 2] = static_cast<char>('0' + second / 10);
    s.stamp[s.stampLength - 1] = static_cast<char>('0' + second % 10);
    return s.stamp;
}

void flushAtExit()
{
    state().stopFlusher();
}

// Built afresh instead of edited, because two secrets can share a form that must stay while either
// is registered.
void rebuildForms(LogState& s)
{
    s.forms.clear();
    for (auto& secret : s.secrets) {
        s.forms.insert(secret);
        s.forms.insert(percent::encode(secret));
        // Lower-case hex digits only; lowering the whole text would miss a secret with capitals.
        s.forms.insert(percent::encode(secret, { .letters = hex::Case::Lower }));
        s.forms.insert(percent::encode(secret, { .spaceAsPlus = true }));
        s.forms.insert(velnor::common::XmlWriter::escape(secret));
    }
}

bool containsLocked(LogState& s, std::string_view line)
{
    // An empty form would be found in every line and hide the whole log, hence the skip.
    for (auto& form : s.forms)
        if (!form.empty() && line.find(form) != std::string_view::npos)
            return true;
    return false;
}

enum class Urgency {
    Later,
    Now,
};

void write(const char* level, std::string_view line, Urgency urgency)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    const bool verbose = s.verbose.load(std::memory_order_relaxed);
    // Checked again under the mutex, since the file may have been closed after writesDebug looked.
    if (s.fd < 0 && !verbose)
        return;
    const bool hidden = containsLocked(s, line);
    std::string out;
    out.reserve(line.size() + 32);
    out.append(stampLocked(s, std::time(nullptr))).append(" ").append(level).append(" ");
    if (hidden)
        out.append("[a line holding a secret was left out]");
    else
        out.append(line);
    out.push_back('\n');
    // Printed while the mutex is held, so lines from different threads do not mix.
    if (verbose)
        std::cerr << out;
    if (s.fd < 0)
        return;
    s.pending.append(out);
    if (urgency == Urgency::Now || s.pending.size() >= flushBytes)
        s.flushLocked();
}

}

// Remembers the earlier value, so that leaving an inner scope does not end an outer one.
Log::Summarised::Summarised()
    : m_previous(t_summarised)
{
    t_summarised = true;
}

Log::Summarised::~Summarised()
{
    t_summarised = m_previous;
}

void Log::flush()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.flushLocked();
}

void Log::setFile(const std::filesystem::path& path)
{
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        // Lines already buffered belong to the old file and must go out before its descriptor is
        // closed.
        s.flushLocked();
        if (s.fd >= 0)
            ::close(s.fd);
        // The log holds profile values and phone numbers: made for its owner only, and an
        // older log open to others is narrowed.
        s.fd = path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        // The mode given to open counts only when the file is created.
        if (s.fd >= 0)
            ::fchmod(s.fd, 0600);
        s.hasFile.store(s.fd >= 0, std::memory_order_relaxed);
        // An empty path or a failed open leaves file logging off.
        if (s.fd < 0)
            return;
    }
    // Registered after state() has built its object, so at exit the handler runs before that
    // object is destroyed.
    static std::once_flag atExit;
    std::call_once(atExit, [] { std::atexit(flushAtExit); });
    s.startFlusher();
}

void Log::setVerbose(bool verbose)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.verbose.store(verbose, std::memory_order_relaxed);
}

void Log::addSecret(const std::string& secret)
{
    if (secret.empty())
        return;
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.secrets.insert(secret);
    rebuildForms(s);
}

void Log::removeSecret(const std::string& secret)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Erasing through the iterator removes one copy; erasing by value would drop every
    // registration of the secret.
    auto it = s.secrets.find(secret);
    if (it != s.secrets.end())
        s.secrets.erase(it);
    rebuildForms(s);
}

void Log::clearSecrets()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.secrets.clear();
    s.forms.clear();
}

bool Log::containsSecret(std::string_view line)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return containsLocked(s, line);
}

// Lets callers skip building a costly debug line. Verbose wins over Summarised, which holds back
// debug lines only; info and error do not ask here.
bool Log::writesDebug()
{
    auto& s = state();
    if (s.verbose.load(std::memory_order_relaxed))
        return true;
    return !t_summarised && s.hasFile.load(std::memory_order_relaxed);
}

void Log::debug(std::string_view line)
{
    if (!writesDebug())
        return;
    write("debug", line, Urgency::Later);
}

void Log::info(std::string_view line) { write("info", line, Urgency::Later); }
// An error may come just before the end, so it is written at once with what came before it.
void Log::error(std::string_view line) { write("error", line, Urgency::Now); }

}
