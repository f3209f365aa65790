#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace platform::host {

// What the automation's `top` reports beyond the navigation stack. An app with a tab strip
// of its own implements this beside ui::Application; the hosts find it with a cast.
class AutomationState {
public:
    virtual ~AutomationState() = default;
    // The tab set on screen and its selected tab; -1 when there is none (reported as null).
    virtual int automationTabSet() const { return -1; }
    virtual int automationTabSelected() const { return -1; }
    // Screens or panels the app lays over the top screen without presenting them (a login
    // panel on the welcome screen), bottom first; `top` lists them after the stack, and the
    // title is the last one's.
    struct Overlay {
        std::string className;
        std::string title;
    };
    virtual std::vector<Overlay> automationOverlays() const { return {}; }
    // A command of the app's own, for a name the automation does not know: the whole answer
    // ("ok" first), or none when the app does not know it either.
    virtual std::optional<nlohmann::ordered_json> automationCommand(const std::string& /*name*/, const std::vector<std::string>& /*arguments*/)
    {
        return std::nullopt;
    }
};

}
