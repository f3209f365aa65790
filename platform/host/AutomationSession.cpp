#include "platform/host/AutomationSession.h"

#include "platform/host/HeadlessHost.h"

#include <istream>
#include <ostream>
#include <string>

namespace platform::host {

void AutomationSession::run(HeadlessHost& host, std::istream& in, std::ostream& out)
{
    std::string line;
    bool first = true;
    while (!host.quitRequested() && std::getline(in, line)) {
        // A script saved by an editor that marks UTF-8 starts with a byte order mark.
        if (first && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        first = false;
        std::string answer = host.execute(line);
        if (answer.empty())
            continue;
        out << answer << '\n';
        out.flush();
        // Nobody reads the answers any more (the controlling program went away).
        if (!out)
            return;
    }
}

}
