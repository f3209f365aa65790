#pragma once

#include "backend/store/StoreEngine.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

namespace velnor::backend {

// Writes from many request threads, gathered into groups that each share one commit.
// Committer threads take every write waiting at that moment as one group and go straight on
// with those that arrived meanwhile: under load no thread has to wake up before the database
// writes again. Each writer is woken only once the commit that carried its write is done, by
// the committer or by a writer of the same group, which spread the wake-ups between them.
// Writes of one key always go to the same committer: they never wait for each other at the
// database, each group taking the rows they share once, after the one before.
class WriteGroups {
public:
    using Work = StoreEngine::Work;
    struct Pending {
        const Work* work;
        std::exception_ptr error;
        // Its writer waits on these alone, so a commit wakes only the writes it carried, and a
        // woken writer never waits for the lock of the queue that the others share.
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        // The writes of its group that its writer tells in turn, once told itself: waking a
        // thread costs the waker a system call, and the committer wakes one writer per group.
        Pending* next[2] = {};
    };
    // Commits one group; sets `error` of each write that failed.
    using Committer = std::function<void(const std::vector<Pending*>&)>;

    WriteGroups() = default;
    ~WriteGroups() { stop(); }
    WriteGroups(const WriteGroups&) = delete;
    WriteGroups& operator=(const WriteGroups&) = delete;

    // Starts the committers; each may run its groups beside the others' (engines whose
    // connection is one give one).
    void start(int committers, Committer commit);
    // Lets the committers finish the writes waiting, then ends them.
    void stop();
    // Waits until a commit carried `work`; rethrows what `work` or the commit threw.
    void write(std::string_view key, const Work& work);

private:
    // One committer and the writes waiting for it.
    struct Lane {
        std::mutex mutex;
        std::condition_variable arrived;
        std::deque<Pending*> waiting;
        // Whether any write waits, for the committer to look at without the lock.
        std::atomic<bool> anyWaiting = false;
        bool stopping = false;
        std::thread thread;
    };

    void loop(Lane& lane);
    static void tell(Pending& write);

    Committer m_commit;
    std::vector<std::unique_ptr<Lane>> m_lanes;
};

}
