#include "platform/host/HostLauncher.h"

#include "platform/host/AutomationSession.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/WindowHost.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace platform::host {

namespace {

const char* const headlessHint = "run `velnor --headless --control` (one command per line on stdin) or `velnor --headless --script FILE`";

// An empty variable counts as unset: DISPLAY="" without WAYLAND_DISPLAY gives false.
bool hasDisplay()
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}

int runHeadless(const HostOptions& options, std::shared_ptr<ui::Application> app, std::istream& commands,
    std::ostream& answers, std::ostream& errors)
{
    // Declared outside the branch because `in` may point to it until the session ends.
    std::ifstream scriptFile;
    std::istream* in = &commands;
    if (options.script) {
        scriptFile.open(*options.script);
        if (!scriptFile) {
            errors << "velnor: cannot read the script " << options.script->string() << std::endl;
            return 2;
        }
        in = &scriptFile;
    } else if (!options.control) {
        errors << "velnor: --headless needs --script FILE or --control" << std::endl;
        return 2;
    }
    // Built only once the command source is settled, so a usage error returns 2 before a host
    // exists.
    HeadlessHost host(std::move(app), options.now, options.services);
    std::string pushError;
    // `velnor push` reaches this run too; without the socket the run goes on.
    if (!host.services().listenForLocalPush(&pushError))
        errors << "velnor: no local push socket: " << pushError << std::endl;
    if (!host.launched()) {
        errors << "velnor: the app did not launch" << std::endl;
        return 1;
    }
    AutomationSession::run(host, *in, answers);
    return 0;
}

int runHost(const HostOptions& options, std::shared_ptr<ui::Application> app)
{
    if (options.mode == HostOptions::Mode::Headless) {
        // A controlling program that closes its end ends the session instead of killing us
        // in the middle of an answer.
        std::signal(SIGPIPE, SIG_IGN);
        return runHeadless(options, std::move(app), std::cin, std::cout, std::cerr);
    }
    if (options.now) {
        std::cerr << "velnor: --now sets the virtual clock of --headless; the window runs on the real clock" << std::endl;
        return 2;
    }
    if (!hasDisplay()) {
        std::cerr << "velnor: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); " << headlessHint << std::endl;
        return 1;
    }
    WindowHost host(std::move(app), options.services, options.scale);
    std::string error;
    if (!host.open(error)) {
        std::cerr << "velnor: " << error << "; " << headlessHint << std::endl;
        return 1;
    }
    while (host.step())
        ;
    host.close();
    return 0;
}

}
