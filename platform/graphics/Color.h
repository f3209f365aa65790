/*
 * Holds a colour as four plain doubles and offers ready-made values that can be built at compile
 * time. Nothing here clamps, so a component outside 0 to 1 is kept as given.
 */
#pragma once

namespace platform {

// A colour with components from 0 to 1, not premultiplied.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;

    static constexpr Color rgb(double r, double g, double b, double a = 1) { return { r, g, b, a }; }
    // Dividing by 255.0 maps a byte value onto 0 to 1, so 51 becomes 0.2; the alpha is already a
    // fraction and is left alone.
    static constexpr Color rgb255(int r, int g, int b, double a = 1) { return { r / 255.0, g / 255.0, b / 255.0, a }; }
    static constexpr Color white(double w = 1, double a = 1) { return { w, w, w, a }; }
    static constexpr Color clear() { return { 0, 0, 0, 0 }; }
    static constexpr Color black() { return { 0, 0, 0, 1 }; }
    static constexpr Color gray() { return { 0.5, 0.5, 0.5, 1 }; }
    static constexpr Color darkGray() { return { 1.0 / 3, 1.0 / 3, 1.0 / 3, 1 }; }
    static constexpr Color lightGray() { return { 2.0 / 3, 2.0 / 3, 2.0 / 3, 1 }; }

    bool isClear() const { return alpha <= 0; }
    Color withAlpha(double a) const { return { red, green, blue, a }; }
    friend bool operator==(const Color&, const Color&) = default;
};

}
