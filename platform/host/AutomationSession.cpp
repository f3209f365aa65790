#include "platform/host/AutomationSession.h"

#include "platform/host/HeadlessHost.h"

#include <istream>
#include <ostream>
#include <string>

namespace platform::host {

void AutomationSession::run(HeadlessHost& host, std::istream& in, std::ostream& out)
{
    std::string line;
    while (!host.quitRequested() && std::getline(in, line)) {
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
