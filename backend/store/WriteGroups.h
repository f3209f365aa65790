#pragma once

#include "backend/store/StoreEngine.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velnor::backend {

// Writes from many request threads, gathered into groups that each share one commit.
// Committer threads take every write waiting at that moment as one group and go straight on
// with those that arrived meanwhile: under load no thread has to wake up before the database
// writes again. Each writer is woken only by the commit that carried its write.
class WriteGroups {
public:
    using Work = StoreEngine::Work;
    struct Pending {
        const Work* work;
        bool done = false;
        std::exception_ptr error;
        // Its writer waits on this alone, so a commit wakes only the writes it carried.
        std::condition_variable finished;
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
    void write(const Work& work);

private:
    void loop();

    Committer m_commit;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Pending*> m_waiting;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}
