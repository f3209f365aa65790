#pragma once

#include "platform/graphics/Geometry.h"

#include "platform/graphics/TextLayout.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}

namespace platform::host {

// What the window host draws over the phone screen: the help card (F1 or a right click),
// whose lines for the platform's events are a menu (a click on one runs it, as its function
// key does), and short notes in the status bar: the start hint, and what a menu action did
// ("已发送推送消息", or why it could not be done). The status bar holds no control, so a note
// never covers one, nor an alert.
class HostOverlay {
public:
    bool isHelpShown() const { return m_help; }
    void toggleHelp() { m_help = !m_help; }
    void hideHelp() { m_help = false; }
    // The function key of the menu line at a point (window points) while the card shows.
    std::optional<int> menuKeyAt(Point p) const;
    // The card's box, where clicks belong to the card.
    static Rect helpCard();
    // One line of the card: its text in its font, the box it is drawn in (window points) and
    // the function key it stands for (0 for a line that only explains).
    struct HelpLine {
        TextSpec text;
        Rect box;
        int key = 0;
    };
    static std::vector<HelpLine> helpLines();

    // Shows `text` until `untilSeconds` (steady seconds, as steadyNow gives them).
    void note(const std::string& text, double untilSeconds);
    // Whether anything is on show at `nowSeconds`.
    bool isActive(double nowSeconds) const;
    void draw(Image& frame, double nowSeconds) const;

    static double steadyNow();

private:
    bool m_help = false;
    std::string m_note;
    double m_noteUntil = 0;
};

}
