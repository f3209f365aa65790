#include "platform/host/HostOptions.h"

#include "platform/host/LocalDateTime.h"
#include "platform/host/WindowScale.h"

#include <cstdlib>

namespace platform::host {

bool HostOptions::take(std::vector<std::string>& args, HostOptions& options, std::string& error)
{
    std::vector<std::string> rest;
    bool window = false;
    bool headless = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        // "--flag VALUE" or "--flag=VALUE".
        std::optional<std::string> inlineValue;
        if (auto equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
            arg.erase(equals);
            if (arg != "--script" && arg != "--now" && arg != "--photos" && arg != "--scale") {
                rest.push_back(args[i]);
                continue;
            }
        }
        auto value = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--window") {
            window = true;
        } else if (arg == "--control") {
            options.control = true;
        } else if (arg == "--script") {
            if (!value(text))
                return false;
            options.script = text;
        } else if (arg == "--photos") {
            if (!value(text))
                return false;
            options.services.photos = text;
        } else if (arg == "--scale") {
            if (!value(text))
                return false;
            char* end = nullptr;
            const double asked = std::strtod(text.c_str(), &end);
            options.scale = end && *end == '\0' && !text.empty() ? WindowScale::requested(asked) : std::nullopt;
            if (!options.scale) {
                error = "--scale takes the window's pixels per point, such as 1.5 or 2, not \"" + text + "\"";
                return false;
            }
        } else if (arg == "--now") {
            if (!value(text))
                return false;
            options.now = LocalDateTime::parse(text);
            if (!options.now) {
                error = "--now takes a local time such as 2011-06-10T08:00, not \"" + text + "\"";
                return false;
            }
        } else {
            rest.push_back(arg);
        }
    }
    if (options.script && options.control) {
        error = "--script and --control exclude each other";
        return false;
    }
    headless = headless || options.script || options.control;
    if (window && headless) {
        error = "--window and --headless exclude each other";
        return false;
    }
    options.mode = headless ? Mode::Headless : window ? Mode::Window : Mode::Automatic;
    args = std::move(rest);
    return true;
}

}
