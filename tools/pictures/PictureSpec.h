#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velnor::pictures {

// A rectangle in points.
struct Rect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    double right() const { return x + w; }
    double bottom() const { return y + h; }
    double midX() const { return x + w / 2; }
    double midY() const { return y + h / 2; }
    Rect inset(double d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
};

// One text a picture carries: where it goes (the whole picture when no place is given) and how
// it is set (a style word such as "title", "hint" or "button"; empty for a field caption).
struct Caption {
    std::string text;
    std::optional<Rect> rect;
    std::string style;
};

// One line of the picture table: a picture the app names, its size in points, its look and
// what is drawn into it.
struct PictureSpec {
    std::string name;
    double width = 0;
    double height = 0;
    std::string look;
    std::vector<Caption> captions;
    std::map<std::string, std::string> details;
    std::string notes;

    std::string detail(const std::string& key, const std::string& fallback = {}) const
    {
        auto it = details.find(key);
        return it == details.end() ? fallback : it->second;
    }
};

}
