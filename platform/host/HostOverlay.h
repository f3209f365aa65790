#pragma once

#include <string>

namespace platform {
class Image;
}

namespace platform::host {

// What the window host draws over the phone screen: the help card listing the menu keys
// (F1) and a short note after a menu action ("已发送推送消息", or why it could not be done).
class HostOverlay {
public:
    bool isHelpShown() const { return m_help; }
    void toggleHelp() { m_help = !m_help; }
    void hideHelp() { m_help = false; }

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
