#pragma once

#include "platform/graphics/Color.h"

// The app's look on the navigation bars of the platform's pickers and composers: its pink as
// the tint, and for the address-book picker a repeated bar picture, wherever the app shows it.
struct PickerLook {
    static constexpr platform::Color tint = platform::Color::rgb255(230, 90, 134);
    static constexpr const char* personPickerPattern = "ttt.png";

    // Gives the address-book picker its bar; done once at launch, for every screen that opens it.
    static void applyToPersonPicker();
};
