/*
 * Plain value types for layout arithmetic, with y growing downwards from top to bottom. Rectangles
 * store an origin and a size, and the far edges are computed when asked for. Operations return new
 * values and accept negative sizes, which the emptiness tests treat as empty.
 */
#pragma once

#include <algorithm>

namespace platform {

// Points on the 320 x 480 screen; the renderer multiplies by its scale.
struct Point {
    double x = 0;
    double y = 0;

    friend Point operator+(Point a, Point b) { return { a.x + b.x, a.y + b.y }; }
    friend Point operator-(Point a, Point b) { return { a.x - b.x, a.y - b.y }; }
    friend bool operator==(Point, Point) = default;
};

struct Size {
    double width = 0;
    double height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(Size, Size) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

struct Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    Point origin() const { return { x, y }; }
    Size size() const { return { width, height }; }
    double maxX() const { return x + width; }
    double maxY() const { return y + height; }
    Point center() const { return { x + width / 2, y + height / 2 }; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    // Half-open: the right and bottom edges belong to the next rectangle.
    bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < maxX() && p.y < maxY(); }
    bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }
    // Takes the later of the near edges and the earlier of the far ones: {0, 0, 10, 10} with {5,
    // 5, 10, 10} gives {5, 5, 5, 5}. Rectangles that merely touch give the all-zero rectangle, so
    // they do not intersect.
    Rect intersection(const Rect& o) const
    {
        double l = std::max(x, o.x), t = std::max(y, o.y);
        double r = std::min(maxX(), o.maxX()), b = std::min(maxY(), o.maxY());
        if (r <= l || b <= t)
            return {};
        return { l, t, r - l, b - t };
    }
    Rect offsetBy(double dx, double dy) const { return { x + dx, y + dy, width, height }; }
    // Each side moves, so the size shrinks by twice the amount: width 10 with dx 6 becomes -2,
    // while a negative dx enlarges.
    Rect insetBy(double dx, double dy) const { return { x + dx, y + dy, width - 2 * dx, height - 2 * dy }; }
    Rect inset(const EdgeInsets& e) const { return { x + e.left, y + e.top, width - e.left - e.right, height - e.top - e.bottom }; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}
