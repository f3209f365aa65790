#pragma once

#include "platform/services/Services.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

// How `velnor` runs: in a window on the real clock, or headless on a virtual clock driven
// by automation commands from a script file or from stdin.
struct HostOptions {
    enum class Mode {
        Automatic, // a window when a display is there, else a one-line hint
        Window,
        Headless,
    };

    Mode mode = Mode::Automatic;
    std::optional<std::filesystem::path> script; // --script FILE
    bool control = false;                        // --control: commands on stdin
    std::optional<double> now;                   // --now: the virtual clock's start (epoch seconds)
    ServicesOptions services;                    // --photos DIR: the photo library's folder
    std::optional<double> scale;                 // --scale N: the window's pixels per point

    // Takes the host's flags (--headless, --window, --script FILE, --control, --now WHEN,
    // --photos DIR, --scale N; a
    // value may also follow an '=') out
    // of `args` and leaves every other argument in place for the caller. --script and
    // --control imply --headless. On a bad or conflicting flag returns false with the reason.
    static bool take(std::vector<std::string>& args, HostOptions& options, std::string& error);
};

}
