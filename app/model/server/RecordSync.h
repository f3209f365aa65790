#pragma once

#include "app/model/server/RecordMerge.h"

#include "platform/base/RunLoop.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Reads the signed-in account's records from the data server again and merges them
// (RecordMerge): when the app becomes active, after an upload run that sent something, and
// every few minutes (the SyncInterval setting) while it runs. The request and the reading of
// its answer run on a worker, which holds no database transaction meanwhile; the answer is
// stored and the screens told on the main thread. One read runs at a time; one asked for
// meanwhile follows it. Nothing is read while the account's restore is pending.
//
// The request is the activity download's with one more field, Since: the marker of the last
// read (0 for none). A server that knows it answers only the records changed since, deleted
// ones included, each with its Action, Changed and SyncKey, and a new Marker; any other server
// ignores it and answers every live record, which is merged as a whole.
class RecordSync {
public:
    static RecordSync& shared();

    // On the main thread. `then` runs on the main thread once the read asked for has ended (at
    // once when none can start: no account, a pending restore).
    void request(std::function<void()> then = {});
    // From any thread: the read is asked for on the main thread.
    static void requestFromAnyThread();
    // Reads every `minutes` from now on, by a background timer (0 stops the polling).
    void poll(double minutes);
    bool isRunning() const { return m_running; }
    // At the app's end: the polling stops and a read under way is let go (its answer, should it
    // still come, is dropped), so that a later start in the same process begins afresh.
    void stop();

    // Told on the main thread after each read has ended, with what it stored (tests and
    // benchmarks wait for it).
    using Listener = std::function<void(bool read, const RecordMerge::Outcome& outcome)>;
    void setListener(Listener listener) { m_listener = std::move(listener); }

    // The request and its answer, on the calling thread; none when the server could not be
    // read (no answer, a refusal, a damaged answer).
    static std::optional<RecordMerge::Read> fetch(const std::string& userId, const std::string& marker);

private:
    RecordSync() = default;
    void finish(const std::string& userId, const std::optional<RecordMerge::Read>& read, std::uint64_t marksWhenAsked);
    void endWaiting();

    bool m_running = false;
    // Counts stops: the answer of a read let go carries an older count.
    std::uint64_t m_run = 0;
    bool m_again = false;
    std::vector<std::function<void()>> m_thenRunning;
    std::vector<std::function<void()>> m_thenAgain;
    double m_interval = 0;
    platform::RunLoop::TimerId m_timer = 0;
    Listener m_listener;
};
