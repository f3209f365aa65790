#pragma once

#include "platform/graphics/Color.h"
#include "platform/host/CommandResult.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
class Services;
}

namespace platform::host {

// What the window shows while the app has a platform panel open: the photo chooser, the
// address book (people, then one person's numbers) or the mail composer's buttons. It is
// drawn over the phone screen as a list; a click on a line or its number key chooses it,
// Escape goes back or cancels. The headless host answers the same panels with commands.
class ServicePanel {
public:
    explicit ServicePanel(Services& services) : m_services(services) {}

    bool isActive() const;
    std::string title() const;
    std::vector<std::string> lines() const;

    CommandResult choose(std::size_t line);
    // Whether a line can be chosen (a person's name on the numbers page only tells).
    bool isChoosable(std::size_t line) const;
    // The line that number key `ordinal` (0 for 1) reaches: the choosable lines in order.
    std::optional<std::size_t> choosableLine(std::size_t ordinal) const;
    // Back from a person's numbers to the list, else cancels the open panel.
    CommandResult cancel();

    // The line under a point of the screen (in points), if any.
    std::optional<std::size_t> lineAt(double x, double y) const;
    void draw(Image& frame) const;

    // The look the open panel's navigation bar was given by the app.
    struct BarLook {
        std::string pattern;
        std::optional<Color> tint;
    };
    BarLook barLook() const;

    // Lines shown at most; number keys 1-9 reach the first nine.
    static constexpr std::size_t maxLines = 12;

private:
    Services& m_services;
};

}
