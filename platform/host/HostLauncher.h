#pragma once

#include "platform/host/HostOptions.h"

#include <iosfwd>
#include <memory>

namespace ui {
class Application;
}

namespace platform::host {

// The entry point app/main.cpp calls once its own flags are read: runs `app` in a window
// when a display is there, or headless on a virtual clock with automation commands from a
// script or stdin. Returns the process's exit status: 0 after a normal end, 1 when it
// could not start (no display: one line says how to run headless instead), 2 for a usage
// error (a script that cannot be read, --now without --headless).
int runHost(const HostOptions& options, std::shared_ptr<ui::Application> app);

// The headless part of runHost, with its streams given (tests use string streams).
int runHeadless(const HostOptions& options, std::shared_ptr<ui::Application> app, std::istream& commands,
    std::ostream& answers, std::ostream& errors);

}
