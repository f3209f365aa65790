#pragma once

#include <iosfwd>

namespace platform::host {

class HeadlessHost;

// Feeds commands to a headless host one line at a time and writes each answer on its own
// line, flushed at once so a controlling program can wait for it. Ends at `quit`, at the
// end of input, or when the answers can no longer be written.
class AutomationSession {
public:
    static void run(HeadlessHost& host, std::istream& in, std::ostream& out);
};

}
